// The order of the game's scenes in the build, from content/scenes/build_order.json
// ({"format": 1, "scenes": ["Preloader", "Loader", "Main", ...]}): the first is the one the game opens
// with, and start-up moves on by position.
#pragma once
#include "engine/core/Subsystem.h"
#include <memory>
#include <string>
#include <vector>

namespace gh {
class World;
struct AsyncOperation;
} // namespace gh

namespace gh::game {

class BuildOrder : public Subsystem {
public:
    static constexpr const char* kFile = "scenes/build_order.json";

    explicit BuildOrder(World& world);

    // Reads the list; false with a message naming the file and what is wrong.
    static bool Read(const std::string& contentDir, std::vector<std::string>& scenes, std::string& error);

    const std::vector<std::string>& scenes() const { return scenes_; }
    // The scene at `position`, or "" (logged) when there is none.
    std::string SceneAt(int position) const;
    // Starts loading the scene at `position` in the background; null (logged) when there is none.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int position);

private:
    World& world_;
    std::vector<std::string> scenes_;
};

} // namespace gh::game
