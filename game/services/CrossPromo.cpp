/*
 * Takes the promotion panel from the saved catalogue to the store page. Start sets up the video
 * player and calls BuildAndPlay, which reads the pool, drops viewed games and picks one at random.
 * GetLocalClip looks for its video on this machine and LoadClipFromUrl is the fallback; whichever
 * has a source calls PrepareClip, and the player answers through OnPrepared or OnVideoError.
 * _gameId carries the choice between these steps; at -1 chosen() is null, so a tap or a late event
 * does nothing. An empty pool hides the panel, and a pending catalogue download can run
 * BuildAndPlay again.
 */
#include "game/services/CrossPromo.h"
#include "engine/core/Format.h"
#include "engine/reflect/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/VideoPlayer.h"
#include "engine/platform/WebRequests.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/ImageQuad.h"
#include "game/art/PromoClips.h"
#include "game/services/ServiceHooks.h"
#include "game/services/CrossPromoUtils.h"
#include "game/services/JsonUpdator.h"
#include "game/services/LocalCrossPromoServer.h"
#include <algorithm>
#include <filesystem>

namespace gh::game::Fernquill {

GH_REFLECT(CrossPromo)
{
    t.Field("videoPlayerTexture", &CrossPromo::videoPlayerTexture);
    t.Field("thisGameName", &CrossPromo::thisGameName);
    t.Field("jsonUrl", &CrossPromo::jsonUrl);
    t.Field("clipUrl", &CrossPromo::clipUrl);
    t.Field("availableClips", &CrossPromo::availableClips);
    t.Field("trackViewedGames", &CrossPromo::trackViewedGames);
    t.Method("OpenStorePage", &CrossPromo::OpenStorePage);
    t.Method("ClearViewedGames", &CrossPromo::ClearViewedGames);
}

GH_REFLECT(CrossPromoButton)
{
    t.Field("crossPromo", &CrossPromoButton::crossPromo);
    t.Method("OnClick", &CrossPromoButton::OnClick);
}

namespace {
// Cached videos: ".mp4" files directly in the folder, not below it.
std::vector<std::string> CachedVideos(const std::string& folder)
{
    std::vector<std::string> out;
    // The error_code overloads keep a missing or unreadable folder from throwing; the loop just
    // ends and the caller gets what was found so far.
    std::error_code ec;
    if (folder.empty()) return out;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (!it->is_regular_file(e2)) continue;
        if (it->path().extension() == ".mp4") out.push_back(it->path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted to give the same list for the same
    // files.
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

std::string CrossPromo::LocalAddress() const
{
    // Tracking may also go to the configured local server (tests, the local stand-in).
    std::string catalog = CrossPromoAddressesFor(world()).catalog;
    for (const char* local : {"http://127.0.0.1:", "http://localhost:"}) {
        if (catalog.rfind(local, 0) != 0) continue;
        size_t slash = catalog.find('/', std::string(local).size());
        // The result keeps the slash after the port because it is used as a prefix: without it,
        // port 80 would also match an address on port 8080.
        return slash == std::string::npos ? catalog + "/" : catalog.substr(0, slash + 1);
    }
    return "";
}

void CrossPromo::Hide()
{
    // Remembers that the panel itself caused the hiding, so BuildAndPlay reactivates the object
    // only in that case.
    hiddenForNoGame_ = true;
    gameObject().SetActive(false);
}

void CrossPromo::Start()
{
    if (thisGameName.empty()) {
        Log::Info("thisGameName is empty");
        Hide();
        return;
    }
    // Must be settled before BuildAndPlay, since LoadClipFromUrl builds the video address from it.
    // A value set on the component wins over the setting.
    if (clipUrl.empty()) clipUrl = CrossPromoAddressesFor(world()).videos;
    _videoPlayer = gameObject().GetComponent<VideoPlayer>();
    if (!_videoPlayer) _videoPlayer = gameObject().AddComponent<VideoPlayer>();
    _videoPlayer->ClearTexture();
    _videoPlayer->isLooping = true;
    // Registered before BuildAndPlay prepares a first clip, so an error from that clip is heard
    // too.
    _videoPlayer->errorReceived.AddListener(this, [this](std::string m) { OnVideoError(m); });
    if (videoPlayerTexture) videoPlayerTexture->image = nullptr;
    BuildAndPlay();
}

void CrossPromo::BuildAndPlay()
{
    std::vector<std::string> issues;
    std::string text = Utils::LoadData(world(), JsonUpdator::kFile);
    Json doc;
    std::string error;
    if (!text.empty() && !ParseJson(text, JsonUpdator::kFile, doc, error)) {
        // Drops whatever the failed parse left, so ReadCatalog sees an empty document, as it does
        // when nothing is saved.
        doc = Json();
        Log::Info("[CrossPromo] the saved catalogue does not read as JSON (" + error + "); no game to show");
    }
    _games = ReadCatalog(doc, thisGameName, LocalAddress(), issues);
    for (const std::string& i : issues) Log::Info("[CrossPromo] " + i);
    _gameId = -1;

    if (_games.empty()) {
        // A first start has no saved catalogue yet: wait, hidden, for the one being downloaded.
        JsonUpdator* updator = waitedForCatalog_ ? nullptr : world().FindObjectOfType<JsonUpdator>(true);
        if (updator && updator->pending()) {
            waitedForCatalog_ = true;
            updator->onCatalogUpdated.AddListener(this, [this] { BuildAndPlay(); });
        }
        Hide();
        return;
    }
    _localClips = CachedVideos(world().Sub<Files>().persistentDataPath());
    if (trackViewedGames) {
        RemoveViewedGames();
    } else {
        world().Sub<PlayerPrefs>().SetString(kViewedGamesKey, "");
    }
    // _gameId indexes the filtered _games, not the catalogue. The pool cannot be empty here: a
    // viewed record shorter than the pool rules out at most one game per character, and a longer
    // one starts again.
    _gameId = world().Stream("crosspromo").Range(0, int(_games.size()));
    // Comes before the search for a clip because LoadClipFromUrl may hide the panel again; in the
    // other order that would be undone.
    if (hiddenForNoGame_) {
        hiddenForNoGame_ = false;
        gameObject().SetActive(true);
    }
    if (!GetLocalClip(_gameId)) LoadClipFromUrl(_gameId);
}

void CrossPromo::RemoveViewedGames()
{
    PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
    _viewedGames = prefs.GetString(kViewedGamesKey, "");
    bool cleared = false;
    // With three games, a record of "02" leaves only the one with listId 1. Once it reads "021" it
    // is as long as the pool, so all three stay and the stored record is emptied.
    _games = RemoveViewed(_games, _viewedGames, cleared);
    if (cleared) {
        prefs.SetString(kViewedGamesKey, "");
        prefs.Save();
        _viewedGames.clear();
    }
}

// Tries the download cache, then the built-in clips, and returns true once a clip is being
// prepared. pGameId must be a valid index into _games, as it is not checked here.
bool CrossPromo::GetLocalClip(int pGameId)
{
    const PromotedGame& game = _games[size_t(pGameId)];
    std::string file = game.name + ".mp4";
    bool found = std::find(_localClips.begin(), _localClips.end(), file) != _localClips.end();
    if (found) {
        playingCachedFile_ = world().Sub<Files>().PathOf(file);
        _videoPlayer->url = playingCachedFile_;
        Log::Info("Get video from local storage");
        PrepareClip();
    }
    Log::Info(std::string("Result of geting clip from local memory: ") + TrueFalse(found));
    if (found) return true;

    Log::Info("Get clip from presaved ones");
    if (std::find(availableClips.begin(), availableClips.end(), game.name) == availableClips.end()) return false;
    std::string error;
    std::string path = PromoClips::Ensure(game.name, PromoClips::FolderFor(world()), error);
    if (path.empty()) {
        Log::Info("[CrossPromo] built-in clip " + game.name + " unavailable: " + error);
        return false;
    }
    // Stays empty for a built-in clip, so that OnVideoError does not delete it as a broken cache
    // file.
    playingCachedFile_.clear();
    _videoPlayer->url = path;
    PrepareClip();
    return true;
}

void CrossPromo::LoadClipFromUrl(int pGameId)
{
    const PromotedGame& game = _games[size_t(pGameId)];
    if (clipUrl.empty() || !IsAbsoluteWebAddress(clipUrl)) {
        Log::Info("[CrossPromo] no video address for " + game.name + "; nothing to show");
        // Clearing the choice along with hiding makes chosen() null, so no store page can be
        // opened for a game that was never shown.
        _gameId = -1;
        Hide();
        return;
    }
    // No separator is added, so clipUrl has to end with its own slash: a base ending in "videos/"
    // and the name "my_game" give "videos/my_game.mp4".
    std::string address = clipUrl + PercentEncode(game.name) + ".mp4";
    std::string file = game.name + ".mp4";
    // An address that failed lately is left alone for a while, the stream as much as the download.
    DownloadMemory& memory = world().Sub<DownloadMemory>();
    if (!memory.Due(address, world().time.realtimeSinceStartup)) {
        Log::Info("[CrossPromo] the video of " + game.name + " failed lately; nothing to show this time");
        _gameId = -1;
        Hide();
        return;
    }
    // The first showing streams from the address while the download fills the cache beside it; the
    // cached copy, checked whole before it is kept, serves from the next start on.
    playingCachedFile_.clear();
    _videoPlayer->url = address;
    PrepareClip();
    Utils::DownloadVideo(world(), address, file);
}

void CrossPromo::PrepareClip()
{
    if (!_videoPlayer) return;
    // Leaves one listener per preparation. Without this, a second run through BuildAndPlay would
    // send the impression twice.
    _videoPlayer->prepareCompleted.RemoveAllListeners();
    _videoPlayer->prepareCompleted.AddListener(this, [this] { OnPrepared(); });
    _videoPlayer->Prepare();
}

void CrossPromo::OnPrepared()
{
    const PromotedGame* game = chosen();
    if (!game) return;
    // Sent only once the video is ready, so a clip that fails to prepare counts neither as an
    // impression nor as viewed.
    if (!game->impressionAndroid.empty() && game->impressionAndroid != "none") GetRequest(game->impressionAndroid);
    Log::Info("[CrossPromo] showing " + game->name);
    _videoPlayer->Play();
    if (trackViewedGames) {
        PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
        // Stores listId, the place in the catalogue list, because _gameId shifts with the
        // filtering. A record of "02" and listId 3 give "023". _viewedGames itself stays
        // unchanged, so a repeated call writes the same record instead of lengthening it.
        prefs.SetString(kViewedGamesKey, _viewedGames + std::to_string(game->listId));
        prefs.Save();
    }
}

void CrossPromo::OnVideoError(const std::string& message)
{
    Log::Info("[CrossPromo] the video does not play: " + message);
    // A cached file that will not play is dropped, so the next start fetches it again.
    if (!playingCachedFile_.empty()) FileIO::Remove(playingCachedFile_);
    playingCachedFile_.clear();
}

void CrossPromo::Update()
{
    if (!videoPlayerTexture || !_videoPlayer) return;
    // The quad draws nothing until the first frame is decoded.
    videoPlayerTexture->image = _videoPlayer->texture();
}

void CrossPromo::OpenStorePage()
{
    const PromotedGame* game = chosen();
    if (!game) {
        Log::Info("[CrossPromo] no game chosen: no store page to open");
        return;
    }
    // The click is reported before the store id is checked, so a game without a store page still
    // has its tap counted.
    if (!game->clickAndroid.empty() && game->clickAndroid != "none") GetRequest(game->clickAndroid);
    if (game->bundleId.empty()) {
        Log::Info("[CrossPromo] " + game->name + " has no store id");
        return;
    }
    world().Sub<UrlOpener>().Open(kStorePrefix + game->bundleId);
}

void CrossPromo::ClearViewedGames()
{
    PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
    prefs.SetString(kViewedGamesKey, "");
    prefs.Save();
}

void CrossPromo::GetRequest(const std::string& uri)
{
    // The last part of the address labels the log lines; with no slash, find_last_of gives npos,
    // and npos + 1 wraps to 0, which keeps the whole text.
    std::string page = uri.substr(uri.find_last_of('/') + 1);
    WebRequest request;
    request.url = uri;
    request.maxResponseBytes = 64u << 10;
    // Captures only the label, not the component, which may be destroyed before the answer comes.
    // The answer is logged and has no other effect.
    world().Sub<WebRequests>().Send(std::move(request), [page](const WebResponse& r) {
        if (r.cancelled) return;
        if (!r.error.empty() && r.status == 0) {
            Log::Info(page + ": Error: " + r.error);
            return;
        }
        Log::Info(page + ":\nReceived: " + DescribeBody(r) + " (status " + std::to_string(r.status) + ")");
    });
}

void CrossPromoButton::Start()
{
    world().Sub<ServiceHooks>().OnPlayBegins.AddListener(this, [this] { world().Destroy(this); });
}

void CrossPromoButton::OnClick()
{
    // A button with no panel assigned ignores the tap.
    if (crossPromo) crossPromo->OpenStorePage();
}

} // namespace gh::game::Fernquill
