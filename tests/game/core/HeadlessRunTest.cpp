// A whole round through the shipped "Main" scene and the real preferences file: start, win, save, and
// a restart of the game that reads the advanced level index back.
#include "game/ui/LaunchOptions.h"
#include "tests/game/core/CoreTestWorld.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

TEST(HeadlessRun, WinSavesAndTheNextStartResumesFromTheStore)
{
    CoreWorld w;
    {
        LogCapture log;
        // The core under test comes with the scene itself, so its fields are the shipped ones and
        // not values prepared by the test.
        ASSERT_TRUE(w.world->LoadSceneNow("Main"));
        GameManager* gm = GameManager::Instance.get();
        ASSERT_NE(gm, nullptr);
        w.Frames(1);
        EXPECT_TRUE(log.Contains("GAMEMANAGER START"));
        EXPECT_EQ(gm->getText("level"), "Level") << "the text table came with the core";
        EXPECT_EQ(gm->getText("play_level"), "Play level {LEVEL}");
        ASSERT_EQ(gm->levelIndex, 0);
        ASSERT_NE(gm->LevelForIndex(0), nullptr);

        // A level with two known enemies stands in for the scene's own, so the round can be won by
        // calling Die on each.
        w.AddLevelTemplate("round", 2);
        gm->level = Instantiate(*w.world->Sub<TemplateLibrary>().Get("round")->GetComponent<Level>());
        gm->SetState(State::Start);
        w.TapNextFrame();
        w.Frames(1);
        ASSERT_EQ(gm->currentState(), State::Playing);
        for (TestEnemy* e : EnemiesOf(*gm->level)) e->Die();
        w.Frames(1);
        EXPECT_EQ(gm->currentState(), State::Win);
        EXPECT_TRUE(log.Contains("[GAMEMANAGER] SAVED"));
        EXPECT_TRUE(std::filesystem::exists(w.folder / "prefs.json"));

        gm->StartNextLevel();
        w.Seconds(0.5f);
        // The first load and the reload by StartNextLevel make two. The core keeps its address
        // across the second.
        EXPECT_EQ(w.world->sceneLoadCount(), 2);
        EXPECT_EQ(GameManager::Instance.get(), gm) << "the core outlives the reload";
        EXPECT_EQ(gm->levelIndex, 1);
    }
    w.Open(); // the game is started again on the same persistent folder
    ASSERT_TRUE(w.world->LoadSceneNow("Main"));
    GameManager* again = GameManager::Instance.get();
    ASSERT_NE(again, nullptr);
    // Nothing was handed over in memory: the index 1 and the 50 coins of the win reward can only
    // have come from the preferences file.
    EXPECT_EQ(again->levelIndex, 1);
    EXPECT_EQ(again->coins, 50);
    EXPECT_EQ(w.prefs().GetString("levelGroup"), "LevelGroupA");
}

TEST(HeadlessRun, LevelFromTheCommandLineStartsThere)
{
    CoreWorld w;
    // Set before the scene loads, because the index is checked right after loading, before any
    // frame has run.
    w.world->Sub<LaunchOptions>().level = 6;
    ASSERT_TRUE(w.world->LoadSceneNow("Main"));
    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->levelIndex, 6);
    // The level object appears only once some frames have passed, unlike the index.
    w.Seconds(0.1f);
    ASSERT_NE(gm->level.get(), nullptr);
    EXPECT_EQ(gm->level->LevelName, gm->LevelForIndex(6)->LevelName) << "the scene plays the level of that index";
}

} // namespace
} // namespace gh::game::test
