// The few device services the game core needs that the engine does not offer yet, behind one seam:
// the test of screen-button colliders under a point, the store-review prompt and the game-services
// leaderboard. Each keeps its state here so play runs the same with or without a device.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include <functional>
#include <string>
#include <vector>

namespace gh {
class World;
}

namespace gh::game {

class CorePlatform : public Subsystem {
public:
    explicit CorePlatform(World&) {}

    // Whether any active 2D collider of the loaded scenes contains the world point (the UI camera's
    // view of the pointer at depth 10). Unset: no screen button is there.
    std::function<bool(Vector2 worldPoint)> anyCollider2DContains;

    // Platform prompts.
    int storeReviewRequests = 0;
    bool gameServicesReady = false;
    std::vector<std::string> leaderboardsShown;
};

} // namespace gh::game
