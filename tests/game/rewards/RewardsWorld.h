// A headless world for the reward screens: the game core with the shipped hand skins in their shop
// order (progress skins on page three, chest skins on page four), adverts whose reward and close
// reports come when the test says, and the text table.
#pragma once
#include "engine/reflect/Templates.h"
#include "game/art/HandSkin.h"
#include "tests/game/core/CoreTestWorld.h"
#include <string>
#include <vector>

namespace gh::game::test {

inline const std::vector<std::string>& ShippedSkinIds()
{
    static const std::vector<std::string> ids = {
        "skin_default", "skin_summer", "skin_mint",   "skin_rose",  "skin_sky",    "skin_lemon",
        "skin_boxer",   "skin_biker",  "skin_zebra",  "skin_candy", "skin_ninja",  "skin_jelly",
        "skin_gold",    "skin_lava",   "skin_ice",    "skin_robot", "skin_tiger",  "skin_alien",
        "skin_neon",    "skin_galaxy", "skin_ghost",  "skin_dragon", "skin_royal", "skin_circus"};
    return ids;
}

struct RewardsWorld {
    CoreWorld w{true};
    GameManager* gm = nullptr;

    explicit RewardsWorld(int levelIndex = 0, const std::function<void(GameManager&)>& configure = {}) { Start(levelIndex, configure); }

    void Start(int levelIndex, const std::function<void(GameManager&)>& configure = {})
    {
        gm = w.CreateCore([&](GameManager& g) {
            g.LevelGroupA = w.AddGroup("A", 20);
            g.LevelGroupB = w.AddGroup("B", 20);
            g.localeJson = "text/locale.json";
            g.showAds = false;
            const auto& ids = ShippedSkinIds();
            for (size_t i = 0; i < ids.size(); ++i) {
                Ref<HandSkin> s(Skin(ids[i]));
                g.allSkins.push_back(s);
                if (i >= 12 && i < 18) g.progressSkins.push_back(s);
                if (i >= 18) g.chestSkins.push_back(s);
            }
            g.defaultHandSkin = Skin("skin_default");
            if (configure) configure(g);
        });
        gm->levelIndex = levelIndex;
        w.Frames(1);
    }
    // A restart of the game on the same persistent folder.
    void Restart(int levelIndex = -1)
    {
        w.Open(true);
        Start(0);
        if (levelIndex >= 0) gm->levelIndex = levelIndex;
    }

    HandSkin* Skin(const std::string& id) { return w.world->Sub<AssetLibrary>().Get<HandSkin>("skins/" + id); }
    PlayerPrefs& prefs() { return w.prefs(); }

    // The advert layer's reports for the video on screen.
    void Reward() { w.ads->onRewarded.Invoke(); }
    void Close() { w.ads->onRewardedClosed.Invoke(); }

    template <class T>
    T* Spawn(const std::string& templateName)
    {
        GameObject* t = w.world->Sub<TemplateLibrary>().Get(templateName);
        GameObject* copy = t ? Instantiate(*t) : nullptr;
        return copy ? copy->GetComponentInChildren<T>(true) : nullptr;
    }
};

} // namespace gh::game::test
