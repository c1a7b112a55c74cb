// The top-level loop. Headless runs step a fixed frame length as fast as they can; windowed runs pump
// the window's events, draw, present and pace frames to the target frame rate.
#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/CrashReporter.h"
#include "engine/platform/Files.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/LogFile.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/Settings.h"
#include "engine/platform/StopSignals.h"
#include "engine/platform/Window.h"
#include "engine/reflect/ContentCheck.h"
#include "engine/render/FrameMeter.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/WindowRenderer.h"
#include "game/core/BuildOrder.h"
#include "game/ui/LaunchOptions.h"
#include "game/services/Version.h"
#include "game/services/PlatformSdks.h"
#include "game/tools/LaunchTools.h"
#include "game/ui/LanguageHelper.h"
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

extern char** environ;

namespace gh::app {
namespace {

// Frames run before a screenshot when no --frames is given: long enough for a scene to settle.
constexpr int kScreenshotFrames = 30;
// The program's name where the engine needs one: its log file, its settings variables, its web requests.
constexpr const char* kProgramName = "gravhand";

// Where the content is: the folder GRAVHAND_CONTENT names, else beside the program (a build folder links
// it there), else the install's share folder. Never the source tree the program was built from.
std::string FindGameContent(const std::map<std::string, std::string>& environment, std::string& looked)
{
    auto env = environment.find("GRAVHAND_CONTENT");
    const std::string program = ProgramFolder();
    std::vector<std::string> candidates = {env == environment.end() ? "" : env->second, program + "/content",
                                           (std::filesystem::path(program) / GRAVHAND_CONTENT_FROM_PROGRAM).lexically_normal().string()};
    for (const std::string& c : candidates)
        if (!c.empty()) looked += (looked.empty() ? "" : ", ") + c;
    return FindContentFolder(candidates);
}

std::map<std::string, std::string> LaunchEnvironment()
{
    std::map<std::string, std::string> vars;
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq) vars.emplace(std::string(*e, size_t(eq - *e)), std::string(eq + 1));
    }
    return vars;
}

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

// What a run holds while its frames go on. In the browser the frames outlive Run's own stack, so it all
// lives here, on the heap. The window outlives the world: the world's renderer holds GL objects of the
// window's context.
struct Session {
    Options options;
    FolderLock dataLock;
    LogFile logFile;
    std::unique_ptr<Window> window;
    std::unique_ptr<World> world;
    FrameMeter meter;
    int exitCode = 0;
};

} // namespace

