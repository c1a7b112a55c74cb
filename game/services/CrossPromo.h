// The cross-promotion panel on the start screen: one of the maker's other games, chosen at random from
// the saved catalogue (leaving out those already shown), plays its looping video on the panel; a touch
// opens its store page. The video comes from the download cache, else from the clips built into the
// game, else it is downloaded into the cache and played once it is whole.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/services/CrossPromoCatalog.h"
#include <string>
#include <vector>

namespace gh {
class ImageQuad;
class VideoPlayer;
}

namespace gh::game::Fernquill {

class JsonUpdator;

class CrossPromo : public Component {
public:
    static constexpr const char* kViewedGamesKey = "ViewedGames";
    static constexpr const char* kStorePrefix = "market://details?id=";

    Ref<ImageQuad> videoPlayerTexture; // the panel's picture
    std::string thisGameName;
    std::string jsonUrl;                  // not read here: the downloader fetches the catalogue
    std::string clipUrl;                  // base of video addresses; empty: the "crossPromoVideoAddress" setting
    std::vector<std::string> availableClips;
    bool trackViewedGames = true;

    void Start() override;
    void Update() override;

    void OpenStorePage();
    void ClearViewedGames();
    void PrepareClip();

    // For tools and tests.
    const std::vector<PromotedGame>& games() const { return _games; }
    const PromotedGame* chosen() const { return _gameId >= 0 && _gameId < int(_games.size()) ? &_games[size_t(_gameId)] : nullptr; }
    VideoPlayer* player() const { return _videoPlayer.get(); }

private:
    void BuildAndPlay();
    void RemoveViewedGames();
    bool GetLocalClip(int pGameId);
    void LoadClipFromUrl(int pGameId);
    void OnPrepared();
    void OnVideoError(const std::string& message);
    void GetRequest(const std::string& uri);
    void Hide();
    std::string LocalAddress() const;

    std::vector<PromotedGame> _games;
    std::vector<std::string> _localClips; // file names of cached videos
    int _gameId = -1;
    Ref<VideoPlayer> _videoPlayer;
    std::string _viewedGames;
    std::string playingCachedFile_;        // the cache file being played, removed if it will not play
    bool waitedForCatalog_ = false;
    bool hiddenForNoGame_ = false;
};

// The panel's button: gone once the level starts, so a tap in play never opens a store.
class CrossPromoButton : public Component {
public:
    Ref<CrossPromo> crossPromo;
    void Start() override;
    void OnClick();
};

} // namespace gh::game::Fernquill
