// The automated level checks: play through the levels of the level list, start each with a fake
// click, kill its enemies directly, and check nine things on the way (enemies loaded, the title's
// level number, the states Start, Playing and Win, the player alive, the kill counts), writing a
// coloured log onto a text panel. Run from the developer menu, or for a whole list by `--autotest`,
// which prints a line per level, writes a JSON report and ends the program.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include <functional>
#include <string>
#include <vector>

namespace gh {
class TextRenderer;
}

namespace gh::game {

class Level;
class SimpleButton;

class LevelTestCases : public Component {
public:
    bool FAKE_CLICKING = false;
    bool stopOnException = true;
    bool showDebugLogs = false;
    Ref<TextRenderer> _debugLogText;
    // The runner's on-screen switches for the two settings above (none when run from code).
    Ref<SimpleButton> stopOnExceptionToggle;
    Ref<SimpleButton> showDebugLogsToggle;
    static inline Ref<LevelTestCases> _instance;
    static LevelTestCases* Instance() { return _instance.get(); }
    bool _running = false;
    bool _errorOccured = false;

    // A check: a routine that leaves its verdict in `checkPassed`.
    struct Test {
        const char* name;
        Routine (LevelTestCases::*run)();
    };
    std::vector<Test> testsToPass;

    // For the command line: go on with the next level after a failed one (and the next level list
    // after the last level of this one), then report.
    bool continueAfterFailure = false;
    std::vector<std::string> groups; // level lists to run one after another; empty: the current one
    std::function<void(bool allPassed)> onFinished;

    struct LevelResult {
        std::string group;
        int index = 0;
        std::string name;
        int passed = 0;
        float seconds = 0;
        std::vector<std::string> failures;
    };
    std::vector<LevelResult> results;
    bool finished = false;
    bool allPassed() const;
    // The report: what ran and what failed, as JSON.
    std::string ReportJson() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

    void RunTests();
    // The developer menu's way in: start the game, wait a second, run.
    void StartGameAndRun();
    void LogText(const std::string& text, bool linebreak, const std::string& color);
    void ClearLog();
    // Reads the on-screen switches into the two settings (their buttons call it when touched).
    void syncToggles();
    // The panel shows the last lines of the log; the whole log stays in logText().
    static constexpr int kPanelLines = 14;
    const std::string& logText() const { return log_; }

    // How long the kill loop waits for what a level's spawners and later waves bring, from their
    // delays, rates and counts and the level's recount times.
    static float SpawnWaitSeconds(const Level& level);
    static constexpr float kSpawnWaitSpare = 3.0f;
    // Between two kill rounds of a level with spawners or later waves.
    static constexpr float kKillRoundSeconds = 0.25f;

    // The nine checks, in order.
    Routine AssertEnemiesAreLoading();
    Routine AssertLevelIdIsCorrect();
    Routine AssertGameStateIsStart();
    Routine AssertGameStateIsPlaying();
    Routine AssertPlayerIsAlive();
    Routine AssertEnemiesAreAlive();
    Routine AssertEnemiesAreDead();
    // Takes the level's shots at the player out of the air while the kill loop waits on spawners.
    void StopShots();
    Routine AssertGameStateIsWin();
    Routine NoEnemyShouldBeAlive();

private:
    Routine Run();
    Routine StartThenRun();
    void Fail(const std::string& expected, const std::string& got);
    void OnLogMessage(int level, const std::string& text);
    bool checkPassed = false;
    std::string log_;
    std::vector<std::string> failures_;
    int logListener_ = 0;
    bool relaying_ = false;
};

} // namespace gh::game