int Run(const Options& given)
{
    auto session = std::make_shared<Session>();
    session->options = given;
    const Options& options = session->options;
    WorldOptions wo;
    wo.headless = options.headless;
    wo.seed = options.seed;
    // A difficulty run plays every level from its start and would leave that as the player's progress:
    // unless given a folder, it keeps its own beside its report.
    wo.dataDir = !options.dataDir.empty() ? options.dataDir
                 : !options.difficulty.empty() ? FileIO::Join(options.difficulty, "data")
                                               : DefaultDataDir();
    wo.environment = LaunchEnvironment();
    std::string looked;
    wo.contentDir = FindGameContent(wo.environment, looked);
    if (wo.contentDir.empty()) {
        Log::Error("the game's content is not installed: none of " + looked + " is a folder (GRAVHAND_CONTENT may name one)");
        return 1;
    }
    // Worlds the game makes itself (its tools) read the same content.
    WorldSetup::Startup().contentDir = wo.contentDir;
    wo.settingsPrefix = "GRAVHAND_SETTING_";
    wo.userAgent = std::string(kProgramName) + "/" + std::to_string(game::kVersionNumber);
    std::string error;
    // The terminal shows what needs a look; the whole log goes to the data folder.
    Log::SetEchoLevel(options.verbose ? LogLevel::Info : LogLevel::Warning);
    // Held for the whole run: a second game on the same folder would overwrite this one's progress.
    FolderLock& dataLock = session->dataLock;
    std::string why;
    if (!FileIO::CreateFolder(wo.dataDir, error)) {
        Log::Warning(error + "; progress will not be saved");
    } else if (!FileIO::CanWriteIn(wo.dataDir, why)) {
        // It exists and may hold a save: that is read, but nothing can be written back.
        Log::Warning("the data folder " + wo.dataDir + " cannot be written (" + why + "): progress, logs and reports are not saved this run");
    } else if (!dataLock.Acquire(wo.dataDir, error)) {
        if (dataLock.heldElsewhere()) {
            Log::Error(error + "; close it first, or give this one its own folder with --data-dir");
            return 1;
        }
        Log::Warning(error + "; running without the lock");
    }
    LogFile& logFile = session->logFile;
    if (why.empty() && !logFile.Open(wo.dataDir + "/logs", kProgramName, error)) Log::Warning(error + "; the log goes to the terminal only");

    if (options.headless && !options.screenshot.empty()) {
        Log::Error("--screenshot needs a window (run without --headless; SDL_VIDEODRIVER=offscreen works with no display)");
        return 2;
    }
    // The window outlives the world: the world's renderer holds GL objects of the window's context.
    std::unique_ptr<Window>& window = session->window;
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
    session->world = std::make_unique<World>(wo);
    World& world = *session->world;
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
    // What reads must also build: in a world of its own, with no data folder, so nothing of it runs or stays.
    {
        WorldOptions scratchOptions = wo;
        scratchOptions.dataDir.clear();
        World scratch(scratchOptions);
        std::vector<std::string> scenes, problems;
        if (!game::BuildOrder::Read(scratch.contentDir(), scenes, error)) problems.push_back(error);
        for (std::string& p : CheckContentBuilds(scratch, scenes, {"templates", "levels", "ui", "skins", "themes", "materials", "anim"}))
            problems.push_back(std::move(p));
        if (!problems.empty()) {
            for (const std::string& p : problems) Log::Error("broken content: " + p);
            return 1;
        }
    }
    // Broken settings mean a broken install: refuse to start rather than run with half of them.
    Settings& settings = world.Sub<Settings>();
    if (!settings.ok()) return 1;
    if (!options.ads.empty() && !settings.Set("adProviderMode", options.ads, "command line")) return 2;
    game::ApplyToolSettings(settings, options);
    game::LaunchOptions& launch = world.Sub<game::LaunchOptions>();
    static_cast<game::RunOptions&>(launch) = options;
    launch.deviceLanguage = game::LanguageHelper::Get2LetterISOCodeFromSystemLanguage();

    // A fatal signal from here on leaves a report for the next start.
    if (!CrashReporter::Install(wo.dataDir, std::string(kProgramName) + " " + std::to_string(game::kVersionNumber))) Log::Warning("crash reports are off for this run");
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

    int& exitCode = session->exitCode;
    if (!game::StartTools(world, options, exitCode, error)) {
        Log::Error(error);
        return 1;
    }

    int frames = options.frames;
    if (frames < 0 && !options.screenshot.empty()) frames = kScreenshotFrames;
    // --stats: the time of each frame's own work (events, update, drawing, present), pacing left out.
    FrameMeter& meter = session->meter;
    auto seconds = [](std::chrono::steady_clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); };
    auto measure = [&options, &meter, &world, seconds](std::chrono::steady_clock::time_point start) {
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
    // Installed after the window, whose library has its own handlers for the same signals.
    StopSignals::Install();
    auto stopped = [] {
        if (!StopSignals::Requested()) return false;
        Log::Info(std::string("stopped by ") + (StopSignals::Requested() == SIGTERM ? "SIGTERM" : "SIGINT") + "; the progress is saved");
        return true;
    };
    // Each frame's lambda holds the session: in the browser it outlives this call.
    auto finish = [session] { return session->exitCode; };
    if (!window) {
        return RunFrames([session, &world, frames, measure, stopped, i = 0]() mutable {
            if ((frames >= 0 && i >= frames) || world.quitRequested() || stopped()) return false;
            ++i;
            auto start = std::chrono::steady_clock::now();
            world.Frame(1.0f / 60.0f);
            measure(start);
            return true;
        }, finish);
    }

    return RunFrames([session, &world, &options, frames, measure, stopped, i = 0, last = std::chrono::steady_clock::now()]() mutable {
        Window& window = *session->window;
        if ((frames >= 0 && i >= frames) || world.quitRequested() || stopped()) return false;
        auto start = std::chrono::steady_clock::now();
        if (!window.Pump(world, [&](const PlatformEvent& e) { world.Sub<Input>().Deliver(e); })) return false;
        if (window.away()) {
            // Paused: nothing moves and nothing is drawn; the way back is looked for a few times a second.
            window.Pace(10);
            last = std::chrono::steady_clock::now();
            return true;
        }
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (i == 0 || dt <= 0) dt = 1.0f / 60.0f; // the first frame counts as one nominal frame
        // A recorded or replayed run steps nominal frames, so a replay elsewhere meets every frame alike.
        if (options.recordsInput() || options.takesPictures()) dt = 1.0f / 60.0f;
        world.Frame(dt);
        if (!options.screenshot.empty() && i == frames - 1 && !TakeScreenshot(world, options.screenshot)) session->exitCode = 1;
        window.Swap();
        if (options.stats) world.Sub<GraphicsDevice>().backend().Finish(); // the frame is done when it is on screen
        measure(start);
        // Pictures are taken by game time: nothing to wait for.
        if (!options.noPacing && !options.takesPictures()) window.Pace(world.time.targetFrameRate);
        ++i;
        return true;
    }, finish);
}

} // namespace gh::app
