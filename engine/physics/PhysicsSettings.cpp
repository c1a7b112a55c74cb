// content/physics.json: layer names, which layers touch, gravity.
//   {"format": 1, "gravity": [0, -9.81, 0], "queriesHitTriggers": true,
//    "layers": ["Default", "TransparentFX", ...],          // index = layer number, "" = unused
//    "ignoreCollisions": [["Debris", "*"], ["Ghost", "Player"]]}  // "*" = every layer
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/WorldSetup.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Codecs.h"
#include "engine/reflect/Templates.h"
#include <filesystem>
#include <map>
#include <mutex>

namespace gh {
namespace {

// Returns the number of the layer with this name, or -1. Unused slots hold empty names and are
// skipped, so looking up "" gives -1 instead of the first unused layer.
int LayerByName(const PhysicsSettings& s, const std::string& name)
{
    for (int i = 0; i < Layers::kCount; ++i)
        if (!s.layerNames[size_t(i)].empty() && s.layerNames[size_t(i)] == name) return i;
    return -1;
}

// Copies the names for this content directory into the given table. Empty names are written too,
// so a slot the content leaves unused loses whatever name it had.
void LoadLayerNames(Layers& layers, const std::string& contentDir)
{
    const PhysicsSettings& s = PhysicsSettings::ForContent(contentDir);
    for (int i = 0; i < Layers::kCount; ++i) layers.SetName(i, s.layerNames[size_t(i)]);
}

} // namespace

// Stores a function pointer and reads nothing yet; physics.json is opened when the hook runs and
// reaches ForContent.
void InstallLayerNames(WorldSetup& setup) { setup.readLayerNames = &LoadLayerNames; }

// Parses into a local and copies it to `out` at the very end, so a failed load leaves `out`
// untouched and fills `error`. Content mistakes are collected in the context without stopping the
// parse, so one summary can cover several. Keys missing from the file keep the constructor's
// defaults.
bool PhysicsSettings::Load(const std::string& path, PhysicsSettings& out, std::string& error)
{
    Json doc;
    if (!ReadJsonFile(path, doc, error)) return false;
    LoadContext ctx(nullptr, path);
    PhysicsSettings s;
    if (!doc.is_object()) {
        ctx.Expected("an object", doc);
    } else {
        CheckFormat(doc, ctx);
        for (auto& [key, value] : doc.items()) {
            PathScope scope(ctx, key);
            if (key == "format") continue;
            if (key == "gravity") {
                Codec<Vector3>::Read(value, s.gravity, ctx);
            } else if (key == "queriesHitTriggers") {
                Codec<bool>::Read(value, s.queriesHitTriggers, ctx);
            } else if (key == "layers") {
                if (!value.is_array() || value.size() > size_t(Layers::kCount)) {
                    ctx.Expected("an array of at most 32 layer names", value);
                    continue;
                }
                // A given array replaces the default names completely, so slots past its end
                // become unused. Clearing first also keeps the duplicate check below from matching
                // a default name that the file puts at another index.
                s.layerNames.fill("");
                for (size_t i = 0; i < value.size(); ++i) {
                    PathScope is(ctx, i);
                    if (!value[i].is_string()) {
                        ctx.Expected("a layer name (\"\" for an unused layer)", value[i]);
                        continue;
                    }
                    std::string name = value[i].get<std::string>();
                    // Looks at the slots filled so far, so the second of two equal names is the
                    // one reported. Empty names may repeat.
                    if (!name.empty() && LayerByName(s, name) >= 0) {
                        ctx.Error("layer name \"" + name + "\" is used twice");
                        continue;
                    }
                    s.layerNames[i] = name;
                }
            } else if (key != "ignoreCollisions") {
                ctx.Error("unknown key (expected format, gravity, queriesHitTriggers, layers, ignoreCollisions)");
            }
        }
        // Pairs after names, whatever the key order in the file.
        if (auto it = doc.find("ignoreCollisions"); it != doc.end()) {
            PathScope scope(ctx, "ignoreCollisions");
            if (!it->is_array()) ctx.Expected("an array of [layer, layer] pairs", *it);
            else
                for (size_t i = 0; i < it->size(); ++i) {
                    PathScope is(ctx, i);
                    const Json& pair = (*it)[i];
                    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                        ctx.Expected("a pair of layer names such as [\"Debris\", \"Player\"]", pair);
                        continue;
                    }
                    // Each side of a pair becomes a list of layer numbers: one entry for a name,
                    // kCount entries for "*". With Debris at layer 8, ["Debris", "*"] gives 8 on
                    // one side and every layer on the other.
                    int layers[2][Layers::kCount];
                    int counts[2] = {0, 0};
                    bool bad = false;
                    for (int side = 0; side < 2; ++side) {
                        std::string name = pair[size_t(side)].get<std::string>();
                        if (name == "*") {
                            for (int l = 0; l < Layers::kCount; ++l) layers[side][counts[side]++] = l;
                            continue;
                        }
                        int l = LayerByName(s, name);
                        if (l < 0) {
                            PathScope ps(ctx, size_t(side));
                            ctx.Error("unknown layer \"" + name + "\"");
                            // The loop goes on to the other side, so two unknown names in one pair
                            // are both reported before the pair is dropped.
                            bad = true;
                            continue;
                        }
                        layers[side][counts[side]++] = l;
                    }
                    if (bad) continue;
                    for (int x = 0; x < counts[0]; ++x)
                        for (int y = 0; y < counts[1]; ++y) {
                            int a = layers[0][x], b = layers[1][y];
                            // Both directions are cleared to keep the matrix symmetric. For layers
                            // 8 and 3 this clears bit 3 in mask 8 and bit 8 in mask 3.
                            s.collisionMasks[size_t(a)] &= ~(1u << b);
                            s.collisionMasks[size_t(b)] &= ~(1u << a);
                        }
                }
        }
    }
    if (!ctx.ok()) {
        error = ctx.Summary();
        return false;
    }
    out = s;
    return true;
}

// Loads once per directory string and keeps the result for the life of the process, so later edits
// to the file are not seen. The returned reference stays valid because std::map does not move its
// elements and nothing here erases them. The lock is held while loading, so two threads asking at
// once do not both read the file.
const PhysicsSettings& PhysicsSettings::ForContent(const std::string& contentDir)
{
    static std::mutex lock;
    static std::map<std::string, PhysicsSettings> cache;
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = cache.find(contentDir); it != cache.end()) return it->second;
    PhysicsSettings s;
    std::string path = contentDir + "/physics.json";
    std::error_code ec;
    // A missing file is no error and silently gives the defaults. The error_code overload returns
    // false instead of throwing when the path can't be examined.
    if (std::filesystem::exists(path, ec)) {
        std::string error;
        if (!PhysicsSettings::Load(path, s, error)) {
            Log::Error("physics settings not loaded, using defaults: " + error);
            s = PhysicsSettings();
        }
    }
    // Defaults used after a failure are cached as well, so a broken file is logged once per
    // directory string and not on each call.
    return cache.emplace(contentDir, s).first->second;
}

} // namespace gh
