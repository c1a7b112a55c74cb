// The level scene's controller: the background rule, the bomb sale and its places, the win's
// follow-ups, the new player's gift, and two levels played end to end through the real screens.
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "game/core/LevelOrder.h"
#include "game/core/LevelTheme.h"
#include "game/screens/level/MainScene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/ui/SimpleButton.h"
#include "tests/game/screens/level/ScreensWorld.h"
#include <gtest/gtest.h>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gh::game::test {
namespace {

// The first loop calls the rule directly, the second checks that a running scene obeys it. Index
// 19 is the telling row: 19 / 16 = 1 is odd too, yet it stays on the normal background because it
// is still within the twenty levels. Index 20 is the first one past the end.
TEST(MainScene, AlternativeBackgroundOnEveryOtherPassPastTheEnd)
{
    struct Row {
        int levelIndex;
        bool alternative;
    };
    // Twenty levels: blocks of 16 once past the end; 31 / 16 = 1 is odd.
    for (Row r : {Row{15, false}, Row{19, false}, Row{20, true}, Row{31, true}, Row{32, false}, Row{48, true}})
        EXPECT_EQ(UsesAlternativeBackground(r.levelIndex, 20), r.alternative) << r.levelIndex;

    for (Row r : {Row{19, false}, Row{31, true}}) {
        SCOPED_TRACE(r.levelIndex);
        ScreensWorld s(r.levelIndex, 20);
        auto theme = std::make_unique<LevelTheme>();
        // The two top colours differ, so the sky colour read back below tells which of them the
        // scene applied.
        theme->backColorTop = Rgb(10, 20, 30);
        theme->AlternativebackColorTop = Rgb(200, 100, 50);
        s.gm->defaultTheme = static_cast<LevelTheme*>(s.w.world->Sub<AssetLibrary>().Add("themes/test", std::move(theme)));
        // ScreensWorld has already placed a level. It is removed and the manager's reference
        // cleared, so the level found after the two frames must have been placed by MainScene
        // itself.
        s.w.world->Destroy(s.gm->level->gameObject());
        s.gm->level = nullptr;
        s.w.world->CreateObject("MainScene")->AddComponent<MainScene>();
        s.w.Frames(2);
        Color expected = r.alternative ? Rgb(200, 100, 50) : Rgb(10, 20, 30);
        EXPECT_EQ(s.w.world->Sub<RenderSettings>().skyTop, expected);
        ASSERT_TRUE(s.gm->level);
        EXPECT_EQ(s.gm->level->theme.get(), s.gm->defaultTheme.get()) << "a level without a theme gets the default";
        EXPECT_EQ(s.gm->currentState(), State::Start);
    }
}

// Bombs are numbered from 1 and stack in columns of eight. The height is 0.2 + 0.33 times the
// place in the column, so bomb 8 sits at 0.2 + 2.64 = 2.84 and bomb 9 starts again at 0.53, with x
// moved by 0.5.
TEST(MainScene, BombPlaces)
{
    struct Row {
        int c;
        Vector3 at;
    };
    // Each pair holds the bottom and the top of one column, where an off-by-one in the division by
    // eight would show. From bomb 25 on, z moves to 0.5 as well.
    const Row rows[] = {{1, {0, 0.53f, 0}}, {8, {0, 2.84f, 0}}, {9, {0.5f, 0.53f, 0}}, {16, {0.5f, 2.84f, 0}},
                        {17, {1, 0.53f, 0}}, {24, {1, 2.84f, 0}}, {25, {1.5f, 0.53f, 0.5f}}, {32, {1.5f, 2.84f, 0.5f}}};
    for (const Row& r : rows) {
        Vector3 p = BombPlace(r.c);
        EXPECT_NEAR(p.x, r.at.x, 1e-5f) << r.c;
        EXPECT_NEAR(p.y, r.at.y, 1e-5f) << r.c;
        EXPECT_NEAR(p.z, r.at.z, 1e-5f) << r.c;
    }
}

class ItemPlayer : public Component, public PlayerLife {
public:
    Ref<GameObject> spawn;
    GameObject* itemSpawnPoint() const override { return spawn.get(); }
};

// A level scene ready to sell: a bomb template, a player with a spawn point and a MainScene wired
// to both. Test adverts are on, so presses that coins cannot pay for can go to a video.
struct BombShop : ScreensWorld {
    MainScene* scene = nullptr;
    GameObject* spawn = nullptr;
    explicit BombShop(int levelIndex, int coins) : ScreensWorld(levelIndex, 20, true)
    {
        gm->coins = coins;
        GameObject* bomb = w.world->CreateObject("SmallBomb");
        w.world->Sub<TemplateLibrary>().AddObject("test/small_bomb", *bomb);
        // The batch stays open until the constructor returns, so the spawn point, the player and
        // the bomb prefab are all assigned before it closes.
        World::AwakeBatch batch(*w.world);
        GameObject* p = w.world->CreateObject("Player");
        auto* life = p->AddComponent<ItemPlayer>();
        spawn = w.world->CreateObject("ItemSpawn", &p->transform());
        life->spawn = spawn;
        scene = w.world->CreateObject("MainScene")->AddComponent<MainScene>();
        scene->player = p;
        scene->smallBombPrefab = bomb;
    }
    // Sold bombs become children of the spawn point, so the child count is the number handed over.
    int bombs() const { return spawn->transform().childCount(); }
};

TEST(MainScene, BombsAreSoldFromTheSixthLevelForRisingPrices)
{
    {
        // With 500 coins the first price is easily covered, so only the level index can be what
        // refuses the sale.
        BombShop s(4, 500);
        s.w.Frames(1);
        s.scene->buyBomb();
        EXPECT_EQ(s.bombs(), 0) << "level index 4 sells nothing";
        EXPECT_EQ(s.gm->coins, 500);
    }
    // 150 coins pay for exactly two bombs, 50 + 100, which leaves a balance of 0 and a next price
    // of 150.
    BombShop s(5, 150);
    s.w.Frames(1);
    EXPECT_EQ(s.gm->bombPrice, 50);
    s.scene->buyBomb();
    s.scene->buyBomb();
    EXPECT_EQ(s.bombs(), 2);
    EXPECT_EQ(s.gm->coins, 0);
    EXPECT_EQ(s.gm->bombPrice, 150);
    EXPECT_TRUE(s.gm->playerBoughtBomb);
    EXPECT_EQ(s.w.prefs().GetInt("boughtBomb", 0), 1);
    // The second bomb costs 100, so a sink of 50 coins is recorded once, not twice.
    EXPECT_EQ(s.w.analytics->Count("resource:sink:coins:50:consumable:Purchase:Bomb"), 1);
    EXPECT_TRUE(s.w.analyticsSecond->Has("bomb{with_rv=0,coins=100}"));
    // Child 1 is bomb number 2, hence the factor 2 in the expected height of 0.86.
    Vector3 second = s.spawn->transform().GetChild(1)->localPosition();
    EXPECT_NEAR(second.y, 2 * 0.33f + 0.2f, 1e-5f);
}

// The coins paid for a bomb reach the disk with the bomb: a game killed a moment after the purchase
// starts again with the lower balance and the bomb bought.
TEST(MainScene, ABombBoughtWithCoinsSurvivesAKill)
{
    // The child process buys the bomb, sends its store's folder through this pipe and then waits
    // to be killed. The parent opens the same folder afterwards and sees only what had reached the
    // disk.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Flushed before the fork, as text still in the stdio buffers would be copied into the child
    // and could be printed twice.
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        BombShop s(6, 120);
        s.w.Frames(1);
        s.scene->buyBomb();
        std::string folder = s.w.folder.path() + "\n";
        // The folder outlives this process: its owner is killed before it can remove it.
        if (write(fds[1], folder.data(), folder.size()) != ssize_t(folder.size())) _exit(2);
        // The child must never return from here: leaving the scope would run destructors, and an
        // orderly shutdown could save what the purchase itself had not. The loop is needed because
        // pause returns after a handled signal.
        for (;;) pause();
    }
    // The parent gives up its own write end, so that a child that dies early ends the read with
    // end-of-file instead of leaving the parent to wait for the timeout.
    close(fds[1]);
    std::string folder;
    char c = 0;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 60000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') folder += c;
    // SIGKILL cannot be caught, so no handler or destructor in the child gets a chance to write
    // anything more.
    kill(child, SIGKILL);
    int status = 0;
    // Waiting for the child first makes sure that it is gone before its store is opened.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(fds[0]);
    // The newline ends the report, so finding it as the last character read proves that the path
    // arrived whole and that the purchase was over.
    ASSERT_EQ(c, '\n') << "the buyer did not report its folder";
    ASSERT_TRUE(WIFSIGNALED(status));
    {
        PlayerPrefs prefs(folder);
        // 120 coins less the first price of 50.
        EXPECT_EQ(prefs.GetInt("coins", -1), 70);
        EXPECT_EQ(prefs.GetInt("boughtBomb", 0), 1);
    }
    std::filesystem::remove_all(folder);
}

