#include "game/core/BuildOrder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include <nlohmann/json.hpp>

namespace gh::game {

bool BuildOrder::Read(const std::string& contentDir, std::vector<std::string>& scenes, std::string& error)
{
    std::string path = FileIO::Join(contentDir, kFile);
    std::string text;
    if (!FileIO::Read(path, text, error)) return false;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = path + ": not a JSON object";
        return false;
    }
    if (j.value("format", 1) > 1) {
        error = path + ": format " + std::to_string(j.value("format", 1)) + " is newer than this game reads";
        return false;
    }
    auto list = j.find("scenes");
    if (list == j.end() || !list->is_array() || list->empty()) {
        error = path + ": \"scenes\" must be a non-empty list of scene names";
        return false;
    }
    std::vector<std::string> out;
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& e = (*list)[i];
        if (!e.is_string() || e.get<std::string>().empty()) {
            error = path + ": scenes[" + std::to_string(i) + "] is not a scene name";
            return false;
        }
        out.push_back(e.get<std::string>());
    }
    scenes = std::move(out);
    return true;
}

BuildOrder::BuildOrder(World& world) : world_(world)
{
    std::string error;
    if (!Read(world.contentDir(), scenes_, error)) Log::Error("build order: " + error);
}

std::string BuildOrder::SceneAt(int position) const
{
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
    if (name.empty()) return nullptr;
    return world_.LoadSceneAsync(name);
}

} // namespace gh::game
