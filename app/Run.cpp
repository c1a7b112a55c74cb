// The top-level loop: headless runs step a fixed frame length as fast as they can.
#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ui/LanguageHelper.h"
#include <filesystem>

namespace gh::app {

int Run(const Options& options)
{
    WorldOptions wo;
    wo.headless = options.headless;
    wo.seed = options.seed;
    wo.dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(wo.dataDir, ec);
    if (ec) Log::Warning("cannot create the data folder " + wo.dataDir + ": " + ec.message());
    game::LanguageHelper::SetLaunchOverride(options.lang);
    World world(wo);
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
