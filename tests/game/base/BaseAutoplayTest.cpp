// The playing bot passes through the base on its own: it builds the first visit's free tower, since
// the way back shows only then, and leaves by the base's own button.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/tools/PlayBot.h"
#include "support/TempFolder.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

TEST(BaseAutoplay, BuildsTheFreeTowerAndLeavesByTheButton)
{
    gh::test::TempFolder folder;
    WorldOptions options;
    options.dataDir = folder.path();
    World world(options);
    LogCapture log;
    ASSERT_TRUE(world.LoadSceneNow("Main"));
    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    world.Frame(1.0f / 60.0f);
    gm->showAds = false;
    gm->OpenBase();
    PlayBot thrower(world);
    bool reachedBase = false;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        thrower.BeforeFrame();
        world.Frame(1.0f / 60.0f);
        if (world.activeScene().name() == "Base") reachedBase = true;
        if (reachedBase && world.activeScene().name() == "Main") break;
    }
    EXPECT_TRUE(reachedBase);
    EXPECT_EQ(world.activeScene().name(), "Main") << "back in the levels within 20 s";
    EXPECT_EQ(world.Sub<PlayerPrefs>().GetInt("b_Tower", -1), 2) << "the free tower was built on the way";
    EXPECT_GE(log.Count("[BOT] PRESS ContinueButton"), 1) << "the base's own button leads on";
}

} // namespace
} // namespace gh::game::test
