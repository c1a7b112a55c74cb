// The developer menu, its hidden way in and the overlays, on the shipped scenes: four quick taps on
// the secret button open the menu; the menu's choices reach the game when it starts; the level index,
// price label and save reset; the automated checks run from the menu with their log on the panel; the
// frame-rate counter's figures.
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/LevelGroup.h"
#include "game/art/HandSkin.h"
#include "game/screens/level/MainScene.h"
#include "game/tools/DebugMenu.h"
#include "game/tools/DebugOverlays.h"
#include "game/tools/LevelTestCases.h"
#include "game/ui/LocaleManager.h"
#include "game/ui/MultiButtonsMenu.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// One scene loaded in a test world, with lookups by name into whatever scene is active at the
// time. The manager pointer is taken once and is still used after a later scene change, so the
// tests rely on the same manager living on through it.
struct Game {
    CoreWorld w;
    GameManager* gm = nullptr;
    explicit Game(const std::string& scene)
    {
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load is only noted here and the tests check the pointers they need themselves.
        EXPECT_TRUE(w.world->LoadSceneNow(scene));
        gm = GameManager::Instance.get();
        w.Frames(2);
    }
    std::string scene() const { return w.world->activeScene().name(); }
    DebugMenu* menu() const { return w.world->FindObjectOfType<DebugMenu>(); }
    // Gives null both when no object has the name and when the object carries no SimpleButton. The
    // tests mostly call through the result at once, so the name must be of an object in the
    // current scene.
    SimpleButton* button(const char* name) const
    {
        GameObject* o = w.world->Find(name);
        return o ? o->GetComponent<SimpleButton>() : nullptr;
    }
};

// The camera must be the one that draws the object, or the tap made from this point lands
// elsewhere.
Vector2 OnScreen(const Camera& camera, const GameObject& o) { return Vector2(camera.WorldToScreenPoint(o.transform().position())); }

// Each case gets a world of its own, so neither earlier taps nor an opened menu carry over into
// the next.
TEST(SecretDebugButton, FourQuickTapsOpenTheMenu)
{
    struct Case {
        const char* what;
        std::vector<float> gaps; // seconds before each tap
        bool opens;
    };
    // What counts is the time from the first to the last of four taps: three gaps of 0.2 s make
    // 0.6 s and open the menu, three of 0.67 s make 2.01 s and do not. In the last case the taps
    // fall at 0, 0.8, 1.6, 1.9, 2.1, 2.3 and 2.5 s, so the final four again span 0.6 s.
    const Case cases[] = {
        {"three taps", {0, 0.2f, 0.2f}, false},
        {"four quick taps", {0, 0.2f, 0.2f, 0.2f}, true},
        {"four taps over two seconds", {0, 0.67f, 0.67f, 0.67f}, false},
        {"a slow series, then four quick ones", {0, 0.8f, 0.8f, 0.3f, 0.2f, 0.2f, 0.2f}, true},
    };
    for (const Case& c : cases) {
        Game g("Main");
        g.gm->showAds = false;
        auto* scene = g.w.world->FindObjectOfType<MainScene>();
        GameObject* secret = g.w.world->Find("SecretDebugButton");
        ASSERT_TRUE(scene && scene->UICamera && secret) << c.what;
        Vector2 at = OnScreen(*scene->UICamera, *secret);
        const Screen& screen = g.w.world->Sub<Screen>();
        // Without this check a button off the screen would let the cases that expect no menu pass
        // for the wrong reason.
        ASSERT_TRUE(at.x > 0 && at.x < float(screen.width) && at.y > 0 && at.y < float(screen.height)) << "the button is on the screen";
        for (float gap : c.gaps) {
            // The wait comes first, then the tap is queued, and the single frame after it delivers
            // the tap.
            g.w.Seconds(gap);
            g.w.TapNextFrame(at);
            g.w.Frames(1);
        }
        // Leaves time for the scene change to finish, and for a menu that should not open to show
        // itself.
        g.w.Seconds(0.6f);
        EXPECT_EQ(g.scene(), c.opens ? "DebugMenu" : "Main") << c.what;
        if (!c.opens) {
            EXPECT_EQ(g.gm->currentState(), State::Start) << c.what << ": a tap on the button does not start play";
        }
    }
}

