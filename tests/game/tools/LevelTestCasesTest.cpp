// The automated level checks pass on a good level of the shipped scene and fail, each with its own
// check and message, on a level broken in one way.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/GameManager.h"
#include "game/play/LevelContracts.h"
#include "game/screens/level/StartScreen.h"
#include "game/tools/LevelTestCases.h"
#include "support/TempFolder.h"
#include <functional>
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// One way to break a level, with the check that must notice it and the message it must give. In a
// failed run these are joined as "check: message".
struct Case {
    const char* name;
    std::function<void(World&, GameManager&)> breakIt; // applied a second into the level
    const char* failingCheck;                           // "" for a good level
    const char* message;
};

TEST(LevelTestCases, NineChecksPassOnAGoodLevelAndCatchABrokenOne)
{
    // Each broken case changes a single thing, so the first failure can be tied to it. The title
    // case expects LEVEL 1 because only the first level is kept.
    const Case cases[] = {
        {"good level", [](World&, GameManager&) {}, "", ""},
        {"title shows another number",
         [](World& w, GameManager&) {
             if (StartScreen* s = w.FindObjectOfType<StartScreen>(true); s && s->levelText) s->levelText->text = "LEVEL 7";
         },
         "AssertLevelIdIsCorrect", "expected LEVEL 1, got LEVEL 7"},
        {"playing before the tap", [](World&, GameManager& gm) { gm.SetState(State::Playing); }, "AssertGameStateIsStart",
         "expected Start, got Playing"},
        {"player dead",
         [](World&, GameManager& gm) {
             // If the player is not a PlayerLife, nothing is broken, and the case then fails below
             // because all checks pass.
             if (auto* life = dynamic_cast<PlayerLife*>(gm.player.get())) life->isDead = true;
         },
         "AssertPlayerIsAlive", "expected False, got True"},
    };
    for (const Case& c : cases) {
        // Each case has its own data folder and world, so a level broken in one case cannot reach
        // the next.
        gh::test::TempFolder folder;
        WorldOptions options;
        options.dataDir = folder.path();
        World world(options);
        ASSERT_TRUE(world.LoadSceneNow("Main"));
        GameManager* gm = GameManager::Instance.get();
        ASSERT_NE(gm, nullptr);
        // With one level left the run gives exactly one result, which is what the size check below
        // relies on.
        gm->Levels.resize(1); // one level to check
        auto* checks = world.CreateObject("AutoTesting")->AddComponent<LevelTestCases>();
        checks->RunTests();
        // The run is started first and the level is broken 60 frames, or one second, later; the
        // checks must read their values after that to notice.
        for (int f = 0; f < 60; ++f) world.Frame(1.0f / 60.0f);
        c.breakIt(world, *gm);
        // At most 1200 frames, or 20 s of game time, so a run that never finishes fails the
        // assertion instead of hanging.
        for (int f = 0; f < 60 * 20 && !checks->finished; ++f) world.Frame(1.0f / 60.0f);
        ASSERT_TRUE(checks->finished) << c.name;
        ASSERT_EQ(checks->results.size(), 1u) << c.name;
        const auto& r = checks->results[0];
        if (!*c.failingCheck) {
            EXPECT_EQ(r.passed, 9) << c.name;
            EXPECT_TRUE(checks->allPassed()) << c.name;
            EXPECT_NE(checks->logText().find("<color=green>Tests passed: 9/9</color>"), std::string::npos);
            continue;
        }
        EXPECT_FALSE(checks->allPassed()) << c.name;
        ASSERT_FALSE(r.failures.empty()) << c.name;
        // Only the first failure is compared; a broken value may trip later checks too.
        EXPECT_EQ(r.failures[0], std::string(c.failingCheck) + ": " + c.message) << c.name;
        EXPECT_NE(checks->logText().find("A test failed, stop."), std::string::npos) << c.name;
    }
}

} // namespace
} // namespace gh::game::test
