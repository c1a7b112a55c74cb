// Every move between scenes: which scene comes next, after how much game time, and whether an
// interstitial is taken on the way.
#include "engine/platform/Screen.h"
#include "game/services/CorePlatform.h"
#include "game/core/MenuSceneParts.h"
#include "game/core/Transition.h"
#include "game/tools/DebugMenu.h"
#include "engine/render/Camera.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

struct Flow {
    CoreWorld w{true};
    GameManager* gm = nullptr;

    // The game as it stands in `scene`, reached the way a player would from the level scene.
    explicit Flow(const std::string& scene = "Main")
    {
        EXPECT_TRUE(w.world->LoadSceneNow("Main"));
        gm = GameManager::Instance.get();
        w.Frames(1);
        if (scene != "Main") {
            w.world->LoadSceneNow(scene);
            w.Frames(1);
        }
    }
    std::string scene() const { return w.world->activeScene().name(); }
    // Runs until `seconds` of game time after now have passed, and says which scene was showing
    // just before and just after.
    std::pair<std::string, std::string> Around(float seconds)
    {
        w.Seconds(seconds - 0.03f);
        std::string before = scene();
        w.Seconds(0.06f);
        return {before, scene()};
    }
};

struct MoveCase {
    const char* what;
    const char* from;
    std::function<void(GameManager&, TestAdvertising&)> setup;
    std::function<void(GameManager&)> move;
    const char* to;
    float delay;       // game seconds from the request to the load
    bool interstitial; // an advert was shown on the way
};

// One move: from the scene the case starts in, what the setup leaves, to the scene reached after the
// case's delay, and the advert on the way.
void ExpectMove(const MoveCase& c)
{
    Flow f(c.from);
    ASSERT_EQ(f.scene(), c.from) << c.what;
    c.setup(*f.gm, *f.w.ads);
    int64_t loads = f.w.world->sceneLoadCount();
    c.move(*f.gm);
    auto [before, after] = f.Around(c.delay);
    EXPECT_EQ(before, c.from) << c.what << ": too early";
    EXPECT_EQ(after, c.to) << c.what;
    EXPECT_EQ(f.w.world->sceneLoadCount(), loads + 1) << c.what;
    EXPECT_EQ(f.w.ads->interstitialsShown, c.interstitial ? 1 : 0) << c.what;
}

// Every move of the game, in four tables by where it starts: a level won or failed, the level scene's
// menus, the shop and the base, the challenge and the developer menu.
TEST(SceneMoves, EveryMoveAtTheEndOfALevel)
{
    const MoveCase cases[] = {
        {"won level 0, no advert before level 2", "Main", [](GameManager& g, TestAdvertising&) { g.levelIndex = 1; },
         [](GameManager& g) { g.StartNextLevel(); }, "Main", 0.4f, false},
        {"won level 2 with adverts", "Main", [](GameManager& g, TestAdvertising&) { g.levelIndex = 3; },
         [](GameManager& g) { g.StartNextLevel(); }, "Main", 0.9f, true},
        {"won, no interstitial ready", "Main", [](GameManager& g, TestAdvertising& a) { g.levelIndex = 3; a.interstitialReady = false; },
         [](GameManager& g) { g.StartNextLevel(); }, "Main", 0.4f, false},
        {"won, adverts off", "Main", [](GameManager& g, TestAdvertising&) { g.levelIndex = 3; g.showAds = false; },
         [](GameManager& g) { g.StartNextLevel(); }, "Main", 0.4f, false},
        {"won, interstitial came on the win screen", "Main", [](GameManager& g, TestAdvertising&) { g.levelIndex = 3; g.intBeforeWin = true; },
         [](GameManager& g) { g.StartNextLevel(); }, "Main", 0.4f, false},
        {"won, rewarded video watched", "Main", [](GameManager& g, TestAdvertising&) { g.levelIndex = 3; g.RewardedWatchedInLevel = true; },
         [](GameManager& g) { g.StartNextLevel(); }, "Main", 0.4f, false},
        {"won the base level", "Main", [](GameManager& g, TestAdvertising&) { g.levelIndex = 26; g.showAds = false; },
         [](GameManager& g) { g.StartNextLevel(); }, "Base", 0.4f, false},
        {"won the base level with adverts", "Main", [](GameManager& g, TestAdvertising&) { g.levelIndex = 26; },
         [](GameManager& g) { g.StartNextLevel(); }, "Base", 0.9f, true},
        {"won past the base level", "Main", [](GameManager& g, TestAdvertising&) { g.levelIndex = 27; g.showAds = false; },
         [](GameManager& g) { g.StartNextLevel(); }, "Main", 0.4f, false},
        {"base switched off", "Main", [](GameManager& g, TestAdvertising&) { g.levelIndex = 26; g.showAds = false; g.BaseEnabled = false; },
         [](GameManager& g) { g.StartNextLevel(); }, "Main", 0.4f, false},
        {"failed, early level", "Main", [](GameManager& g, TestAdvertising&) { g.levelIndex = 1; },
         [](GameManager& g) { g.RestartLevel(); }, "Main", 0.4f, false},
        {"failed, with adverts", "Main", [](GameManager& g, TestAdvertising&) { g.levelIndex = 4; },
         [](GameManager& g) { g.RestartLevel(); }, "Main", 0.9f, true},
    };
    for (const MoveCase& c : cases) ExpectMove(c);
}

