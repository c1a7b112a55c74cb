// The level scene's screens as a player sees them, in three languages and on the three screen shapes
// the game is laid out for: every text fits its box, stays off the screen's edges, keeps clear of the
// other texts and of the buttons and pills it does not belong to.
#include "game/ui/LaunchOptions.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/challenge/BasketChallengeLevel.h"
#include "game/challenge/BasketChallengeScene.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelContracts.h"
#include "game/rewards/PlayerItemWidgets.h"
#include "game/rewards/SettingsMenu.h"
#include "game/rewards/ShopScene.h"
#include "game/rewards/UIWelcomeGift.h"
#include "game/screens/level/MainScene.h"
#include "game/services/AdvertCard.h"
#include "engine/render/text/TextRenderer.h"
#include "game/ui/UiKit.h"
#include "game/ui/LayoutCheck.h"
#include "game/ui/LocaleManager.h"
#include "game/ui/SimpleButton.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

struct Shape {
    const char* name;
    int width, height;
};
const Shape kShapes[] = {{"9:16", 720, 1280}, {"9:19.5", 1080, 2340}, {"3:4", 960, 1280}};
const char* const kLanguages[] = {"EN", "RU", "JA"};

// The level scene's screens from their template over a level order of three-enemy levels, at
// `levelIndex`, in `lang` on a screen of `shape`.
struct LevelScene {
    CoreWorld w;
    GameManager* gm = nullptr;
    GameObject* screens = nullptr;
    LevelScene(const Shape& shape, const char* lang, int levelIndex)
    {
        w.world->Sub<Screen>().SetSize(shape.width, shape.height);
        w.world->Sub<LaunchOptions>().lang = lang;
        gm = w.CreateCore([&](GameManager& g) {
            g.LevelGroupA = g.LevelGroupB = Group(20);
            g.localeJson = "text/locale.json";
            g.showAds = false;
            g.BaseEnabled = true;
        });
        gm->levelIndex = levelIndex;
        w.Frames(1);
        w.PlaceLevel(*gm);
        GameObject* t = w.world->Sub<TemplateLibrary>().Get("templates/ui/MainScreens");
        if (t) screens = Instantiate(*t);
        gm->SetState(State::Start);
        w.Frames(3);
    }
    LevelGroup* Group(int count)
    {
        auto g = std::make_unique<LevelGroup>();
        for (int i = 0; i < count; ++i) g->levels.push_back(Ref<Level>(w.AddLevelTemplate("L" + std::to_string(i), 3)));
        return static_cast<LevelGroup*>(w.world->Sub<AssetLibrary>().Add("levels/layout", std::move(g)));
    }
    // Every enemy of the level dies at once, as a streak of kills ending the level.
    void KillAll()
    {
        for (TestEnemy* e : EnemiesOf(*gm->level)) e->Die();
    }
    void ExpectClean(const std::string& where)
    {
        Camera* ui = Camera::ui(*w.world);
        ASSERT_NE(ui, nullptr) << where;
        for (const std::string& p : LayoutProblems(*w.world, *ui)) ADD_FAILURE() << where << ": " << p;
    }
};

// The shipped "Main" scene on a screen of `shape` in `lang`, adverts off; `gm` is null when it does not load.
struct ShippedMain {
    CoreWorld w;
    GameManager* gm = nullptr;
    ShippedMain(const Shape& shape, const char* lang)
    {
        w.world->Sub<Screen>().SetSize(shape.width, shape.height);
        w.world->Sub<LaunchOptions>().lang = lang;
        if (!w.world->LoadSceneNow("Main")) return;
        gm = GameManager::Instance.get();
        if (gm) gm->showAds = false;
    }
};

template <class F>
void ForEveryShapeAndLanguage(F f)
{
    for (const Shape& s : kShapes)
        for (const char* lang : kLanguages) f(s, lang, std::string(s.name) + " " + lang);
}

