// The automated level checks pass on a good level of the shipped scene and fail, each with its own
// check and message, on a level broken in one way; a level whose enemies all come from spawners is
// waited for and won, and one whose spawners never deliver is caught.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Libraries.h"
#include "engine/reflect/Templates.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/GameManager.h"
#include "game/play/Enemy.h"
#include "game/play/EnemySpawner.h"
#include "game/core/Level.h"
#include "game/core/LevelContracts.h"
#include "game/core/LevelGroup.h"
#include "game/screens/level/StartScreen.h"
#include "game/tools/LevelTestCases.h"
#include "support/TempFolder.h"
#include <functional>
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// One row of the table below: breakIt damages a running level in a single way, and the row then
// names the check that has to fail first because of it. An empty failingCheck sends the row to the
// all-passed branch, where message is not read.
struct CheckCase {
    const char* name;
    std::function<void(World&, GameManager&)> breakIt;
    const char* failingCheck; // "" for a good level
    const char* message;      // the start of the first failure's text
    const char* breakAfter = nullptr; // applied once this heading is in the test log; else a second in
};

// The pointer is not owning, and the breakers use it without a null check, so it may be called
// only once a level is in place.
Level* CheckedLevel(GameManager& gm) { return gm.level.get(); }

// Loads the scene in a world of its own and starts the checks on one level. The world is declared
// after the folder so that it is destroyed first, while its data folder still exists. If setup
// stops early, gm and checks are both null, so a test has to assert gm before it calls Frames.
struct CheckRun {
    gh::test::TempFolder folder;
    std::unique_ptr<World> world;
    GameManager* gm = nullptr;
    LevelTestCases* checks = nullptr;

    // The shipped level scene with one level to check: the first of the list, or `choose`'s pick.
    explicit CheckRun(const std::function<Ref<Level>(GameManager&)>& choose = {})
    {
        WorldOptions options;
        options.dataDir = folder.path();
        world = std::make_unique<World>(options);
        if (!world->LoadSceneNow("Main")) return;
        gm = GameManager::Instance.get();
        if (!gm) return;
        if (choose) {
            Ref<Level> chosen = choose(*gm);
            if (!chosen) {
                // ASSERT macros cannot be used in a constructor, so a null gm is how the test
                // learns that no level matched.
                gm = nullptr;
                return;
            }
            // With one level in the list the run gives one result, which the tests assert before
            // they read results[0].
            gm->Levels = {chosen};
            // The scene placed the list's first level already: play the chosen one instead.
            gm->level = nullptr;
            gm->TransitionAndLoadScene("Main");
            // One simulated second lets the scene change finish before the checks are attached.
            for (int f = 0; f < 60; ++f) world->Frame(1.0f / 60.0f);
        } else {
            gm->Levels.resize(1);
        }
        checks = world->CreateObject("AutoTesting")->AddComponent<LevelTestCases>();
        // This only starts the run; the checks move on as Frames steps the world, which leaves the
        // test time to break something in between.
        checks->RunTests();
    }

    // Steps at a fixed 1/60 s, so Frames(60 * 30) allows 30 simulated seconds. It stops as soon as
    // the checks finish, which makes n a limit and not a duration. Returning does not mean they
    // finished; callers assert that themselves.
    void Frames(int n)
    {
        for (int f = 0; f < n && !checks->finished; ++f) world->Frame(1.0f / 60.0f);
    }
};

// Compares only the start of the first failure, so a row can leave out a number it cannot know:
// "expected 99, got " matches whatever count follows. A failed ASSERT in here leaves this helper,
// not the test that called it.
void ExpectFirstFailedCheck(const LevelTestCases& checks, const char* check, const char* message, const char* name)
{
    EXPECT_FALSE(checks.allPassed()) << name;
    ASSERT_EQ(checks.results.size(), 1u) << name;
    const auto& failures = checks.results[0].failures;
    ASSERT_FALSE(failures.empty()) << name;
    const std::string wanted = std::string(check) + ": " + message;
    EXPECT_EQ(failures[0].substr(0, wanted.size()), wanted) << name << ": " << failures[0];
    EXPECT_NE(checks.logText().find("A test failed, stop."), std::string::npos) << name;
}