TEST(SceneMoves, EveryMoveFromTheLevelScenesMenus)
{
    auto none = [](GameManager&, TestAdvertising&) {};
    const MoveCase cases[] = {
        {"shop", "Main", none, [](GameManager& g) { g.OpenShop(); }, "Shop", 0.4f, false},
        {"base", "Main", none, [](GameManager& g) { g.OpenBase(); }, "Base", 0.4f, false},
        {"challenge", "Main", none, [](GameManager& g) { g.StartBasketChallenge(); }, "BasketChallenge", 0.4f, false},
        {"developer menu", "Main", none, [](GameManager& g) { g.DebugMenu(); }, "DebugMenu", 0.4f, false},
    };
    for (const MoveCase& c : cases) ExpectMove(c);
}

TEST(SceneMoves, EveryMoveFromTheShopAndTheBase)
{
    auto none = [](GameManager&, TestAdvertising&) {};
    const MoveCase cases[] = {
        {"shop back to the level", "Shop", none, [](GameManager& g) { g.StartGame(); }, "Main", 0.4f, false},
        {"shop back to the base", "Shop", [](GameManager& g, TestAdvertising&) { g.IsInBaseBuildingScene = true; },
         [](GameManager& g) { g.StartGame(); }, "Base", 0.4f, false},
        {"base continue, never an advert", "Base", [](GameManager& g, TestAdvertising&) { g.levelIndex = 26; },
         [](GameManager& g) { g.StartNextLevel(); }, "Main", 0.4f, false},
    };
    for (const MoveCase& c : cases) ExpectMove(c);
}

TEST(SceneMoves, EveryMoveFromTheChallengeAndTheDeveloperMenu)
{
    auto none = [](GameManager&, TestAdvertising&) {};
    auto noAds = [](GameManager& g, TestAdvertising&) { g.showAds = false; };
    const MoveCase cases[] = {
        {"challenge exit with adverts", "BasketChallenge", none, [](GameManager& g) { g.TransitionAndShowInterstitial("Main"); },
         "Main", 0.9f, true},
        {"challenge restart without adverts", "BasketChallenge", noAds,
         [](GameManager& g) { g.TransitionAndLoadScene("BasketChallenge"); }, "BasketChallenge", 0.4f, false},
        {"developer menu to the level", "DebugMenu", none, [](GameManager& g) { g.StartGame(); }, "Main", 0.4f, false},
        {"developer menu to the challenge", "DebugMenu", none, [](GameManager& g) { g.StartBasketChallenge(); },
         "BasketChallenge", 0.4f, false},
    };
    for (const MoveCase& c : cases) ExpectMove(c);
}