// The start screen with every side button: the shop, the base and the challenge past the level order,
// and the ability panel; then with the settings slid out.
TEST(LevelScreensLayout, StartScreenWithEverySideButton)
{
    ForEveryShapeAndLanguage([](const Shape& s, const char* lang, const std::string& where) {
        LevelScene scene(s, lang, 60);
        ASSERT_NE(scene.gm, nullptr) << where;
        ASSERT_EQ(scene.gm->currentState(), State::Start) << where;
        GameObject* challenge = scene.w.world->Find("ChallengeButton");
        ASSERT_TRUE(challenge && challenge->activeInHierarchy()) << where;
        scene.ExpectClean(where + " start");
        // The settings slid out beside the gear keep clear of it and of the item panel.
        auto* settings = scene.w.world->FindObjectOfType<SettingsMenu>();
        ASSERT_NE(settings, nullptr) << where;
        settings->Toggle();
        scene.w.Seconds(0.5f);
        ASSERT_TRUE(settings->expanded) << where;
        scene.ExpectClean(where + " start, settings out");
        settings->Toggle();
        scene.w.Seconds(0.5f);
        // The developer's state overlay keeps off the side buttons it would hide.
        Transform* overlay = scene.screens ? scene.screens->transform().Find("DebugTools/DebugInfo") : nullptr;
        ASSERT_NE(overlay, nullptr) << where;
        overlay->gameObject().SetActive(true);
        scene.w.Seconds(0.6f);
        scene.ExpectClean(where + " start, state overlay");
    });
}

// The item panel on the start screen and the bomb button in play open on the same level and, until
// then, say the same thing: the level the rule opens them on.
TEST(LevelScreensLayout, TheItemPanelAndTheBombButtonGiveOneLevelForTheItems)
{
    for (const char* lang : kLanguages)
        for (int index : {kItemsFirstLevelIndex - 1, kItemsFirstLevelIndex}) {
            const std::string where = std::string(lang) + " level index " + std::to_string(index);
            ShippedMain scene(kShapes[0], lang);
            ASSERT_NE(scene.gm, nullptr) << where;
            scene.gm->levelIndex = index;
            ASSERT_TRUE(scene.w.world->LoadSceneNow("Main")) << where;
            scene.w.Frames(3);
            auto* panelUI = scene.w.world->FindObjectOfType<PlayerItemsUI>();
            ASSERT_TRUE(panelUI && panelUI->minLevelText) << where;
            GameObject* panel = &panelUI->minLevelText->gameObject();
            const bool locked = index < kItemsFirstLevelIndex;
            EXPECT_EQ(panel->activeInHierarchy(), locked) << where;
            std::string panelSays = panel->GetComponent<TextRenderer>()->text;
            scene.gm->SetState(State::Playing);
            scene.w.Frames(2);
            auto* bombUI = scene.w.world->FindObjectOfType<SmallBombButtonUI>();
            ASSERT_TRUE(bombUI && bombUI->minLevelText) << where;
            GameObject* bomb = bombUI->minLevelText.get();
            EXPECT_EQ(bomb->activeInHierarchy(), locked) << where;
            if (!locked) continue;
            EXPECT_EQ(bomb->GetComponent<TextRenderer>()->text, panelSays) << where;
            EXPECT_NE(panelSays.find(std::to_string(kItemsFirstLevelIndex + 1)), std::string::npos) << where << ": " << panelSays;
        }
}

// A won level before the ability level, whose last kills make a streak: the streak's text, the title,
// the ability bar and the coins must not be drawn over each other while the text is up, nor later.
TEST(LevelScreensLayout, WinScreenWithTheLastKillsStreak)
{
    ForEveryShapeAndLanguage([](const Shape& s, const char* lang, const std::string& where) {
        LevelScene scene(s, lang, 2);
        ASSERT_NE(scene.gm, nullptr) << where;
        scene.gm->SetState(State::Playing);
        scene.w.Frames(2);
        scene.ExpectClean(where + " playing");
        scene.KillAll();
        scene.w.Frames(2);
        ASSERT_EQ(scene.gm->currentState(), State::Win) << where;
        scene.w.Seconds(0.7f); // the streak's text is up, the title has grown in
        scene.ExpectClean(where + " win, streak shown");
        scene.w.Seconds(1.5f);
        scene.ExpectClean(where + " win");
    });
}

