// The base's buildings as procedural models, one per kind and level, for scene files:
//   {"type": "TownBuildingModel", "kind": "windmill", "level": 3}
// Level 1 of every kind is its building plot (staked-out ground with timber waiting); each level above
// grows the building. Kinds: "tower", "house", "market", "windmill", "workshop", "fountain". Parts that
// move (the windmill's sails, the workshop's gear) become children with their own motion. The scenery
// kind "tree" has three shapes, levels 1 to 3.
#pragma once
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include <string>
#include <vector>

namespace gh::game {

class TownBuildingModel : public Component {
public:
    std::string kind = "house";
    int level = 1;
    void Awake() override;

    // Every kind the builder knows, and how many levels each has.
    static const std::vector<std::string>& Kinds();
    static constexpr int kLevels = 5;
    // The model of a kind and level; null for an unknown kind or a level outside 1..kLevels.
    static MeshPtr Build(const std::string& kind, int level);
};

// Turns its object about its local Z axis (sails) or Y axis at a steady rate.
class TownSpinner : public Component {
public:
    float degreesPerSecond = 40;
    bool aroundY = false;
    void Update() override;
};

} // namespace gh::game
