// The scripted player of `--autoplay` goes from level to level the way a player does: it starts each
// level with a tap free of buttons and moves on by pressing the win screen's own button.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/tools/PlayBot.h"
#include "support/TempFolder.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

TEST(Autoplay, WinsAndPressesOnToTheNextLevel)
{
    gh::test::TempFolder folder;
    WorldOptions options;
    options.dataDir = folder.path();
    World world(options);
    LogCapture log;
    ASSERT_TRUE(world.LoadSceneNow("Main"));
    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    PlayBot thrower(world);
    for (int frame = 0; frame < 60 * 60 && gm->levelIndex < 2; ++frame) {
        thrower.BeforeFrame();
        world.Frame(1.0f / 60.0f);
    }
    EXPECT_GE(gm->levelIndex, 2) << "two levels won within a minute of play";
    EXPECT_GE(log.Count("[BOT] PRESS NextLevelButton"), 1) << "the win screen's button leads on";
    EXPECT_FALSE(gm->fakeClicking) << "levels start with a real tap";
}

} // namespace
} // namespace gh::game::test
