// The top-level loop. Headless runs step a fixed frame length as fast as they can; windowed runs pump
// the window's events, draw, present and pace frames to the target frame rate.
#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/GraphicsDevice.h"
#include <chrono>
#include <filesystem>

namespace gh::app {
namespace {

// Frames run before a screenshot when no --frames is given: long enough for a scene to settle.
constexpr int kScreenshotFrames = 30;

bool LoadFirstScene(World& world, const Options& options, int& exitCode)
{
    std::string first = options.scene.empty() ? "Main" : options.scene;
    if (!World::HasRegisteredScene(first) && !std::filesystem::exists(world.contentDir() + "/scenes/" + first + ".json")) {
        if (!options.scene.empty()) {
            Log::Error("no scene named \"" + first + "\"");
            exitCode = 2;
            return false;
        }
    } else if (!world.LoadSceneNow(first)) {
        exitCode = 1;
        return false;
    }
    return true;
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

} // namespace

int Run(const Options& options)
{
    WorldOptions wo;
    wo.headless = options.headless;
    wo.seed = options.seed;
    wo.dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(wo.dataDir, ec);
    if (ec) Log::Warning("cannot create the data folder " + wo.dataDir + ": " + ec.message());

    if (options.headless && !options.screenshot.empty()) {
        Log::Error("--screenshot needs a window (run without --headless; SDL_VIDEODRIVER=offscreen works with no display)");
        return 2;
    }

    // The window outlives the world: the world's renderer holds GL objects of the window's context.
    std::unique_ptr<Window> window;
    if (!options.headless) {
        WindowConfig wc;
        wc.width = options.width;
        wc.height = options.height;
        std::string error;
        window = Window::Open(wc, error);
        if (!window) {
            Log::Error(error + " (use --headless to run without a window)");
            return 1;
        }
    }
    World world(wo);
    if (window) {
        std::string error;
        if (!window->Attach(world, error)) {
            Log::Error("cannot start the renderer: " + error);
            return 1;
        }
    }
    int exitCode = 0;
    if (!LoadFirstScene(world, options, exitCode)) return exitCode;

    int frames = options.frames;
    if (frames < 0 && !options.screenshot.empty()) frames = kScreenshotFrames;
    if (!window) {
        for (int i = 0; (frames < 0 || i < frames) && !world.quitRequested(); ++i) world.Frame(1.0f / 60.0f);
        return 0;
    }

    auto last = std::chrono::steady_clock::now();
    for (int i = 0; (frames < 0 || i < frames) && !world.quitRequested(); ++i) {
        if (!window->Pump(world)) break;
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // The first frame and frames after a stall count as one nominal frame.
        if (i == 0 || dt <= 0) dt = 1.0f / 60.0f;
        world.Frame(dt);
        if (!options.screenshot.empty() && frames >= 0 && i == frames - 1 && !TakeScreenshot(world, options.screenshot)) exitCode = 1;
        window->Swap();
        window->Pace(world.time.targetFrameRate);
    }
    return exitCode;
}

} // namespace gh::app