TEST(SceneMoves, StatesSetOnTheWay)
{
    {
        Flow f;
        f.gm->OpenShop();
        EXPECT_EQ(f.gm->currentState(), State::Menu);
        EXPECT_EQ(f.w.analytics->Count("design:UI:Shop"), 1);
    }
    {
        Flow f;
        f.gm->SetState(State::Win);
        f.gm->StartBasketChallenge();
        EXPECT_EQ(f.gm->currentState(), State::Start) << "set while the old scene still shows";
        EXPECT_EQ(f.scene(), "Main");
        f.w.Seconds(0.5f);
        EXPECT_TRUE(f.gm->isChallenge);
        EXPECT_EQ(f.w.analytics->Count("design:UI:BasketChallenge"), 1);
    }
    {
        Flow f;
        f.gm->OpenBase();
        f.w.Seconds(0.5f);
        EXPECT_TRUE(f.gm->IsInBaseBuildingScene);
        EXPECT_EQ(f.w.analytics->Count("design:UI:Base"), 1);
        f.gm->OpenShop();
        f.w.Seconds(0.5f);
        f.gm->StartGame();
        f.w.Seconds(0.5f);
        EXPECT_EQ(f.scene(), "Base") << "back from the shop to where the player came from";
        EXPECT_EQ(f.gm->currentState(), State::Menu);
        f.gm->StartNextLevel();
        EXPECT_FALSE(f.gm->IsInBaseBuildingScene);
        f.w.Seconds(0.5f);
        EXPECT_EQ(f.scene(), "Main");
    }
    {
        Flow f;
        f.gm->SetState(State::Menu);
        f.gm->StartGame();
        EXPECT_EQ(f.gm->currentState(), State::Start);
    }
}

TEST(SceneMoves, FirstWonLevelAsksForAReviewOnlyOffTheAdvertPath)
{
    {
        Flow f;
        f.gm->levelIndex = 1;
        f.gm->StartNextLevel();
        EXPECT_EQ(f.w.prefs().GetInt("checkpoint_lvl2"), 1);
        EXPECT_EQ(f.w.world->Sub<CorePlatform>().storeReviewRequests, 1);
    }
    {
        Flow f;
        f.gm->levelIndex = 1;
        f.gm->interstitialMinLevel = 1;
        f.gm->StartNextLevel();
        EXPECT_FALSE(f.w.prefs().HasKey("checkpoint_lvl2"));
        EXPECT_EQ(f.w.world->Sub<CorePlatform>().storeReviewRequests, 0);
    }
}

TEST(SceneMoves, TransitionDurationSetsTheDelay)
{
    Flow f;
    GameObject* t = f.w.world->CreateObject("Fade");
    t->SetActive(false);
    t->AddComponent<Transition>()->duration = 1.0f;
    f.w.world->Sub<TemplateLibrary>().AddObject("transitions/fade", *t);
    t->SetActive(true);
    f.gm->TransitionOut = t->GetComponent<Transition>();
    f.gm->showAds = false;
    f.gm->OpenShop();
    EXPECT_NE(f.w.world->Find("Fade"), nullptr) << "the copy shows in the scene being left";
    auto [before, after] = f.Around(1.0f);
    EXPECT_EQ(before, "Main");
    EXPECT_EQ(after, "Shop");
    EXPECT_EQ(f.w.world->Find("Fade"), nullptr) << "and goes with it";
}

TEST(SceneMoves, StuckCheckActsOnlyWhenTheSceneChangeBehindAnAdvertDidNotHappen)
{
    // The interstitial's own scene change happened: neither the check after the show nor the one after
    // the close reloads anything.
    {
        Flow f;
        f.gm->SetState(State::Win);
        f.gm->levelIndex = 5;
        f.gm->RestartLevel();
        f.w.Seconds(1.0f);
        EXPECT_EQ(f.w.ads->interstitialsShown, 1);
        int64_t loads = f.w.world->sceneLoadCount();
        f.w.ads->onInterstitialClosed.Invoke();
        f.w.Seconds(4.5f);
        EXPECT_EQ(f.w.world->sceneLoadCount(), loads);
    }
    // The scene change behind the advert never came (its scene cannot be loaded): 4 s after the show
    // the stuck level is replaced by a fresh "Main".
    {
        Flow f;
        f.gm->SetState(State::Fail);
        f.w.ads->interstitialReady = true;
        f.gm->StartCoroutine(f.gm->showInterstitial("NoSuchScene"));
        int64_t loads = f.w.world->sceneLoadCount();
        f.w.Seconds(3.5f);
        EXPECT_EQ(f.w.world->sceneLoadCount(), loads) << "not before 4 s";
        f.w.Seconds(0.6f);
        EXPECT_EQ(f.w.world->sceneLoadCount(), loads + 1);
        EXPECT_EQ(f.scene(), "Main");
    }
    // An interstitial on the win screen with no scene change (the one before the win's own screens):
    // its close leaves the win screen alone.
    {
        Flow f;
        f.gm->SetState(State::Win);
        int64_t loads = f.w.world->sceneLoadCount();
        f.gm->ShowInterstitialOnly();
        EXPECT_EQ(f.w.ads->interstitialsShown, 1);
        f.w.ads->onInterstitialClosed.Invoke();
        f.w.Seconds(4.5f);
        EXPECT_EQ(f.w.world->sceneLoadCount(), loads);
        EXPECT_EQ(f.gm->currentState(), State::Win);
    }
}