// A shipped level of one wave with two enemies or more and no spawner: one death does not win it.
Ref<Level> PlainLevelOfSeveral(GameManager& gm)
{
    // Without the group the loop runs over an empty list, and the function returns null.
    for (const Ref<Level>& level : gm.LevelGroupA ? gm.LevelGroupA->levels : std::vector<Ref<Level>>{}) {
        if (!level || !level->extraSegments.empty()) continue;
        GameObject& root = level->gameObject();
        if (root.GetComponentsInChildren<Enemy>(true).size() >= 2 && root.GetComponentsInChildren<CountedSpawner>(true).empty())
            return level;
    }
    return nullptr;
}

// Every row gets a fresh CheckRun, so the damage of one cannot reach the next. The good level
// comes first and shows that the chosen level passes when nothing is touched; a later failure is
// then due to breakIt.
TEST(LevelTestCases, NineChecksPassOnAGoodLevelAndEachCatchesItsBrokenOne)
{
    const CheckCase cases[] = {
        {"good level", [](World&, GameManager&) {}, "", ""},
        {"no enemy and no spawner",
         [](World& w, GameManager& gm) {
             // CountedEnemy gives no way to its object here, so the cast goes across to Component.
             // Spawners have to go as well, because a level that has only spawners still passes
             // the loading check.
             for (CountedEnemy* e : CheckedLevel(gm)->gameObject().GetComponentsInChildren<CountedEnemy>(true))
                 if (auto* c = dynamic_cast<Component*>(e)) w.Destroy(c->gameObject());
             for (CountedSpawner* s : CheckedLevel(gm)->gameObject().GetComponentsInChildren<CountedSpawner>(true))
                 if (auto* c = dynamic_cast<Component*>(s)) w.Destroy(c->gameObject());
         },
         "AssertEnemiesAreLoading", "no enemy in the level"},
        {"title shows another number",
         [](World& w, GameManager&) {
             // If the screen or its text were missing, nothing would be broken and the row would
             // fail for want of a failed check.
             if (StartScreen* s = w.FindObjectOfType<StartScreen>(true); s && s->levelText) s->levelText->text = "LEVEL 7";
         },
         "AssertLevelIdIsCorrect", "expected LEVEL 1, got LEVEL 7"},
        {"playing before the tap", [](World&, GameManager& gm) { gm.SetState(State::Playing); }, "AssertGameStateIsStart",
         "expected Start, got Playing"},
        {"the tap does not start play", [](World&, GameManager& gm) { gm.SetEnabled(false); }, "AssertGameStateIsPlaying",
         "expected Playing, got Start"},
        {"player dead",
         [](World&, GameManager& gm) {
             // Setting the field by itself plays no death, so the check has to notice the flag.
             if (auto* life = dynamic_cast<PlayerLife*>(gm.player.get())) life->isDead = true;
         },
         "AssertPlayerIsAlive", "expected False, got True"},
        {"an enemy dies before play",
         [](World&, GameManager& gm) { CheckedLevel(gm)->gameObject().GetComponentInChildren<Enemy>()->die(); },
         "AssertEnemiesAreAlive", "expected 0, got 1"},
        {"the books hold an enemy that is not there", [](World&, GameManager& gm) { CheckedLevel(gm)->totalEnemies = 99; },
         "AssertEnemiesAreDead", "expected 99, got "},
        {"the game core never sees the last kill", [](World&, GameManager& gm) { gm.SetEnabled(false); }, "AssertGameStateIsWin",
         "expected Win, got Playing", "TEST: Every enemy should be dead..."},
        {"an enemy outside the books walks in after the win",
         [](World& w, GameManager& gm) {
             // The enemy is added only when the last count is announced, after the win has been
             // checked, so just that final count can see it. The ASSERT leaves the lambda only.
             GameObject* enemy = w.Sub<TemplateLibrary>().Get("templates/enemies/enemy_melee");
             ASSERT_NE(enemy, nullptr);
             Instantiate(*enemy, Vector3(0, 0, 6), kIdentityRotation, &CheckedLevel(gm)->transform());
         },
         "NoEnemyShouldBeAlive", "expected 0, got 1", "TEST: No enemy should be alive at the last count..."},
    };
    for (const CheckCase& c : cases) {
        CheckRun run(PlainLevelOfSeveral);
        ASSERT_NE(run.gm, nullptr) << c.name;
        if (c.breakAfter) {
            // One frame at a time, so that the break lands right after the heading appears, within
            // 20 seconds at most. The moment decides the result: SetEnabled(false) after one
            // second leaves the game at Start, but held back until the enemies should be dead it
            // leaves the game at Playing and fails the win check.
            for (int f = 0; f < 60 * 20 && run.checks->logText().find(c.breakAfter) == std::string::npos; ++f) run.Frames(1);
            ASSERT_NE(run.checks->logText().find(c.breakAfter), std::string::npos) << c.name;
        } else {
            // After one second the first checks have not been made yet; a later break would miss
            // the ones on loading, title and start state.
            run.Frames(60);
        }
        c.breakIt(*run.world, *run.gm);
        run.Frames(60 * 30);
        ASSERT_TRUE(run.checks->finished) << c.name;
        ASSERT_EQ(run.checks->results.size(), 1u) << c.name;
        // The good level ends here, since the helper below demands a failure.
        if (!*c.failingCheck) {
            EXPECT_EQ(run.checks->results[0].passed, 9) << c.name;
            EXPECT_TRUE(run.checks->allPassed()) << c.name;
            EXPECT_NE(run.checks->logText().find("<color=green>Tests passed: 9/9</color>"), std::string::npos);
            continue;
        }
        ExpectFirstFailedCheck(*run.checks, c.failingCheck, c.message, c.name);
    }
}