// A tall phone adds room above and below what a 9:16 screen shows: the won level's screen spreads its
// title, the hand cards, the coins and the buttons over it rather than leaving one wide empty band.
TEST(LevelScreensLayout, TheWinScreenSpreadsOverATallScreen)
{
    ForEveryShapeAndLanguage([](const Shape& s, const char* lang, const std::string& where) {
        ShippedMain scene(s, lang);
        ASSERT_NE(scene.gm, nullptr) << where;
        scene.gm->levelIndex = 8;
        ASSERT_TRUE(scene.w.world->LoadSceneNow("Main")) << where;
        scene.w.Frames(3);
        scene.gm->SetState(State::Playing);
        scene.w.Frames(2);
        for (CountedEnemy* e : scene.gm->level->gameObject().GetComponentsInChildren<CountedEnemy>(true))
            if (e->isAlive) {
                e->isAlive = false;
                e->OnDie.Invoke();
            }
        scene.w.Seconds(2.5f);
        ASSERT_EQ(scene.gm->currentState(), State::Win) << where;
        Camera* ui = Camera::ui(*scene.w.world);
        ASSERT_NE(ui, nullptr) << where;
        LayoutCheckOptions o;
        o.maxEmptyBand = 0.15f;
        for (const std::string& p : LayoutProblems(*scene.w.world, *ui, o)) ADD_FAILURE() << where << ": " << p;
    });
}

// The banner strip under every screen: its "Advertisement" label and the promotion beside it.
TEST(LevelScreensLayout, TheBannersTextsStayOnEveryScreenShape)
{
    ForEveryShapeAndLanguage([](const Shape& s, const char* lang, const std::string& where) {
        World world;
        world.Sub<Screen>().SetSize(s.width, s.height);
        LocaleManager locale;
        std::string table, error;
        ASSERT_TRUE(ReadTextFile(TextTablePath(world.contentDir()), table, error)) << error;
        locale.init(table, "text/locale.json", lang);
        AdvertBanner::Show(world, [&](const std::string& id) { return locale.getText(id, false); });
        world.RunFrames(1);
        GameObject* cam = world.Find("AdvertBanner/OverlayCamera");
        ASSERT_NE(cam, nullptr);
        LayoutCheckOptions o;
        o.layer = OverlayLayer(world);
        for (const std::string& p : LayoutProblems(world, *cam->GetComponent<Camera>(), o)) ADD_FAILURE() << where << ": " << p;
    });
}

// The other screens a level ends on: the win past the ability level (the title moves up, the hand
// widgets take the middle), the ability offer that takes over the win of the ability level, and the
// fail screen.
TEST(LevelScreensLayout, LaterWinsTheAbilityOfferAndTheFailScreen)
{
    enum class End { Win, Fail };
    struct Case {
        const char* name;
        int levelIndex; // before the win; -1: the one before the ability level
        End end;
        float seconds;
    };
    const Case cases[] = {{"later win", 8, End::Win, 2.0f}, {"ability offer", -1, End::Win, 3.0f}, {"fail", 4, End::Fail, 2.5f}};
    for (const Case& c : cases)
        ForEveryShapeAndLanguage([&](const Shape& s, const char* lang, const std::string& where) {
            int index = c.levelIndex;
            if (index < 0) {
                LevelScene probe(s, lang, 0);
                ASSERT_NE(probe.gm, nullptr);
                index = probe.gm->abilityMinLevel - 1;
            }
            LevelScene scene(s, lang, index);
            ASSERT_NE(scene.gm, nullptr) << where;
            scene.gm->SetState(State::Playing);
            scene.w.Frames(2);
            if (c.end == End::Win) scene.KillAll();
            else scene.w.PlacePlayer(*scene.gm)->isDead = true;
            scene.w.Seconds(c.seconds);
            ASSERT_EQ(scene.gm->currentState(), c.end == End::Win ? State::Win : State::Fail) << where;
            scene.ExpectClean(where + " " + c.name);
        });
}

// The basket challenge as it opens, in play with a score and through the pop of a point, and at its end
// card. On screens wider than 2:3 its timer moves to the top, where the score's label must still keep
// clear of it.
void ExpectCleanBasketChallenge(const Shape& s)
{
    for (const char* lang : kLanguages) {
        const std::string where = std::string(s.name) + " " + lang;
        ShippedMain main(s, lang);
        CoreWorld& w = main.w;
        GameManager* gm = main.gm;
        ASSERT_NE(gm, nullptr) << where;
        w.Frames(1);
        ASSERT_TRUE(w.world->LoadSceneNow("BasketChallenge")) << where;
        w.Frames(3);
        auto* scene = w.world->FindObjectOfType<BasketChallengeScene>();
        ASSERT_TRUE(scene && scene->UICamera && scene->basketLevel) << where;
        auto check = [&](const std::string& when) {
            for (const std::string& p : LayoutProblems(*w.world, *scene->UICamera)) ADD_FAILURE() << where << " " << when << ": " << p;
        };
        check("open");
        gm->SetState(State::Playing);
        for (int i = 0; i < 119; ++i) scene->basketLevel->AddScore(); // three digits of score
        w.Seconds(0.5f);
        ASSERT_EQ(gm->currentState(), State::Playing) << where;
        check("in play");
        // A point pops the score; every frame of the pop keeps clear of the timer.
        scene->basketLevel->AddScore();
        for (int frame = 0; frame < 24; ++frame) {
            w.Frames(1);
            std::vector<std::string> problems = LayoutProblems(*w.world, *scene->UICamera);
            if (!problems.empty()) {
                ADD_FAILURE() << where << " scoring, frame " << frame << " of the pop: " << problems.front();
                break;
            }
        }
        gm->SetState(State::Fail);
        w.Seconds(2.0f);
        check("end");
    }
}