TEST(SceneMoves, SecondRequestDuringTheDelayLoadsToo)
{
    Flow f;
    f.gm->showAds = false;
    f.gm->OpenShop();
    f.w.Seconds(0.2f);
    f.gm->DebugMenu();
    f.w.Seconds(0.25f);
    EXPECT_EQ(f.scene(), "Shop");
    f.w.Seconds(0.25f);
    EXPECT_EQ(f.scene(), "DebugMenu") << "the later load replaces the earlier";
}

// Where a button of the developer menu is on the screen.
Vector2 OnScreen(World& world, const char* name)
{
    GameObject* button = world.Find(name);
    auto* menu = world.FindObjectOfType<DebugMenu>();
    if (!button || !menu || !menu->UICamera) return {-1, -1};
    return Vector2(menu->UICamera->WorldToScreenPoint(button->transform().position()));
}

TEST(MenuScenes, DeveloperMenuStartsTheGame)
{
    // The shop's way back is its own button (ShopTest); the base's and the challenge's are theirs
    // (BaseSceneTest, FlowThroughTheBaseTest).
    Flow f("DebugMenu");
    f.gm->showAds = false;
    Screen& screen = f.w.world->Sub<Screen>();
    Vector2 inside = OnScreen(*f.w.world, "StartGame");
    ASSERT_GE(inside.x, 0);
    f.w.TapNextFrame({screen.width * 0.5f, screen.height * 0.02f}); // nowhere near a button
    f.w.Seconds(0.6f);
    EXPECT_EQ(f.scene(), "DebugMenu");
    f.w.TapNextFrame(inside);
    f.w.Seconds(0.6f);
    EXPECT_EQ(f.scene(), "Main");
    EXPECT_EQ(GameManager::Instance.get(), f.gm);
    EXPECT_EQ(f.w.world->FindObjectsOfType<GameManager>().size(), 1u) << "the level scene's own copy of the core is gone";
}

TEST(MenuScenes, DeveloperMenuOpensTheChallenge)
{
    Flow f("DebugMenu");
    f.w.TapNextFrame(OnScreen(*f.w.world, "BasketChallenge"));
    f.w.Seconds(0.6f);
    EXPECT_EQ(f.scene(), "BasketChallenge");
    EXPECT_EQ(f.gm->currentState(), State::Start);
}

TEST(Interstitials, CapCountsFromTheLastAdvertOfEitherKind)
{
    Flow f;
    EXPECT_TRUE(f.gm->canShowInterstitial()) << "first of the run: only readiness matters";
    // Only the clock matters: it moves on without frames, a frame after each step.
    f.w.SkipClock(100 - f.w.world->time.time);
    f.w.Frames(1);
    f.w.ads->onRewardedClosed.Invoke();
    EXPECT_NEAR(f.gm->lastInterstitialTimeValue(), 100.0f, 0.1f) << "a rewarded video's close counts as the last advert";
    f.w.SkipClock(20);
    f.w.Frames(1);
    EXPECT_FALSE(f.gm->canShowInterstitial());
    f.w.SkipClock(11);
    f.w.Frames(1);
    EXPECT_TRUE(f.gm->canShowInterstitial());
    f.w.ads->interstitialReady = false;
    EXPECT_FALSE(f.gm->canShowInterstitial());
}

