// The top-level loop: headless runs step a fixed frame length as fast as they can.
#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/Settings.h"
#include <filesystem>

namespace gh::app {

int Run(const Options& options)
{
    WorldOptions wo;
    wo.headless = options.headless;
    wo.seed = options.seed;
    wo.dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::string error;
    if (!FileIO::CreateFolder(wo.dataDir, error)) Log::Warning(error + "; progress will not be saved");
    World world(wo);

    // Broken settings mean a broken install: refuse to start rather than run with half of them.
    Settings& settings = world.Sub<Settings>();
    if (!settings.ok()) return 1;
    if (!options.ads.empty() && !settings.Set("adProviderMode", options.ads, "command line")) return 2;

    LaunchOptions& launch = world.Sub<LaunchOptions>();
    launch.headless = options.headless;
    launch.frames = options.frames;
    launch.seed = options.seed;
    launch.scene = options.scene;
    launch.level = options.level;
    launch.lang = options.lang;
    launch.ads = options.ads;
    launch.screenshot = options.screenshot;
    launch.autotest = options.autotest;
    launch.width = options.width;
    launch.height = options.height;

    std::string first = options.scene.empty() ? "Main" : options.scene;
    if (!World::HasRegisteredScene(first) && !std::filesystem::exists(world.contentDir() + "/scenes/" + first + ".json")) {
        if (!options.scene.empty()) {
            Log::Error("no scene named \"" + first + "\"");
            return 2;
        }
    } else if (!world.LoadSceneNow(first)) {
        return 1;
    }
    int frames = options.frames;
    for (int i = 0; (frames < 0 || i < frames) && !world.quitRequested(); ++i) world.Frame(1.0f / 60.0f);
    return 0;
}

} // namespace gh::app