// The play HUD's bomb button, from the level scene's screens: shown once play starts, its touch
// reaches the scene's bomb sale, and its faces follow the price.
TEST(MainScene, ThePlayHudsBombButtonSellsBombs)
{
    BombShop s(6, 120);
    s.PlaceScreens();
    s.gm->SetState(State::Start);
    s.w.Frames(2);
    EXPECT_FALSE(s.Shown("MainUI/PlaySwitch/PlayHUD/BombButton"));
    s.gm->SetState(State::Playing);
    s.w.Frames(2);
    ASSERT_TRUE(s.Shown("MainUI/PlaySwitch/PlayHUD/BombButton"));
    EXPECT_EQ(s.TextAt("MainUI/PlaySwitch/PlayHUD/BombButton/CoinButton/Price"), "50");
    auto* button = s.Find("MainUI/PlaySwitch/PlayHUD/BombButton")->GetComponent<SimpleButton>();
    ASSERT_NE(button, nullptr);
    // The event is invoked directly, so this covers the link from the button to the sale but not
    // the hit test of a touch.
    button->onMouseDown.Invoke();
    s.w.Frames(2);
    EXPECT_EQ(s.bombs(), 1);
    EXPECT_EQ(s.gm->coins, 70);
    EXPECT_EQ(s.TextAt("MainUI/PlaySwitch/PlayHUD/BombButton/CoinButton/Price"), "100");
    EXPECT_FALSE(s.Shown("MainUI/PlaySwitch/PlayHUD/BombButton/Arrow")) << "the hint goes once a bomb is bought";
    EXPECT_TRUE(s.Shown("MainUI/PlaySwitch/PlayHUD/BombButton/RVButton")) << "70 coins do not pay 100: a video";
}

