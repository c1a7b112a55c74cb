// The top-level loop. Headless runs step a fixed frame length as fast as they can; windowed runs pump
// the window's events, draw, present and pace frames to the target frame rate.
#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/Files.h"
#include "game/core/LaunchOptions.h"
#include "engine/platform/LogFile.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Window.h"
#include "engine/platform/CrashReporter.h"
#include "engine/reflect/ContentCheck.h"
#include "engine/render/FrameMeter.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/WindowRenderer.h"
#include "game/core/BuildOrder.h"
#include "game/core/Version.h"
#include "game/services/PlatformSdks.h"
#include "game/tools/AutoPlayer.h"
#include "game/ui/LanguageHelper.h"
#include "game/tools/CaptureTools.h"
#include "game/ui/UiKit.h"
#include "engine/render/text/TextRenderer.h"
#include "game/tools/InputReplay.h"
#include "game/tools/LevelTestCases.h"
#include "game/tools/ToolOutput.h"
#include "engine/core/GameObject.h"
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace gh::app {
namespace {

// Frames run before a screenshot when no --frames is given: long enough for a scene to settle.
constexpr int kScreenshotFrames = 30;

bool TakeScreenshot(World& world, const std::string& path)
{
    std::string error;
    if (!world.Sub<GraphicsDevice>().CaptureScreenshot(path, 1, error)) {
        Log::Error("screenshot failed: " + error);
        return false;
    }
    Log::Info("screenshot written to " + path);
    return true;
}

} // namespace

int Run(const Options& options)
{
    WorldOptions wo;
    wo.headless = options.headless;
    wo.seed = options.seed;
    wo.dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::string error;
    // The terminal shows what needs a look; the whole log goes to the data folder.
    Log::SetEchoLevel(options.verbose ? LogLevel::Info : LogLevel::Warning);
    // Held for the whole run: a second game on the same folder would overwrite this one's progress.
    FolderLock dataLock;
    if (!FileIO::CreateFolder(wo.dataDir, error)) {
        Log::Warning(error + "; progress will not be saved");
    } else if (!dataLock.Acquire(wo.dataDir, error)) {
        if (dataLock.heldElsewhere()) {
            Log::Error(error + "; close it first, or give this one its own folder with --data-dir");
            return 1;
        }
        Log::Warning(error + "; running without the lock");
    }
    LogFile logFile;
    if (!logFile.Open(wo.dataDir + "/logs", error)) Log::Warning(error + "; the log goes to the terminal only");

    if (options.headless && !options.screenshot.empty()) {
        Log::Error("--screenshot needs a window (run without --headless; SDL_VIDEODRIVER=offscreen works with no display)");
        return 2;
    }
    // The window outlives the world: the world's renderer holds GL objects of the window's context.
    std::unique_ptr<Window> window;
    if (!options.headless) {
        WindowConfig wc;
        wc.title = "Gravhand";
        wc.width = options.width;
        wc.height = options.height;
        wc.vsync = !options.noPacing;
        wc.fitDisplay = !options.sizeGiven;
        window = Window::Open(wc, error);
        if (!window) {
            Log::Error(error + " (use --headless to run without a window)");
            return 1;
        }
    }
    World world(wo);
    if (window && !AttachRenderer(*window, world, error)) {
        Log::Error("cannot start the renderer: " + error);
        return 1;
    }

    // A broken file of the install is a broken game: refuse to start, naming the file and the place.
    // Files in the data folder are the player's and never stop it; their loaders set them aside.
    if (auto problems = CheckContentFiles(world.contentDir()); !problems.empty()) {
        for (const std::string& p : problems) Log::Error("broken content: " + p);
        return 1;
    }
    // Broken settings mean a broken install: refuse to start rather than run with half of them.
    Settings& settings = world.Sub<Settings>();
    if (!settings.ok()) return 1;
    if (!options.ads.empty() && !settings.Set("adProviderMode", options.ads, "command line")) return 2;
    // Recorded input replays anywhere only when the run meets the same screens: the advert consent
    // question and adverts that wait for their close button, with or without a window.
    if (!options.record.empty() || !options.replay.empty()) {
        settings.Set("adAskConsentHeadless", true, "recording");
        settings.Set("adAutoCloseHeadless", false, "recording");
    }

    const bool shots = !options.shotsLevels.empty() || !options.shotsLanguages.empty();
    // Pictures of the levels themselves: the consent question would cover the first one.
    if (shots) settings.Set("adAskConsent", false, "screenshots");

    game::LaunchOptions& launch = world.Sub<game::LaunchOptions>();
    launch.headless = options.headless;
    launch.frames = options.frames;
    launch.seed = options.seed;
    launch.scene = options.scene;
    launch.level = options.level;
    launch.lang = options.lang;
    launch.deviceLanguage = game::LanguageHelper::Get2LetterISOCodeFromSystemLanguage();
    launch.ads = options.ads;
    launch.screenshot = options.screenshot;
    launch.width = options.width;
    launch.height = options.height;

    // A fatal signal from here on leaves a report for the next start.
    if (!CrashReporter::Install(wo.dataDir, std::to_string(game::kVersionNumber))) Log::Warning("crash reports are off for this run");
    // The store-review prompt and leaderboard are there whichever scene the run starts with.
    world.Sub<game::PlatformSdks>();

    std::string first = options.scene;
    if (first.empty()) {
        const auto& order = world.Sub<game::BuildOrder>().scenes();
        first = order.empty() ? "Main" : order.front();
    }
    std::error_code ec;
    if (!world.setup().scenes.count(first) && !std::filesystem::exists(world.contentDir() + "/scenes/" + first + ".json", ec)) {
        if (!options.scene.empty()) {
            Log::Error("no scene named \"" + first + "\"");
            return 2;
        }
    } else if (!world.LoadSceneNow(first)) {
        return 1;
    }

    if (!options.record.empty() || !options.replay.empty()) {
        // Kept across scene loads: the whole run is recorded or played back from its first frame.
        GameObject* holder = world.CreateObject("InputReplay");
        world.DontDestroyOnLoad(*holder);
        auto* replay = holder->AddComponent<game::InputReplay>();
        replay->active = true;
        replay->mode = options.replay.empty() ? game::InputReplay::Mode::Record : game::InputReplay::Mode::PlayBack;
        replay->FilePath = options.replay.empty() ? options.record : options.replay;
        replay->driveEngine = true;
    }

    int exitCode = 0;
    if (shots || !options.captureFrames.empty()) {
        for (const std::string& dir : {options.shotsLevels, options.shotsLanguages, options.captureFrames})
            if (!dir.empty() && !FileIO::CreateFolder(dir, error)) {
                Log::Error(error);
                return 1;
            }
        game::State state = game::State::Start;
        if (!options.shotsState.empty()) game::ParseShotState(options.shotsState, state);
        auto quit = [&world](int) { world.Quit(); };
        if (!options.shotsLevels.empty()) {
            auto* shotsTool = world.CreateObject("LevelScreenShotGenerator")->AddComponent<game::LevelScreenShotGenerator>();
            shotsTool->startLevel = options.shotsFrom;
            shotsTool->endLevel = options.shotsTo;
            shotsTool->folder = options.shotsLevels;
            shotsTool->shotState = state;
            shotsTool->plainLevels = true;
            shotsTool->onFinished = quit;
        }
        if (!options.shotsLanguages.empty()) {
            GameObject* holder = world.CreateObject("LocalizationScreenShotGenerator");
            auto* shotsTool = holder->AddComponent<game::LocalizationScreenShotGenerator>();
            shotsTool->level = options.level >= 0 ? options.level : 0;
            shotsTool->folder = options.shotsLanguages;
            shotsTool->shotState = state;
            shotsTool->plainLevels = true;
            shotsTool->onFinished = quit;
            // The code of the language shown, in the picture's corner.
            holder->layer = game::UiLayer(world);
            holder->transform().SetPosition({-4.6f, -9.4f, 0});
            auto* code = holder->AddComponent<TextRenderer>();
            code->fontSize = 0.45f;
            code->bold = true;
            code->sortingOrder = 90;
            code->depthTest = false;
            code->shadowOffset = Vector2(0.04f, -0.06f);
            code->shadowColor = Color(0, 0, 0, 0.5f);
            shotsTool->langText = code;
        }
        if (!options.captureFrames.empty()) {
            GameObject* holder = world.CreateObject("SimpleRecorder");
            world.DontDestroyOnLoad(*holder);
            holder->AddComponent<game::SimpleRecorder>()->folder = options.captureFrames;
        }
    }
    if (options.autotest) {
        // The nine checks over both level lists; the run ends with the report.
        GameObject* runner = world.CreateObject("AutoTesting");
        auto* checks = runner->AddComponent<game::LevelTestCases>();
        checks->continueAfterFailure = true;
        checks->groups = {"LevelGroupA", "LevelGroupB"};
        std::string report = wo.dataDir + "/autotest-report.json";
        checks->onFinished = [&world, &exitCode, checks, report](bool allPassed) {
            std::string error;
            if (!FileIO::WriteAtomic(report, checks->ReportJson(), error)) Log::Error("autotest: the report cannot be written: " + error);
            int passed = 0;
            for (const auto& r : checks->results) passed += r.passed == int(checks->testsToPass.size());
            game::ProgressLine("autotest: " + std::to_string(passed) + " of " + std::to_string(checks->results.size()) +
                               " levels passed; report: " + report);
            exitCode = allPassed ? 0 : 1;
            world.Quit();
        };
        checks->StartGameAndRun();
    }

    if (options.autoplay || options.bot) {
        auto& player = world.Sub<game::AutoPlayer>();
        player.reportLevels = options.bot;
        if (!options.shots.empty()) {
            if (!FileIO::CreateFolder(options.shots, error)) Log::Warning(error);
            player.shotsDir = options.shots;
        }
    }

    int frames = options.frames;
    if (frames < 0 && !options.screenshot.empty()) frames = kScreenshotFrames;
    // --stats: the time of each frame's own work (events, update, drawing, present), pacing left out.
    FrameMeter meter;
    auto seconds = [](std::chrono::steady_clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); };
    auto measure = [&](std::chrono::steady_clock::time_point start) {
        if (!options.stats) return;
        auto end = std::chrono::steady_clock::now();
        meter.Add(std::chrono::duration<double, std::milli>(end - start).count(), seconds(end));
        if (std::string line = meter.Report(world.Sub<GraphicsDevice>().stats(), seconds(end)); !line.empty()) {
            // Asked for, so shown whatever the terminal's log level.
            if (!options.verbose) std::printf("%s\n", line.c_str());
            Log::Info(line);
        }
    };
    if (options.stats && window) world.Sub<GraphicsDevice>().SetCountPixels(true);
    if (!window) {
        for (int i = 0; (frames < 0 || i < frames) && !world.quitRequested(); ++i) {
            auto start = std::chrono::steady_clock::now();
            world.Frame(1.0f / 60.0f);
            measure(start);
        }
        return exitCode;
    }

    auto last = std::chrono::steady_clock::now();
    for (int i = 0; (frames < 0 || i < frames) && !world.quitRequested(); ++i) {
        auto start = std::chrono::steady_clock::now();
        if (!window->Pump(world, [&](const PlatformEvent& e) { world.Sub<Input>().Deliver(e); })) break;
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (i == 0 || dt <= 0) dt = 1.0f / 60.0f; // the first frame counts as one nominal frame
        // A recorded or replayed run steps nominal frames, so a replay elsewhere meets every frame alike.
        if (!options.record.empty() || !options.replay.empty() || shots) dt = 1.0f / 60.0f;
        world.Frame(dt);
        if (!options.screenshot.empty() && i == frames - 1 && !TakeScreenshot(world, options.screenshot)) exitCode = 1;
        window->Swap();
        if (options.stats) world.Sub<GraphicsDevice>().backend().Finish(); // the frame is done when it is on screen
        measure(start);
        // Pictures are taken by game time: nothing to wait for.
        if (!options.noPacing && !shots) window->Pace(world.time.targetFrameRate);
    }
    return exitCode;
}

} // namespace gh::app