// A shipped level that opens with spawners only: nothing stands at the start.
Ref<Level> SpawnerOnlyLevel(GameManager& gm)
{
    // Searches the first group, then the second, and skips a group or level that is null.
    for (const Ref<LevelGroup>& group : {gm.LevelGroupA, gm.LevelGroupB})
        for (const Ref<Level>& level : group ? group->levels : std::vector<Ref<Level>>{}) {
            if (!level) continue;
            GameObject& root = level->gameObject();
            // Asks for EnemySpawner and not just any CountedSpawner, because the test below sets
            // maxAliveEnemies on the spawners it finds.
            if (root.GetComponentsInChildren<CountedEnemy>(true).empty() && !root.GetComponentsInChildren<EnemySpawner>(true).empty())
                return level;
        }
    return nullptr;
}

// Each half has its own scope, so the first world is gone before the second is built; both reach
// their game manager through the same static Instance.
TEST(LevelTestCases, SpawnedEnemiesAreWaitedForAndASpawnerThatNeverDeliversIsCaught)
{
    {
        CheckRun run(SpawnerOnlyLevel);
        ASSERT_NE(run.gm, nullptr) << "the shipped lists hold a level of spawners only";
        run.Frames(60 * 120);
        ASSERT_TRUE(run.checks->finished);
        EXPECT_TRUE(run.checks->allPassed()) << (run.checks->results.empty() || run.checks->results[0].failures.empty()
                                                     ? std::string()
                                                     : run.checks->results[0].failures[0]);
        ASSERT_EQ(run.checks->results.size(), 1u);
        // The level began with no enemy, so a total above zero shows that the spawners added
        // theirs to the count.
        EXPECT_GT(run.gm->level ? run.gm->level->totalEnemies : 0, 0);
    }
    {
        CheckRun run(SpawnerOnlyLevel);
        ASSERT_NE(run.gm, nullptr);
        // An alive limit below zero postpones every spawn for ever.
        for (EnemySpawner* s : run.gm->level->gameObject().GetComponentsInChildren<EnemySpawner>(true)) s->maxAliveEnemies = -1;
        // Read before the run, to be compared with the measured time: with a limit of 40 the run
        // has to end in under 50 seconds. The 200 seconds below are only an outer bound.
        const float limit = LevelTestCases::SpawnWaitSeconds(*run.gm->level);
        run.Frames(60 * 200);
        ASSERT_TRUE(run.checks->finished);
        ExpectFirstFailedCheck(*run.checks, "AssertEnemiesAreDead", "expected ", "a spawner that never delivers");
        EXPECT_LT(run.checks->results[0].seconds, limit + 10) << "the wait ends when the spawners' time is up";
    }
}

} // namespace
} // namespace gh::game::test