TEST(MainScene, ThirtyThreeItemsAtTheSpawnPointAreTheLimit)
{
    // Enough coins for all forty presses, so the stop at 33 comes from the item limit and not from
    // the balance.
    BombShop s(6, 1000000);
    s.w.Frames(1);
    for (int i = 0; i < 40; ++i) s.scene->buyBomb();
    EXPECT_EQ(s.bombs(), 33);
    // Child 24 is bomb number 25, the first one whose place has z at 0.5.
    EXPECT_NEAR(s.spawn->transform().GetChild(24)->localPosition().z, 0.5f, 1e-6f);
}

TEST(MainScene, ABombVideoGivesOneBombAndADoubleCoinsVideoGivesNone)
{
    // With no coins a press asks for a video instead of selling. The reward report alone hands
    // over nothing; the bomb comes with the close that follows it.
    BombShop s(6, 0);
    s.w.Frames(1);
    s.scene->buyBomb();
    EXPECT_EQ(s.gm->lastRewarded, "BuyBomb");
    EXPECT_TRUE(s.w.analyticsSecond->Has("bomb{with_rv=1,coins=0}"));
    s.gm->OnRewardedReward.Invoke();
    EXPECT_EQ(s.bombs(), 0) << "given when the video closes";
    s.gm->OnRewardedClosed.Invoke();
    EXPECT_EQ(s.bombs(), 1);
    EXPECT_TRUE(s.gm->RewardedWatchedOnTitle);
    // A video for the win screen's doubling afterwards pays no bomb.
    s.gm->lastRewarded = "DoubleCoins";
    // The sale hears the same two events for every placement, so it has to ignore reports that
    // belong to another one.
    s.gm->OnRewardedReward.Invoke();
    s.gm->OnRewardedClosed.Invoke();
    EXPECT_EQ(s.bombs(), 1);
    // Closed without a reward: nothing, and the next press asks again.
    s.scene->buyBomb();
    s.gm->OnRewardedClosed.Invoke();
    EXPECT_EQ(s.bombs(), 1);
    EXPECT_FALSE(s.scene->bombVideo.showing());
    EXPECT_EQ(s.gm->coins, 0);
}

TEST(MainScene, TheChestScreenFollowsAWinWithThreeKeys)
{
    // Two and three keys lie on either side of the condition. The chest must still be absent 1.65
    // s after the win and present by 1.75 s.
    for (int keys : {2, 3}) {
        SCOPED_TRACE(keys);
        ScreensWorld s;
        GameObject* chest = s.w.world->CreateObject("ChestScreen");
        s.w.world->Sub<TemplateLibrary>().AddObject("test/chest", *chest);
        auto* scene = s.w.world->CreateObject("MainScene")->AddComponent<MainScene>();
        scene->ChestScreenPrefab = chest;
        s.PlaceScreens();
        s.w.Frames(2);
        s.gm->keys = keys;
        s.gm->SetState(State::Win);
        s.w.Seconds(1.65f);
        // Counts only live root objects, leaving out those already marked for destruction. The
        // zero expected below also needs the registered template itself to stay out of the scene's
        // roots.
        auto copies = [&] {
            int n = 0;
            for (GameObject* r : s.w.world->activeScene().rootObjects())
                if (r->name == "ChestScreen" && !r->destroyPending()) ++n;
            return n;
        };
        EXPECT_EQ(copies(), 0);
        s.w.Seconds(0.1f);
        EXPECT_EQ(copies(), keys > 2 ? 1 : 0);
        EXPECT_EQ(s.Shown("MainUI/WinSwitch/WinScreen"), keys <= 2) << "the chest hides the win screen";
    }
}