// Taps only select; StartGame then hands the choices to the manager and the saved preferences, and
// the level loaded afterwards must show the overlay.
TEST(DebugMenu, ChoicesReachTheGameWhenItStarts)
{
    Game g("DebugMenu");
    DebugMenu* menu = g.menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(g.gm->LevelGroupB);
    // The index and the stored list are set to values other than the ones tapped below, so list B
    // in the preferences at the end can only have come from the menu.
    g.gm->levelIndex = 4;
    g.w.prefs().SetString("levelGroup", "LevelGroupA");

    // As a tester taps them: list B, its third level, a skin, German then Chinese (the list keeps
    // one), water, no adverts, the overlay.
    g.button("GroupB")->OnTouch();
    // The level buttons follow the chosen list on the next frame; B3 has to be there before it can
    // be touched.
    g.w.Frames(1);
    EXPECT_EQ(g.w.world->Find("A3"), nullptr) << "list A's levels hide while list B is chosen";
    ASSERT_NE(g.w.world->Find("B3"), nullptr);
    g.button("B3")->OnTouch();
    g.button("Skin_skin_ninja")->OnTouch();
    g.button("Lang_DE")->OnTouch();
    g.button("Lang_ZH")->OnTouch();
    for (const char* s : {"Water", "NoAds", "DebugInfo"}) g.button(s)->OnTouch();
    g.w.Frames(1);
    // The index counts from 0 and the level from 1, so index 4 reads as level 5. Choosing B3 does
    // not change it.
    EXPECT_EQ(menu->levelIndexText->text, "LEVEL INDEX 4 (LEVEL 5)");

    menu->StartGame();
    EXPECT_EQ(g.gm->Levels.size(), g.gm->LevelGroupB->levels.size());
    // The button's number counts from 1, so B3 is levels[2]. Pointers are compared: it must be the
    // very same level, not one like it.
    EXPECT_EQ(g.gm->overrideLevel.get(), g.gm->LevelGroupB->levels[2].get());
    ASSERT_TRUE(g.gm->overrideHandSkin);
    EXPECT_EQ(g.gm->overrideHandSkin->id, "skin_ninja");
    EXPECT_EQ(g.gm->localeManager->OVERRIDE_LOCALE, "ZH");
    EXPECT_TRUE(g.gm->water);
    EXPECT_FALSE(g.gm->showAds);
    EXPECT_TRUE(g.gm->ShowDebugInfo);
    // The one switch here that was never tapped stays off.
    EXPECT_FALSE(g.gm->hideUI);
    EXPECT_EQ(g.w.prefs().GetString("levelGroup", ""), "LevelGroupB");
    // The chosen level travels in overrideLevel, so the stored index keeps its 4.
    EXPECT_EQ(g.w.prefs().GetInt("levelIndex", -1), 4);

    g.w.Seconds(1.2f);
    ASSERT_EQ(g.scene(), "Main");
    ASSERT_TRUE(g.gm->level);
    GameObject* overlay = g.w.world->Find("DebugInfo");
    ASSERT_TRUE(overlay && overlay->activeInHierarchy()) << "the overlay shows in the level";
    auto* info = overlay->GetComponent<DebugInfo>();
    ASSERT_TRUE(info->debugText);
    const std::string& text = info->debugText->text;
    // The parts stop where the text depends on the level or the machine: "ENEMIES: 0/" leaves the
    // total open, and the frame rate is looked for by its label alone.
    for (const std::string part : {"STATE:Start", "\nLEVEL NAME:", "\nENEMIES: 0/", "\nPLAYER TARGET:", "\nPLAYER DEAD:False", "\n FPS:",
                                   "\n RENDERSCALE:", "\n IN-WORLD ADS VIEWED:0"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
}

TEST(DebugMenu, NoLevelChosenPlaysFromTheLevelIndexAndTheLastLanguageWins)
{
    Game g("DebugMenu");
    DebugMenu* menu = g.menu();
    ASSERT_NE(menu, nullptr);
    // Set beforehand, so that StartGame has an old override to clear.
    g.gm->overrideLevel = g.gm->LevelGroupA->levels[7];
    // A menu that lets two languages be chosen at once: the later one in the list wins.
    for (const char* code : {"Lang_FR", "Lang_KO"}) g.button(code)->isSelected = true;
    menu->StartGame();
    EXPECT_FALSE(g.gm->overrideLevel) << "no level chosen: the stored level index decides";
    EXPECT_FALSE(g.gm->overrideHandSkin);
    EXPECT_EQ(g.gm->localeManager->OVERRIDE_LOCALE, "KO");
}

TEST(DebugMenu, LevelIndexPriceLabelAndSaveReset)
{
    Game g("DebugMenu");
    DebugMenu* menu = g.menu();
    ASSERT_NE(menu, nullptr);

    struct Step {
        void (DebugMenu::*op)();
        int from, to;
    };
    // Each step sets its own start. Taking 10 from 4 stops at 0 instead of going to -6, and taking
    // 1 from 0 stays at 0; the other steps are plain sums.
    for (Step s : {Step{&DebugMenu::DecreaseLevelIndex10, 4, 0}, Step{&DebugMenu::DecreaseLevelIndex, 0, 0},
                   Step{&DebugMenu::IncreaseLevelIndex10, 4, 14}, Step{&DebugMenu::IncreaseLevelIndex, 14, 15},
                   Step{&DebugMenu::DecreaseLevelIndex10, 15, 5}}) {
        g.gm->levelIndex = s.from;
        (menu->*s.op)();
        EXPECT_EQ(g.gm->levelIndex, s.to) << "from " << s.from;
    }

    struct Price {
        int value; // -1: no key
        const char* shows;
    };
    // The order matters: 2 comes straight after 1, so the high label it must leave alone is
    // already showing.
    for (Price p : {Price{-1, "NO A/B PRICE GROUP"}, Price{1, DebugMenu::kHighPriceLabel}, Price{2, DebugMenu::kHighPriceLabel},
                    Price{0, DebugMenu::kLowPriceLabel}}) {
        // A missing key has its own label, distinct from that of a stored 0, so the key is removed
        // rather than zeroed.
        if (p.value < 0) g.w.prefs().DeleteKey("price");
        else g.w.prefs().SetInt("price", p.value);
        g.w.Frames(1);
        EXPECT_EQ(menu->PriceGroupText->text, p.shows) << "price " << p.value << " (2 leaves the label as it was)";
    }

    menu->give500coins();
    EXPECT_EQ(g.gm->coins, 500) << "given";
    // Everything is moved off its starting value first, so that each check after the reset has
    // something to prove.
    g.gm->keys = 2;
    g.gm->levelIndex = 9;
    for (const Ref<HandSkin>& s : g.gm->allSkins) s->locked = false;
    g.w.prefs().SetInt("skin_ninja", 1);
    g.w.prefs().SetString("levelGroup", "LevelGroupB");
    g.w.analytics->ready = true; // the remote values now draw list A
    menu->ResetSave();
    EXPECT_EQ(g.gm->coins, 0);
    EXPECT_EQ(g.gm->keys, 0);
    EXPECT_EQ(g.gm->levelIndex, 0);
    EXPECT_FALSE(g.w.prefs().HasKey("skin_ninja"));
    for (const Ref<HandSkin>& s : g.gm->allSkins) EXPECT_TRUE(s->locked) << s->id;
    EXPECT_EQ(g.w.prefs().GetString("levelGroup", ""), "LevelGroupA") << "the level list is drawn again";
    EXPECT_TRUE(g.button("GroupA")->isSelected) << "and the menu shows it";
    EXPECT_TRUE(g.gm->handSkin) << "the default hand is worn";
}

TEST(DebugMenu, AutomatedChecksRunFromTheMenuWithTheirLogOnThePanel)
{
    Game g("DebugMenu");
    DebugMenu* menu = g.menu();
    ASSERT_NE(menu, nullptr);
    g.button("RunAutotesting")->OnTouch();
    LevelTestCases* runner = menu->autoTesting();
    ASSERT_NE(runner, nullptr);
    // The raw pointer cannot tell whether its object outlived the scene load; the Ref can be
    // tested for that.
    Ref<LevelTestCases> kept = runner;
    g.w.Seconds(1.0f);
    EXPECT_EQ(g.scene(), "Main");
    ASSERT_TRUE(kept) << "the runner is kept across the scene load";
    // Waits for the first result only, for at most 1800 frames, so a runner that hangs fails the
    // test instead of blocking it.
    for (int f = 0; f < 60 * 30 && kept->results.empty(); ++f) g.w.Frames(1);
    ASSERT_FALSE(kept->results.empty());
    EXPECT_EQ(kept->results[0].passed, 9) << kept->logText();
    GameObject* panel = g.w.world->Find("DebugLoggingText");
    ASSERT_NE(panel, nullptr);
    const std::string& shown = panel->GetComponent<TextRenderer>()->text;
    EXPECT_NE(shown.find("<color=green>Tests passed: 9/9</color>"), std::string::npos) << shown;
    EXPECT_NE(shown.find("<color=yellow>TEST: Player should be alive...</color><color=green>PASSED</color>"), std::string::npos) << shown;
    // The runner's switch: touching it turns the copy of ordinary log messages on.
    EXPECT_FALSE(kept->showDebugLogs);
    g.button("ShowDebugLogs")->OnTouch();
    EXPECT_TRUE(kept->showDebugLogs);
    // A scene change does not remove the runner, so it is destroyed by hand, with a frame for that
    // to take effect.
    g.w.world->Destroy(&kept->gameObject());
    g.w.Frames(1);
}

// Needs no scene: frame times are fed in by hand, so the figures can be worked out exactly.
TEST(FpsCounter, RateMedianAndP95OverTheRefreshWindow)
{
    gh::test::TempFolder folder;
    WorldOptions o;
    o.dataDir = folder.path();
    World world(o);
    GameObject* go = world.CreateObject("Fps");
    auto* text = go->AddComponent<TextRenderer>();
    auto* fps = go->AddComponent<FpsCounter>();
    fps->_fpsText = text;
    fps->_hudRefreshRate = 0.5f;
    world.Frame(0.010f); // the first refresh comes at once
    // These frames add up to 0.4 s, short of the 0.5 s refresh. Three slow frames bring the window
    // to 0.49 s and the fourth to 0.52 s, which sets off the refresh.
    for (int i = 0; i < 40; ++i) world.Frame(0.010f);
    EXPECT_EQ(fps->frameRate(), 100);
    // Four slow frames of 30 ms end the half second: 44 frames in the window, 4 of them slow.
    for (int i = 0; i < 4; ++i) world.Frame(0.030f);
    // With 40 frames of 10 ms and 4 of 30 ms in order of length, the middle is 10 ms, while 95% of
    // 44 is 41.8, a place among the slow ones.
    EXPECT_NEAR(fps->medianMs(), 10.0f, 1e-3f);
    EXPECT_NEAR(fps->p95Ms(), 30.0f, 1e-3f);
    EXPECT_LT(fps->frameRate(), 100) << "the slow frames pull the smoothed rate down";
    // 30 ms a frame is about 33 frames a second, the rate an unsmoothed counter would drop to.
    EXPECT_GT(fps->frameRate(), 33) << "but not all the way at once";
    // rfind from position 0 makes this a test of how the text starts; whatever follows the p95
    // figure is left open.
    EXPECT_EQ(text->text.rfind("FPS: " + std::to_string(fps->frameRate()) + "\n10.0 ms median, 30.0 ms p95", 0), 0u) << text->text;
}

} // namespace
} // namespace gh::game::test
