/*
 * Maps a position in the build to a scene name, using a list read from a JSON file in the content
 * directory. The constructor fills the list through Read, and LoadSceneAsync resolves a position
 * through SceneAt before asking the world to load it.
 */
#include "game/core/BuildOrder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/reflect/Records.h"

namespace gh::game {

namespace {
struct BuildOrderRecord {
    std::vector<std::string> scenes;
};
} // namespace

GH_REFLECT(BuildOrderRecord) { t.Field("scenes", &BuildOrderRecord::scenes); }

// The caller's list is replaced only after every check has passed; on failure it stays as it was
// and error says why.
bool BuildOrder::Read(const std::string& contentDir, std::vector<std::string>& scenes, std::string& error)
{
    std::string path = FileIO::Join(contentDir, kFile);
    Json doc;
    BuildOrderRecord record;
    if (!ReadJsonFile(path, doc, error) || !ReadRecord(record, doc, path, error)) return false;
    if (record.scenes.empty()) {
        error = path + ": /scenes: expected a non-empty list of scene names";
        return false;
    }
    for (size_t i = 0; i < record.scenes.size(); ++i)
        if (record.scenes[i].empty()) {
            error = path + ": /scenes/" + std::to_string(i) + ": expected a scene name, found \"\"";
            return false;
        }
    scenes = std::move(record.scenes);
    return true;
}

BuildOrder::BuildOrder(World& world) : world_(world)
{
    std::string error;
    // A failed read is logged and leaves the list empty, so each later lookup reports a missing
    // scene.
    if (!Read(world.contentDir(), scenes_, error)) Log::Error("build order: " + error);
}

std::string BuildOrder::SceneAt(int position) const
{
    // With 3 scenes, positions 0 to 2 are valid. The sign is tested before the cast to an unsigned
    // type.
    if (position < 0 || size_t(position) >= scenes_.size()) {
        Log::Error("build order: no scene at position " + std::to_string(position) + " (the build has " +
                   std::to_string(scenes_.size()) + ")");
        return {};
    }
    return scenes_[size_t(position)];
}

std::shared_ptr<AsyncOperation> BuildOrder::LoadSceneAsync(int position)
{
    std::string name = SceneAt(position);
    // Read refuses empty names, so an empty one here means a bad position, and callers get null
    // instead of an operation.
    if (name.empty()) return nullptr;
    return world_.LoadSceneAsync(name);
}

} // namespace gh::game
