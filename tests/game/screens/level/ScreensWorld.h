// A headless level scene for the screen tests: the game core with a level order of single-enemy levels
// and the text table, the level copied in, and the level scene's screens from their template.
#pragma once
#include "engine/reflect/Templates.h"
#include "engine/render/text/TextRenderer.h"
#include "game/screens/level/StateActivator.h"
#include "tests/game/core/CoreTestWorld.h"

namespace gh::game::test {

struct ScreensWorld {
    CoreWorld w;
    GameManager* gm = nullptr;
    Level* level = nullptr;
    GameObject* screens = nullptr;

    explicit ScreensWorld(int levelIndex = 0, int levels = 20, bool testAdverts = false, const std::function<void(GameManager&)>& configure = {})
        : w(testAdverts)
    {
        gm = w.CreateCore([&](GameManager& g) {
            g.LevelGroupA = w.AddGroup("A", levels);
            g.LevelGroupB = w.AddGroup("B", levels);
            g.localeJson = "text/locale.json";
            g.showAds = false;
            if (configure) configure(g);
        });
        gm->levelIndex = levelIndex;
        w.Frames(1);
        level = w.PlaceLevel(*gm);
    }

    // The level scene's screens, as the scene nests them.
    GameObject* PlaceScreens()
    {
        GameObject* t = w.world->Sub<TemplateLibrary>().Get("templates/ui/MainScreens");
        screens = t ? Instantiate(*t) : nullptr;
        return screens;
    }
    GameObject* Find(const std::string& path) const
    {
        Transform* t = screens ? screens->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    bool Shown(const std::string& path) const
    {
        GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    std::string TextAt(const std::string& path) const
    {
        GameObject* o = Find(path);
        auto* t = o ? o->GetComponent<TextRenderer>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }
    void KillOne()
    {
        for (TestEnemy* e : EnemiesOf(*gm->level))
            if (e->isAlive) {
                e->Die();
                return;
            }
    }
};

} // namespace gh::game::test
