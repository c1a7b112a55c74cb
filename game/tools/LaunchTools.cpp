#include "game/tools/LaunchTools.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/PageQueries.h"
#include "engine/platform/Settings.h"
#include "game/tools/AutoPlayer.h"
#include "game/tools/BotButtons.h"
#include "game/tools/DifficultyReport.h"
#include "game/tools/CaptureTools.h"
#include "game/tools/InputReplay.h"
#include "game/tools/LevelTestCases.h"
#include "game/tools/ToolOutput.h"

namespace gh::game {
namespace {

bool StartReplay(World& world, const RunOptions& options, std::string& error)
{
    // Kept across scene loads: the whole run is recorded or played back from its first frame.
    GameObject* holder = world.CreateObject("InputReplay");
    world.DontDestroyOnLoad(*holder);
    auto* replay = holder->AddComponent<InputReplay>();
    replay->active = true;
    replay->mode = options.replay.empty() ? InputReplay::Mode::Record : InputReplay::Mode::PlayBack;
    replay->FilePath = options.replay.empty() ? options.record : options.replay;
    replay->driveEngine = true;
    if (options.replay.empty()) return true;
    // A recording asked for on the command line is checked before the run starts, so a broken one stops
    // it with the reason instead of the run going on without the input.
    std::vector<InputSequence> lines;
    if (!ReadRecording(options.replay, replay->AxisList.size(), lines, error)) {
        error = "--replay: " + error;
        return false;
    }
    return true;
}

void StartPictures(World& world, const RunOptions& options)
{
    State state = State::Start;
    if (!options.shotsState.empty()) ParseShotState(options.shotsState, state);
    auto quit = [&world](int) { world.Quit(); };
    if (!options.shotsLevels.empty()) {
        auto* tool = world.CreateObject("LevelScreenShotGenerator")->AddComponent<LevelScreenShotGenerator>();
        tool->startLevel = options.shotsFrom;
        tool->endLevel = options.shotsTo;
        tool->folder = options.shotsLevels;
        tool->shotState = state;
        tool->plainLevels = true;
        tool->onFinished = quit;
    }
    if (!options.shotsLanguages.empty()) {
        auto* tool = world.CreateObject("LocalizationScreenShotGenerator")->AddComponent<LocalizationScreenShotGenerator>();
        tool->level = options.level >= 0 ? options.level : 0;
        tool->folder = options.shotsLanguages;
        tool->shotState = state;
        tool->plainLevels = true;
        tool->onFinished = quit;
        tool->ShowLanguageCode();
    }
    if (!options.captureFrames.empty()) {
        GameObject* holder = world.CreateObject("SimpleRecorder");
        world.DontDestroyOnLoad(*holder);
        holder->AddComponent<SimpleRecorder>()->folder = options.captureFrames;
    }
}

void StartLevelChecks(World& world, const RunOptions& options, int& exitCode)
{
    // The nine checks over both level lists; the run ends with the report.
    auto* checks = world.CreateObject("AutoTesting")->AddComponent<LevelTestCases>();
    checks->continueAfterFailure = true;
    checks->groups = {"LevelGroupA", "LevelGroupB"};
    std::string report = FileIO::Join(world.options().dataDir, "autotest-report.json");
    checks->onFinished = [&world, &exitCode, checks, report](bool allPassed) {
        std::string error;
        if (!FileIO::WriteAtomic(report, checks->ReportJson(), error)) Log::Error("autotest: the report cannot be written: " + error);
        int passed = 0;
        for (const auto& r : checks->results) passed += r.passed == int(checks->testsToPass.size());
        ProgressLine("autotest: " + std::to_string(passed) + " of " + std::to_string(checks->results.size()) +
                     " levels passed; report: " + report);
        exitCode = allPassed ? 0 : 1;
        world.Quit();
    };
    checks->StartGameAndRun();
}

} // namespace

void ApplyToolSettings(Settings& settings, const RunOptions& options)
{
    // Recorded input replays anywhere only when the run meets the same screens: the advert consent
    // question and adverts that wait for their close button, with or without a window.
    if (options.recordsInput()) {
        settings.Set("adAskConsentHeadless", true, "recording");
        settings.Set("adAutoCloseHeadless", false, "recording");
    }
    // Pictures of the levels themselves: the consent question would cover the first one.
    if (options.takesPictures()) settings.Set("adAskConsent", false, "screenshots");
}

bool StartTools(World& world, const RunOptions& options, int& exitCode, std::string& error)
{
    // Where a finger would press: "button" a named or wired button (FindButton), "wayon" the button
    // that leads on from the screen shown (FindWayOn); "x y" in screen pixels from the bottom left,
    // empty when none shows.
    auto where = [](bool found, const WayOn& way) {
        return found ? std::to_string(way.at.x) + " " + std::to_string(way.at.y) : std::string();
    };
    SetPageQuery("button", [&world, where](const std::string& what) {
        WayOn way;
        return where(FindButton(world, what, way), way);
    });
    SetPageQuery("wayon", [&world, where](const std::string&) {
        WayOn way;
        return where(FindWayOn(world, way), way);
    });
    if (options.recordsInput() && !StartReplay(world, options, error)) return false;
    for (const std::string& dir : {options.shotsLevels, options.shotsLanguages, options.captureFrames})
        if (!dir.empty() && !FileIO::CreateFolder(dir, error)) return false;
    StartPictures(world, options);
    if (options.autotest) StartLevelChecks(world, options, exitCode);
    if (!options.difficulty.empty()) {
        auto* report = world.CreateObject("DifficultyReport")->AddComponent<DifficultyReport>();
        report->folder = options.difficulty;
        report->onFinished = [&world, &exitCode](bool ok) {
            exitCode = ok ? 0 : 1;
            world.Quit();
        };
    }
    if (options.autoplay || options.bot) {
        auto& player = world.Sub<AutoPlayer>();
        player.reportLevels = options.bot;
        // A bot run that gave up stuck ends with a failure.
        player.onFinished = [&exitCode](int code) { exitCode = code; };
        if (!options.shots.empty()) {
            if (!FileIO::CreateFolder(options.shots, error)) Log::Warning(error);
            player.shotsDir = options.shots;
        }
    }
    return true;
}

} // namespace gh::game