TEST(Interstitials, RewardedRelayAndReadinessPacing)
{
    Flow f;
    int rewards = 0, closes = 0;
    f.gm->OnRewardedReward.AddListener([&] { ++rewards; });
    f.gm->OnRewardedClosed.AddListener([&] { ++closes; });
    f.gm->showRewarded("DoubleCoins");
    EXPECT_EQ(f.gm->lastRewarded, "DoubleCoins");
    EXPECT_EQ(f.w.ads->rewardedShown, 1);
    f.w.ads->onRewardedOpened.Invoke();
    f.w.ads->onRewarded.Invoke();
    f.w.ads->onRewardedClosed.Invoke();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(f.w.analyticsSecond->Has("rv_start{placement=DoubleCoins}"));
    EXPECT_TRUE(f.w.analyticsSecond->Has("rv_complete{placement=DoubleCoins}"));
}

TEST(Interstitials, WithoutAnAdvertServiceARewardIsGrantedAtOnce)
{
    CoreWorld w; // the local no-advert service
    ASSERT_TRUE(w.world->LoadSceneNow("Main"));
    GameManager* gm = GameManager::Instance.get();
    w.Frames(1);
    bool showing = false, got = false, granted = false;
    gm->OnRewardedReward.AddListener([&] {
        got = true;
        if (!showing) granted = true;
    });
    gm->OnRewardedClosed.AddListener([&] {
        showing = false;
        if (got) granted = true;
    });
    showing = true;
    gm->showRewarded("MoreCoins");
    EXPECT_TRUE(granted);
}

} // namespace
} // namespace gh::game::test

namespace gh::game::test {
namespace {

// Where interstitials are taken: leaving and restarting a level, under the level cap, the time cap,
// the win-screen variant and the adverts switch. The cases follow each other in one run of the game,
// as a player's levels do; each starts with the last advert of the run long past (or none yet).
TEST(Interstitials, PacingTable)
{
    struct Case {
        const char* what;
        bool restart;             // RestartLevel instead of StartNextLevel
        int levelIndex;
        bool showAds, intBeforeWin, rewardedWatched;
        float secondsSinceLastAdvert; // < 0: none within the cap
        bool shown;
    } cases[] = {
        {"next, below the level cap", false, 1, true, false, false, -1, false},
        {"next, at the level cap", false, 2, true, false, false, -1, true},
        {"next, adverts off", false, 5, false, false, false, -1, false},
        {"next, the advert came on the win screen", false, 5, true, true, false, -1, false},
        {"next, a rewarded video was watched", false, 5, true, false, true, -1, false},
        {"next, 20 s after the last advert", false, 5, true, false, false, 20, false},
        {"next, 31 s after the last advert", false, 5, true, false, false, 31, true},
        {"restart, below the level cap", true, 1, true, false, false, -1, false},
        {"restart, at the level cap", true, 2, true, false, false, -1, true},
        {"restart, with intBeforeWin", true, 5, true, true, false, -1, true},
    };
    Flow f;
    for (const Case& c : cases) {
        ASSERT_EQ(f.scene(), "Main") << c.what;
        f.gm->levelIndex = c.levelIndex;
        f.gm->showAds = c.showAds;
        f.gm->intBeforeWin = c.intBeforeWin;
        f.gm->InterstitalCapSeconds = 30;
        // The pacing compares times only: the clock moves on without frames.
        f.w.SkipClock(1000);
        f.w.Frames(1);
        if (c.secondsSinceLastAdvert >= 0) {
            f.w.ads->onInterstitialClosed.Invoke();
            f.w.SkipClock(c.secondsSinceLastAdvert);
            f.w.Frames(1);
        }
        f.gm->RewardedWatchedInLevel = c.rewardedWatched;
        int before = f.w.ads->interstitialsShown;
        int64_t loads = f.w.world->sceneLoadCount();
        if (c.restart) f.gm->RestartLevel();
        else f.gm->StartNextLevel();
        f.w.Seconds(1.2f);
        EXPECT_EQ(f.w.ads->interstitialsShown - before, c.shown ? 1 : 0) << c.what;
        EXPECT_EQ(f.w.world->sceneLoadCount(), loads + 1) << c.what << ": the scene changes either way";
        // A shown advert is closed by the player before the next level.
        if (f.w.ads->interstitialsShown > before) f.w.ads->onInterstitialClosed.Invoke();
    }
}

} // namespace
} // namespace gh::game::test
