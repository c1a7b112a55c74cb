// The scripted player of `--autoplay` goes from level to level the way a player does: it starts each
// level with a tap free of buttons and moves on by pressing the screens' own buttons, also through the
// chests, which it opens before their way on, and the base, where it builds the first visit's free
// tower, since the way back shows only then. `--bot` goes on past the order's end to one basket
// challenge run and its summary.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/rewards/ChestScreen.h"
#include "game/tools/AutoPlayer.h"
#include "game/tools/PlayBot.h"
#include "support/TempFolder.h"
#include <functional>
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// The game from its level scene in a fresh data folder, played by the bot frame by frame.
struct BotRun {
    gh::test::TempFolder folder;
    std::unique_ptr<World> world;
    LogCapture log;
    GameManager* gm = nullptr;
    std::unique_ptr<PlayBot> bot;

    // `save` writes the progress the game starts from.
    explicit BotRun(const std::function<void(PlayerPrefs&)>& save = {}, bool withBot = true)
    {
        WorldOptions options;
        options.dataDir = folder.path();
        world = std::make_unique<World>(options);
        if (save) {
            save(world->Sub<PlayerPrefs>());
            world->Sub<PlayerPrefs>().Save();
        }
        EXPECT_TRUE(world->LoadSceneNow("Main"));
        gm = GameManager::Instance.get();
        EXPECT_NE(gm, nullptr);
        if (withBot) bot = std::make_unique<PlayBot>(*world);
    }
    ~BotRun()
    {
        bot.reset();
        world.reset();
    }
    void Frame()
    {
        bot->BeforeFrame();
        world->Frame(1.0f / 60.0f);
    }
    std::string scene() const { return world->activeScene().name(); }
};

TEST(Autoplay, WinsAndPressesOnToTheNextLevel)
{
    BotRun run;
    ASSERT_NE(run.gm, nullptr);
    for (int frame = 0; frame < 60 * 60 && run.gm->levelIndex < 2; ++frame) run.Frame();
    EXPECT_GE(run.gm->levelIndex, 2) << "two levels won within a minute of play";
    EXPECT_GE(run.log.Count("[BOT] PRESS NextLevelButton"), 1) << "the win screen's button leads on";
    EXPECT_FALSE(run.gm->fakeClicking) << "levels start with a real tap";
}

TEST(Autoplay, BuildsTheBasesFreeTowerAndLeavesByTheButton)
{
    BotRun run;
    ASSERT_NE(run.gm, nullptr);
    run.world->Frame(1.0f / 60.0f);
    run.gm->showAds = false;
    run.gm->OpenBase();
    bool reachedBase = false;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        run.Frame();
        if (run.scene() == "Base") reachedBase = true;
        if (reachedBase && run.scene() == "Main") break;
    }
    EXPECT_TRUE(reachedBase);
    EXPECT_EQ(run.scene(), "Main") << "back in the levels within 20 s";
    EXPECT_EQ(run.world->Sub<PlayerPrefs>().GetInt("b_Tower", -1), 2) << "the free tower was built on the way";
    EXPECT_GE(run.log.Count("[BOT] PRESS ContinueButton"), 1) << "the base's own button leads on";
}

TEST(Autoplay, OpensTheChestsBeforeTakingTheChestScreensWayOn)
{
    BotRun run;
    ASSERT_NE(run.gm, nullptr);
    run.gm->keys = 3;
    bool chestSeen = false;
    for (int frame = 0; frame < 60 * 60 && run.gm->levelIndex < 2; ++frame) {
        run.Frame();
        chestSeen = chestSeen || run.world->FindObjectOfType<ChestScreen>();
    }
    EXPECT_TRUE(chestSeen) << "three keys at the win opened the chest";
    EXPECT_EQ(run.log.Count("[BOT] PRESS Chest"), 3) << "one chest a key";
    EXPECT_EQ(run.log.Count("[BOT] PRESS NoThanks"), 1) << "then the chest screen's way on";
    EXPECT_EQ(run.gm->keys, 0);
    EXPECT_GE(run.gm->levelIndex, 2) << "and on through the next level";
}

TEST(Autoplay, PastTheLastLevelTheBotPlaysABasketChallengeRunAndEnds)
{
    BotRun run([](PlayerPrefs& p) { p.SetInt("levelIndex", 51); }, false);
    ASSERT_NE(run.gm, nullptr);
    auto& player = run.world->Sub<AutoPlayer>();
    player.reportLevels = true;
    for (int frame = 0; frame < 60 * 240 && !run.world->quitRequested(); ++frame) run.world->Frame(1.0f / 60.0f);
    EXPECT_TRUE(run.world->quitRequested()) << "the run ends by itself";
    EXPECT_EQ(player.exitCode, 0);
    EXPECT_GE(player.challengeScore, 0) << "a challenge run was played";
    EXPECT_GE(run.log.Count("[BOT] PRESS ChallengeButton"), 1) << "the start screen's challenge button led there";
    EXPECT_EQ(run.log.Count("[BOT] level order done"), 1);
}

TEST(Autoplay, ARunThatLeadsNowhereIsReportedStuck)
{
    BotRun run({}, false);
    ASSERT_NE(run.gm, nullptr);
    auto& player = run.world->Sub<AutoPlayer>();
    player.reportLevels = true;
    player.stuckSeconds = 5;
    // A bot that never takes a way on stays on the first win screen.
    player.bot().goOn = false;
    for (int frame = 0; frame < 60 * 20 && !run.world->quitRequested(); ++frame) run.world->Frame(1.0f / 60.0f);
    EXPECT_TRUE(run.world->quitRequested());
    EXPECT_EQ(player.exitCode, 1);
    EXPECT_EQ(run.log.Count("[BOT] stuck"), 1);
}

} // namespace
} // namespace gh::game::test
