/*
 * Plays through the game's level lists unattended and puts a fixed series of checks to each level,
 * then reports the result. A coroutine drives it: it waits for the game core, starts the game and,
 * level by level, awaits the checks in order, each leaving its verdict in checkPassed and its
 * reasons in failures_. The order matters, since the checks themselves press to start play and
 * kill the enemies, and later ones rely on what that did. Engine log messages arrive through a
 * listener, feed the on-screen log and can stop the run between steps through _errorOccured.
 */
#include "game/tools/LevelTestCases.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/GameManager.h"
#include "game/play/Bullet.h"
#include "game/play/Enemy.h"
#include "game/play/Hazards.h"
#include "game/core/Level.h"
#include "game/core/LevelContracts.h"
#include "game/core/LevelGroup.h"
#include "game/play/EnemySpawner.h"
#include "game/play/EnemyVariants.h"
#include "game/screens/level/StartScreen.h"
#include "game/tools/ToolOutput.h"
#include "game/ui/SimpleButton.h"
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace gh::game {

GH_REFLECT(LevelTestCases)
{
    t.Field("stopOnException", &LevelTestCases::stopOnException);
    t.Field("showDebugLogs", &LevelTestCases::showDebugLogs);
    t.Field("stopOnExceptionToggle", &LevelTestCases::stopOnExceptionToggle);
    t.Field("showDebugLogsToggle", &LevelTestCases::showDebugLogsToggle);
    t.Method("syncToggles", &LevelTestCases::syncToggles);
}

namespace {

// A value outside the listed states yields "?", so a failure message can still be built.
const char* Name(State s)
{
    switch (s) {
    case State::Start: return "Start";
    case State::Playing: return "Playing";
    case State::Continue: return "Continue";
    case State::Fail: return "Fail";
    case State::Win: return "Win";
    case State::Menu: return "Menu";
    }
    return "?";
}

// Null until a game core exists, so callers test the result before using it.
GameManager* Core() { return GameManager::Instance.get(); }

// CountedSpawner is not itself used as a component here, so the cast crosses over to the Component
// side of the same object. A spawner that is no component counts as inactive.
bool Active(const CountedSpawner& s)
{
    auto* c = dynamic_cast<const Component*>(&s);
    return c && c->isActiveAndEnabled();
}

} // namespace

// Upper bound, in seconds, on how long a level may take to bring out its enemies;
// AssertEnemiesAreDead gives up after it. It is meant to be generous: an active spawner's delay
// can count both in longestActiveDelay and in streams.
float LevelTestCases::SpawnWaitSeconds(const Level& level)
{
    // The level's own first recount, then one recount and opening per later wave; the streams may run
    // one after another (a spawner in a later wave starts when it opens), each its delay plus a rate
    // per enemy, with a spare interval for a spawn postponed by the alive limit.
    float longestActiveDelay = 0;
    float streams = 0;
    // Inactive spawners are included because those of later waves only become active when their
    // wave opens.
    for (CountedSpawner* s : level.gameObject().GetComponentsInChildren<CountedSpawner>(true)) {
        if (Active(*s)) longestActiveDelay = std::max(longestActiveDelay, s->startDelay);
        float rate = 0;
        if (auto* spawner = dynamic_cast<EnemySpawner*>(s)) rate = spawner->spawnRate;
        // The extra interval is the + 1: a spawner with startDelay 2, spawnRate 1.5 and count 4
        // adds 2 + 1.5 * 5 = 9.5 seconds. Negative delays, rates and counts are taken as 0, and a
        // spawner that is not an EnemySpawner adds its delay alone.
        streams += std::max(0.0f, s->startDelay) + std::max(0.0f, rate) * float(std::max(0, s->count) + 1);
    }
    float waves = float(level.extraSegments.size()) * (Level::kRecountInterval + Level::kSegmentOpenDelay);
    return Level::kFirstRecountDelay + longestActiveDelay + waves + streams + kSpawnWaitSpare;
}

// Keeps a single instance alive across scene loads, which the run needs because it moves from
// level to level. A second instance destroys itself and returns before it registers a log
// listener.
void LevelTestCases::Awake()
{
    if (_instance && _instance.get() != this) {
        world().Destroy(this);
        return;
    }
    _instance = this;
    world().DontDestroyOnLoad(gameObject());
    logListener_ = Log::AddListener([this](LogLevel level, std::string_view text) { OnLogMessage(int(level), std::string(text)); });
}

void LevelTestCases::OnEnable() { ClearLog(); }

// The listener captures this, so it must not outlive the component. Setting logListener_ to 0
// marks it as removed, and OnDestroy then does not remove it twice.
void LevelTestCases::OnDisable()
{
    ClearLog();
    if (logListener_) Log::RemoveListener(logListener_);
    logListener_ = 0;
}

void LevelTestCases::OnDestroy()
{
    if (logListener_) Log::RemoveListener(logListener_);
    logListener_ = 0;
    // Only the registered instance clears the pointer; a duplicate that Awake turned away must
    // leave the first one in place.
    if (_instance.get() == this) _instance = nullptr;
    // The hook that Run installs captures this and would dangle in the game core after the
    // component is gone.
    if (GameManager* gm = Core()) gm->fakeClicking = nullptr;
}

// Copies the two settings into their toggles, the opposite direction to syncToggles, and fills the
// list of checks.
void LevelTestCases::Start()
{
    for (auto [toggle, on] : {std::pair{stopOnExceptionToggle.get(), stopOnException}, std::pair{showDebugLogsToggle.get(), showDebugLogs}})
        if (toggle) {
            toggle->isSelected = on;
            toggle->UpdateState();
        }
    // Run awaits these in this order, and they depend on it: the start state must be checked
    // before AssertGameStateIsPlaying presses, the untouched kill count before
    // AssertEnemiesAreDead kills, and the win after that.
    testsToPass = {
        {"AssertEnemiesAreLoading", &LevelTestCases::AssertEnemiesAreLoading},
        {"AssertLevelIdIsCorrect", &LevelTestCases::AssertLevelIdIsCorrect},
        {"AssertGameStateIsStart", &LevelTestCases::AssertGameStateIsStart},
        {"AssertGameStateIsPlaying", &LevelTestCases::AssertGameStateIsPlaying},
        {"AssertPlayerIsAlive", &LevelTestCases::AssertPlayerIsAlive},
        {"AssertEnemiesAreAlive", &LevelTestCases::AssertEnemiesAreAlive},
        {"AssertEnemiesAreDead", &LevelTestCases::AssertEnemiesAreDead},
        {"AssertGameStateIsWin", &LevelTestCases::AssertGameStateIsWin},
        {"NoEnemyShouldBeAlive", &LevelTestCases::NoEnemyShouldBeAlive},
    };
}

// ---- the log ------------------------------------------------------------------------------------

void LevelTestCases::LogText(const std::string& text, bool linebreak, const std::string& color)
{
    // Looked up on each call because a scene load can replace the panel. When none is found, the
    // last known renderer is used if it still exists; otherwise the text is only kept in log_.
    if (GameObject* panel = world().Find("DebugLoggingText"))
        if (auto* t = panel->GetComponent<TextRenderer>()) _debugLogText = t;
    log_ += (linebreak ? "\n<color=" : "<color=") + color + ">" + text + "</color>";
    if (!_debugLogText) return;
    // Tags never span lines, so the last lines are whole tagged texts.
    size_t from = log_.size();
    // Walks back from the end until kPanelLines line breaks are passed or the text begins. With a
    // limit of 2, "\nA\nB\nC" stops at the break before B, and the step below skips that break,
    // leaving "B\nC".
    for (int lines = 0; from > 0 && lines < kPanelLines;)
        if (log_[--from] == '\n') ++lines;
    if (from < log_.size() && log_[from] == '\n') ++from;
    _debugLogText->text = log_.substr(from);
}

// Reads the settings back from the toggles; a missing toggle leaves its setting unchanged.
void LevelTestCases::syncToggles()
{
    if (stopOnExceptionToggle) stopOnException = stopOnExceptionToggle->isSelected;
    if (showDebugLogsToggle) showDebugLogs = showDebugLogsToggle->isSelected;
}

void LevelTestCases::ClearLog()
{
    log_.clear();
    if (_debugLogText) _debugLogText->text.clear();
}

void LevelTestCases::OnLogMessage(int level, const std::string& text)
{
    // A message logged while LogText is at work would come back here through the listener, so it
    // is dropped instead of recursing.
    if (relaying_) return;
    relaying_ = true;
    if (level == int(LogLevel::Error)) {
        LogText(text, true, "red");
        // Only raises a flag: Run looks at it after its waits, so a level whose checks are under
        // way is still finished and recorded. Errors before the run starts are shown but stop
        // nothing.
        if (stopOnException && _running) _errorOccured = true;
    } else if (showDebugLogs) {
        LogText(text, true, "white");
    }
    relaying_ = false;
}

// Writes the mismatch to the on-screen log and to failures_, from which Run builds the report. It
// leaves checkPassed to the caller, and since LogText bypasses the engine log, a failed check does
// not trip stopOnException.
void LevelTestCases::Fail(const std::string& expected, const std::string& got)
{
    LogText("Expected: " + expected, true, "red");
    LogText("Got: " + got, true, "red");
    failures_.push_back("expected " + expected + ", got " + got);
}

// ---- the checks ---------------------------------------------------------------------------------

Routine LevelTestCases::AssertEnemiesAreLoading()
{
    LogText("TEST: Enemies count should be higher than 0...", true, "yellow");
    GameManager* gm = Core();
    checkPassed = false;
    if (gm && gm->level) {
        // One enemy or one active spawner with a count above 0 is enough; without a level,
        // checkPassed stays false.
        for (CountedEnemy* e : gm->level->gameObject().GetComponentsInChildren<CountedEnemy>())
            if (dynamic_cast<Component*>(e)) checkPassed = true;
        // A spawner with enemies to make counts as their coming, as it does for the win.
        for (CountedSpawner* s : gm->level->gameObject().GetComponentsInChildren<CountedSpawner>())
            if (Active(*s) && s->count > 0) checkPassed = true;
    }
    if (!checkPassed) failures_.push_back("no enemy in the level");
    co_return;
}

Routine LevelTestCases::AssertLevelIdIsCorrect()
{
    LogText("TEST: Level id should be the one indicated in title...", true, "yellow");
    GameManager* gm = Core();
    checkPassed = false;
    // The start screen's big level title.
    TextRenderer* title = nullptr;
    if (GameObject* o = world().Find("TxtLevelBig")) title = o->GetComponent<TextRenderer>();
    // Falls back to the start screen's own reference when no object of that name carries a text
    // renderer.
    if (!title)
        if (StartScreen* start = world().FindObjectOfType<StartScreen>(true)) title = start->levelText.get();
    if (!title || !gm) {
        LogText("Could not find TxtLevelBig object", true, "red");
        failures_.push_back("no level title");
        co_return;
    }
    std::string wanted = LevelTitle(gm->levelIndex);
    checkPassed = title->text == wanted;
    if (!checkPassed) Fail(wanted, title->text);
}

Routine LevelTestCases::AssertGameStateIsStart()
{
    LogText("TEST: Current game state should be start...", true, "yellow");
    // Without a game core the state reads as Menu, which none of the checks expects, so the check
    // fails rather than reaching through a null pointer.
    State s = Core() ? Core()->currentState() : State::Menu;
    checkPassed = s == State::Start;
    if (!checkPassed) Fail("Start", Name(s));
    co_return;
}

Routine LevelTestCases::AssertGameStateIsPlaying()
{
    LogText("TEST: Current game state should be playing...", true, "yellow");
    // The game core reads this flag through the fakeClicking hook set in Run. It is held for 0.1
    // seconds as a press and then released, so that it does not carry over into later checks.
    FAKE_CLICKING = true;
    co_await Wait(0.1f);
    FAKE_CLICKING = false;
    State s = Core() ? Core()->currentState() : State::Menu;
    checkPassed = s == State::Playing;
    if (!checkPassed) Fail("Playing", Name(s));
}

Routine LevelTestCases::AssertPlayerIsAlive()
{
    LogText("TEST: Player should be alive...", true, "yellow");
    GameManager* gm = Core();
    auto* life = gm ? dynamic_cast<PlayerLife*>(gm->player.get()) : nullptr;
    // A missing player counts as dead. The failure text is about this flag, hence "expected False,
    // got True".
    bool dead = !life || life->isDead;
    checkPassed = !dead;
    if (!checkPassed) Fail("False", TrueFalse(dead));
    co_return;
}

Routine LevelTestCases::AssertEnemiesAreAlive()
{
    LogText("TEST: Every enemy should be alive...", true, "yellow");
    GameManager* gm = Core();
    // Without a level the count is -1, which can't pass for zero kills.
    int killed = gm && gm->level ? gm->level->killedEnemies : -1;
    checkPassed = killed == 0;
    if (!checkPassed) Fail("0", std::to_string(killed));
    co_return;
}

void LevelTestCases::StopShots()
{
    // The checks play no hand: what a player would catch (the level's bullets and blades on their way
    // to the player) is taken out of the air, so a turret firing while the spawners are awaited does not
    // end the level before its books can be checked.
    for (Bullet* b : world().FindObjectsOfType<Bullet>())
        if (!b->isHit) world().Destroy(b->gameObject());
    for (Dangerous* d : world().FindObjectsOfType<Dangerous>()) d->isHit = true;
}

// Kills the level's enemies in rounds and passes when the kill count equals the level's total.
Routine LevelTestCases::AssertEnemiesAreDead()
{
    LogText("TEST: Every enemy should be dead...", true, "yellow");
    co_await Wait(0.5f);
    GameManager* gm = Core();
    checkPassed = false;
    if (!gm || !gm->level) {
        Fail("a level", "none");
        co_return;
    }
    Level* level = gm->level.get();
    bool hasMultiSegments = !level->extraSegments.empty();
    // An active spawner calls for repeated rounds just as later waves do. With neither, a single
    // round of kills decides the check.
    for (CountedSpawner* s : level->gameObject().GetComponentsInChildren<CountedSpawner>())
        if (Active(*s)) hasMultiSegments = true;
    // Spawners and later waves bring more: kill what comes until the books close or the time their
    // delays and counts allow has run out.
    const float giveUpAt = time().time + SpawnWaitSeconds(*level);
    for (;;) {
        // The level is read again from the game core after each wait, since it may have gone in
        // the meantime; the check then ends as failed.
        if (!gm->level) break;
        for (Enemy* e : gm->level->gameObject().GetComponentsInChildren<Enemy>())
            if (e->isAlive) e->die();
        for (SpecialEnemy* e : gm->level->gameObject().GetComponentsInChildren<SpecialEnemy>())
            if (e->isAlive) e->Die();
        StopShots();
        // Tested after the kills, so at least one round takes place even when the time allowed is
        // already over.
        if (!hasMultiSegments || gm->level->killedEnemies >= gm->level->totalEnemies || time().time > giveUpAt) break;
        co_await Wait(kKillRoundSeconds);
    }
    if (!gm->level) co_return;
    checkPassed = gm->level->totalEnemies == gm->level->killedEnemies;
    if (!checkPassed) Fail(std::to_string(gm->level->totalEnemies), std::to_string(gm->level->killedEnemies));
}

Routine LevelTestCases::AssertGameStateIsWin()
{
    co_await Wait(0.1f);
    LogText("TEST: Current game state should be win...", true, "yellow");
    State s = Core() ? Core()->currentState() : State::Menu;
    checkPassed = s == State::Win;
    if (!checkPassed) Fail("Win", Name(s));
}

Routine LevelTestCases::NoEnemyShouldBeAlive()
{
    LogText("TEST: No enemy should be alive at the last count...", true, "yellow");
    GameManager* gm = Core();
    // The count made before the last kills tells nothing: wait for the level's next one.
    if (gm && gm->level && gm->level->nextExtraCountTime != -1) {
        // Waits until the scheduled time changes, the sign that the count was made, but no longer
        // than a second past it. With due at 12.0, the loop ends on a change or once the time is
        // beyond 13.0. The value -1 means there is no count to wait for.
        const float due = gm->level->nextExtraCountTime;
        while (gm->level && gm->level->nextExtraCountTime == due && time().time <= due + 1.0f) co_await NextFrame();
    }
    int alive = gm && gm->level ? gm->level->aliveEnemiesLastCount : -1;
    checkPassed = alive == 0;
    if (!checkPassed) Fail("0", std::to_string(alive));
    co_return;
}

// ---- the run ------------------------------------------------------------------------------------

void LevelTestCases::StartGameAndRun() { StartCoroutine(StartThenRun()); }

// Waits at most 3600 frames, a minute at 60 frames a second. If no core has come by then, RunTests
// still goes ahead, so that Run can report the failure through onFinished.
Routine LevelTestCases::StartThenRun()
{
    // From a cold start the game core comes with the first level scene, after the start-up scenes.
    for (int frames = 0; !Core() && frames < 60 * 60; ++frames) co_await NextFrame();
    if (GameManager* gm = Core()) gm->StartGame();
    co_await Wait(1.0f);
    RunTests();
}

void LevelTestCases::RunTests()
{
    // Nothing in the run resets _running, so a second call does nothing, even after the run has
    // ended.
    if (_running) return;
    _running = true;
    StartCoroutine(Run());
}

// Plays each level list in turn, records one LevelResult per checked level and calls onFinished at
// the end, also when the run was stopped early.
Routine LevelTestCases::Run()
{
    GameManager* gm = Core();
    if (!gm) {
        Log::Error("automated checks: there is no game core to check");
        finished = true;
        if (onFinished) onFinished(false);
        co_return;
    }
    gm->showAds = false;
    gm->fakeClicking = [this] { return FAKE_CLICKING; };
    // The checks play levels one after another: the base scene is not on their way.
    gm->BaseEnabled = false;
    // With no groups given, a single empty name stands for the game core's present list, played
    // from its present level index.
    std::vector<std::string> lists = groups.empty() ? std::vector<std::string>{""} : groups;
    for (size_t g = 0; g < lists.size() && !_errorOccured; ++g) {
        std::string group = lists[g];
        if (!group.empty()) {
            // Any name other than "LevelGroupB" selects group A. A group that isn't set gives an
            // empty list, which adds no results.
            const Ref<LevelGroup>& chosen = group == "LevelGroupB" ? gm->LevelGroupB : gm->LevelGroupA;
            gm->Levels = chosen ? chosen->levels : std::vector<Ref<Level>>{};
            gm->levelIndex = 0;
            // From the second list on, the scene still holds the last level of the list before, so
            // it is loaded again with the index back at 0.
            if (g > 0) {
                gm->SetState(State::Start);
                gm->TransitionAndLoadScene("Main");
                co_await Wait(1.0f);
            }
        }
        while (gm->levelIndex < int32_t(gm->Levels.size()) && !_errorOccured) {
            ClearLog();
            failures_.clear();
            // Kept as a copy because winning moves gm->levelIndex on while the checks run; the
            // result must name the level that was checked.
            int index = gm->levelIndex;
            LogText("Level " + std::to_string(index + 1) + " tests...", true, "yellow");
            float started = time().time;
            co_await Wait(3.5f);
            if (_errorOccured) {
                LogText("An error occurred, stop.", true, "yellow");
                break;
            }
            LevelResult r;
            r.group = group.empty() ? "current" : group;
            r.index = index;
            r.name = gm->level ? gm->level->LevelName : std::string();
            for (const Test& test : testsToPass) {
                // Cleared before each check so that one that ends early can't inherit the verdict
                // of the check before it.
                checkPassed = false;
                co_await (this->*test.run)();
                if (checkPassed) {
                    // No line break here: the verdict lands behind the check's own title line.
                    // FAILED takes a new line, as the reasons may stand in between.
                    LogText("PASSED", false, "green");
                    ++r.passed;
                } else {
                    LogText("FAILED", true, "red");
                    for (std::string& f : failures_) r.failures.push_back(std::string(test.name) + ": " + f);
                    failures_.clear();
                }
            }
            bool all = r.passed == int(testsToPass.size());
            LogText("Tests passed: " + std::to_string(r.passed) + "/" + std::to_string(testsToPass.size()), true, all ? "green" : "red");
            r.seconds = time().time - started;
            char line[320];
            // A long level name is cut to fit the buffer in this progress line only; the result
            // keeps it in full.
            std::snprintf(line, sizeof line, "autotest: %s level %d of %zu \"%s\": %s (%d/%zu) in %.1f s", r.group.c_str(), index + 1,
                          gm->Levels.size(), r.name.c_str(), all ? "passed" : "FAILED", r.passed, testsToPass.size(), double(r.seconds));
            ProgressLine(line);
            for (const std::string& f : r.failures) ProgressLine("  " + f);
            results.push_back(r);
            if (!all) {
                if (!continueAfterFailure) {
                    // Reuses the error flag, so the loop over the lists ends as well and allPassed
                    // returns false.
                    _errorOccured = true;
                    LogText("A test failed, stop.", true, "yellow");
                    break;
                }
                // A level that was not won did not move the level index on.
                if (gm->levelIndex == index) gm->levelIndex = index + 1;
            }
            co_await Wait(1.0f);
            if (_errorOccured) {
                LogText("An error occurred, stop.", true, "yellow");
                break;
            }
            // StartNextLevel must not be called past the end: after the third of three levels the
            // index is 3, and the outer loop goes on to the next list.
            if (gm->levelIndex >= int32_t(gm->Levels.size())) break;
            gm->StartNextLevel();
            co_await Wait(1.0f);
        }
    }
    // Set before the callback, so a handler already sees the run as finished.
    finished = true;
    if (onFinished) onFinished(allPassed());
}

// A run without any results does not pass, so empty level lists can't be reported as a success.
bool LevelTestCases::allPassed() const
{
    if (_errorOccured && !continueAfterFailure) return false;
    if (results.empty()) return false;
    for (const LevelResult& r : results)
        if (r.passed != int(testsToPass.size())) return false;
    return true;
}

// The ordered JSON type keeps the keys in the order written here. Level numbers start at 1, and
// "passed" is a yes or no for the whole run but a number of checks for each level.
std::string LevelTestCases::ReportJson() const
{
    nlohmann::ordered_json j;
    j["checks"] = testsToPass.size();
    j["passed"] = allPassed();
    j["levels"] = nlohmann::ordered_json::array();
    for (const LevelResult& r : results)
        j["levels"].push_back({{"group", r.group}, {"level", r.index + 1}, {"name", r.name}, {"passed", r.passed},
                               {"seconds", r.seconds}, {"failures", r.failures}});
    return j.dump(2) + "\n";
}

} // namespace gh::game
