// The scripted player of `--autoplay` goes from level to level the way a player does: it starts each
// level with a tap free of buttons and moves on by pressing the screens' own buttons, also through the
// base, where it builds the first visit's free tower, since the way back shows only then.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/tools/PlayBot.h"
#include "support/TempFolder.h"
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

    BotRun()
    {
        WorldOptions options;
        options.dataDir = folder.path();
        world = std::make_unique<World>(options);
        EXPECT_TRUE(world->LoadSceneNow("Main"));
        gm = GameManager::Instance.get();
        EXPECT_NE(gm, nullptr);
        bot = std::make_unique<PlayBot>(*world);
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

} // namespace
} // namespace gh::game::test
