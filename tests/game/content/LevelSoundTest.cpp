// Every level of both level orders has an ambient loop through its theme, and the level scene plays it.
#include "engine/audio/AudioSource.h"
#include "game/core/LevelGroup.h"
#include "game/core/LevelTheme.h"
#include "game/screens/level/MainScene.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Loads the level scene once in a headless world, checks the loop of each level in the two groups
// straight from the group lists, then compares what the scene's own source plays with the theme of
// the level now placed.
TEST(LevelSound, EveryLevelHasAnAmbientLoopAndTheLevelScenePlaysIt)
{
    CoreWorld w;
    ASSERT_TRUE(w.world->LoadSceneNow("Main"));
    w.Frames(2);
    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    // Has to stop the test when null: the next line and the fallback in the loop below both
    // dereference it.
    ASSERT_TRUE(gm->defaultTheme);
    EXPECT_TRUE(gm->defaultTheme->AmbientSound) << "the default theme has a loop";
    int levels = 0;
    for (LevelGroup* group : {gm->LevelGroupA.get(), gm->LevelGroupB.get()}) {
        ASSERT_NE(group, nullptr);
        for (const Ref<Level>& level : group->levels) {
            ASSERT_TRUE(level);
            ++levels;
            // A level with no theme of its own is judged by the default one.
            const LevelTheme* theme = level->theme ? level->theme.get() : gm->defaultTheme.get();
            EXPECT_TRUE(theme->AmbientSound) << level->gameObject().name << " has no ambient loop";
        }
    }
    // Two empty groups would otherwise pass without one level checked.
    EXPECT_GT(levels, 0);

    auto* scene = w.world->FindObjectOfType<MainScene>();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->AmbientLoopSource) << "the level scene has a source for the loop";
    AudioSource& src = *scene->AmbientLoopSource;
    // No fallback here: the placed level must carry a theme itself, even where the loop above
    // accepted the default.
    ASSERT_TRUE(gm->level && gm->level->theme);
    EXPECT_EQ(src.clip.get(), gm->level->theme->AmbientSound.get());
    EXPECT_TRUE(src.isPlaying());
    EXPECT_TRUE(src.loop);
}

} // namespace
} // namespace gh::game::test
