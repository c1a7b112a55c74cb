// Scenes loaded by name from content/scenes/<name>.json: {"format": 1, "objects": [<object>, ...]}.
#include "engine/reflect/SceneFiles.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/ObjectTree.h"
#include <filesystem>

namespace gh {
namespace {

// Reads the scene file and checks its outline; false with the message a content author needs.
bool ReadSceneFile(World& world, const std::string& name, Json& doc, std::string& error)
{
    std::string path = world.contentDir() + "/scenes/" + name + ".json";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        error = "no scene named \"" + name + "\" (no " + path + ")";
        return false;
    }
    if (!ReadJsonFile(path, doc, error)) return false;
    LoadContext ctx(&world, path);
    if (CheckFormat(doc, ctx) && doc.contains("objects") && doc["objects"].is_array()) {
        PathScope s(ctx, "objects");
        if (ctx.WithinLimit(doc["objects"].size(), ContentLimits::kMaxChildren, "objects")) return true;
    }
    if (ctx.ok()) ctx.Error("a scene file needs \"objects\": [...]");
    error = ctx.Summary();
    if (!error.empty() && error.back() == '\n') error.pop_back();
    return false;
}

} // namespace

void InstallSceneFiles(WorldSetup& setup)
{
    setup.sceneProbe = [](World& world, const std::string& name, std::string& error) {
        Json doc;
        return ReadSceneFile(world, name, doc, error);
    };
    setup.sceneLoader = [](World& world, Scene& scene, const std::string& name, std::string& error) {
        Json doc;
        if (!ReadSceneFile(world, name, doc, error)) return false;
        LoadContext ctx(&world, world.contentDir() + "/scenes/" + name + ".json");
        PathScope s(ctx, "objects");
        for (size_t i = 0; i < doc["objects"].size(); ++i) {
            PathScope si(ctx, i);
            ReadObjectTree(world, doc["objects"][i], ctx, nullptr, &scene);
        }
        // Report, and keep what did load: a scene with a broken object still runs.
        if (!ctx.ok()) Log::Error("scene \"" + name + "\" has problems:\n" + ctx.Summary());
        return true;
    };
}

} // namespace gh