TEST(MainScene, InterstitialBeforeTheWinOnlyFromItsLevel)
{
    ScreensWorld s(1);
    s.gm->intBeforeWin = true;
    // ScreensWorld switches adverts off. They are on here so that the minimum level is what holds
    // the interstitial back.
    s.gm->showAds = true;
    s.gm->interstitialMinLevel = 2;
    s.w.world->CreateObject("MainScene")->AddComponent<MainScene>();
    s.w.Frames(2);
    LogCapture log;
    s.gm->SetState(State::Win);
    // The first message shows that the step before the win was reached, the second one's absence
    // that no interstitial was called for.
    EXPECT_TRUE(log.Contains("IntBeforeWin"));
    EXPECT_FALSE(log.Contains("CallShowInter"));
}

TEST(MainScene, TheFirstStartIsMarkedEvenWithoutAGift)
{
    ScreensWorld s;
    s.gm->newUserReward = 0;
    // The key must be missing at the start, or the check at the end would pass without the scene
    // having written it.
    ASSERT_FALSE(s.w.prefs().HasKey("first"));
    s.w.world->CreateObject("MainScene")->AddComponent<MainScene>();
    s.w.Frames(2);
    EXPECT_EQ(s.w.prefs().GetInt("first", 0), 1);
}

// Two levels through the real level scene: tap to start, the enemies die their own death, the win
// screen pays, the next-level button is tapped, and the store keeps the progress.
TEST(MainScene, TwoLevelsEndToEnd)
{
    CoreWorld w;
    ASSERT_TRUE(w.world->LoadSceneNow("Main"));
    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    gm->showAds = false;
    // Levels whose enemies the test can kill; the shipped order is the level-play content's.
    LevelGroup* group = w.AddGroup("E2E", 6);
    gm->Levels = group->levels;
    LogCapture log;
    int64_t frame = 0;
    // The tap is queued for the coming frame, so frames have to run before its effect can be
    // checked.
    auto tapAt = [&](Vector2 at) {
        w.input->Tap(w.world->time.frameCount + 1, at);
        w.Frames(2);
        ++frame;
    };
    for (int played = 0; played < 2; ++played) {
        SCOPED_TRACE(played);
        w.Frames(3);
        ASSERT_EQ(gm->currentState(), State::Start);
        ASSERT_TRUE(gm->level);
        tapAt({360, 640});
        ASSERT_EQ(gm->currentState(), State::Playing);
        // The win has to follow from the enemies' deaths; the test never sets the state itself.
        for (TestEnemy* e : EnemiesOf(*gm->level)) e->Die();
        w.Frames(2);
        ASSERT_EQ(gm->currentState(), State::Win);
        w.Seconds(1.0f);
        GameObject* next = w.world->Find("NextLevelButton");
        ASSERT_NE(next, nullptr);
        Camera* ui = Camera::ui(*w.world);
        ASSERT_NE(ui, nullptr);
        // The button's world position goes through the UI camera to give the screen point, so the
        // tap takes the same path as a player's finger.
        Vector3 p = ui->WorldToScreenPoint(next->transform().position());
        // Read before the tap, so that exactly one scene load can be charged to it.
        int64_t loads = w.world->sceneLoadCount();
        tapAt({p.x, p.y});
        EXPECT_TRUE(log.Contains("Touched NextLevelButton"));
        w.Seconds(0.5f);
        EXPECT_EQ(w.world->sceneLoadCount(), loads + 1);
    }
    EXPECT_EQ(gm->levelIndex, 2);
    EXPECT_EQ(w.prefs().GetInt("levelIndex", -1), 2);
    // Two wins at 50 coins each, read from the store and not from the manager.
    EXPECT_EQ(w.prefs().GetInt("coins", -1), 100);
    w.Frames(3);
    EXPECT_EQ(gm->currentState(), State::Start);
    (void)frame;
}

} // namespace
} // namespace gh::game::test