TEST(LevelScreensLayout, TheBasketChallengeAt9x16) { ExpectCleanBasketChallenge(kShapes[0]); }
TEST(LevelScreensLayout, TheBasketChallengeAt9x19) { ExpectCleanBasketChallenge(kShapes[1]); }
TEST(LevelScreensLayout, TheBasketChallengeAt3x4) { ExpectCleanBasketChallenge(kShapes[2]); }

// The screens that come over the level scene, and the scenes it opens: the welcome gift, the chests, the
// shop and the base, on one screen shape in the three languages.
void ExpectCleanGiftChestsShopAndBase(const Shape& s)
{
    for (const char* lang : kLanguages) {
        const std::string where = std::string(s.name) + " " + lang;
        ShippedMain main(s, lang);
        CoreWorld& w = main.w;
        GameManager* gm = main.gm;
        ASSERT_NE(gm, nullptr) << where;
        w.Frames(2);
        auto check = [&](const std::string& when, const LayoutCheckOptions& o = {}) {
            Camera* ui = Camera::ui(*w.world);
            ASSERT_NE(ui, nullptr) << where << " " << when;
            for (const std::string& p : LayoutProblems(*w.world, *ui, o)) ADD_FAILURE() << where << " " << when << ": " << p;
        };
        auto* scene = w.world->FindObjectOfType<MainScene>();
        ASSERT_NE(scene, nullptr) << where;
        gm->newUserReward = 250;
        scene->showNewUserReward();
        w.Seconds(1.0f);
        auto* gift = w.world->FindObjectOfType<UIWelcomeGift>();
        ASSERT_TRUE(gift && gift->gameObject().activeInHierarchy()) << where;
        check("welcome gift");
        gift->Close();
        w.Seconds(2.0f);
        scene->showChestScreen();
        w.Seconds(1.0f);
        check("chests");
        gm->OpenShop();
        w.Seconds(1.5f);
        ASSERT_EQ(w.world->activeScene().name(), "Shop") << where;
        LayoutCheckOptions pages; // the other tabs' pages wait beside the screen
        pages.skipOutOfView = true;
        check("shop", pages);
        // A skin got: "GOT IT!" under the prize keeps off the tabs, and goes once another tab is chosen.
        auto* shop = w.world->FindObjectOfType<ShopScene>();
        ASSERT_TRUE(shop && shop->gotItFX && shop->rareTab) << where;
        gm->coins = 1000;
        shop->UnlockRandomWithCoins();
        w.Seconds(0.5f);
        ASSERT_TRUE(shop->gotItFX->activeInHierarchy()) << where;
        check("shop, skin got", pages);
        shop->rareTab->OnTouch();
        w.Seconds(1.0f);
        EXPECT_FALSE(shop->gotItFX->activeInHierarchy()) << where << ": \"GOT IT!\" stays over another page";
        check("shop, next tab", pages);
        gm->OpenBase();
        w.Seconds(1.5f);
        ASSERT_EQ(w.world->activeScene().name(), "Base") << where;
        check("base");
    }
}

TEST(LevelScreensLayout, TheGiftTheChestsTheShopAndTheBaseAt9x16) { ExpectCleanGiftChestsShopAndBase(kShapes[0]); }
TEST(LevelScreensLayout, TheGiftTheChestsTheShopAndTheBaseAt9x19) { ExpectCleanGiftChestsShopAndBase(kShapes[1]); }
TEST(LevelScreensLayout, TheGiftTheChestsTheShopAndTheBaseAt3x4) { ExpectCleanGiftChestsShopAndBase(kShapes[2]); }

} // namespace
} // namespace gh::game::test
