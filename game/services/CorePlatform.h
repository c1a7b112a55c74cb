// The few device services the game core needs that the engine does not offer yet, behind one seam:
// the store-review prompt and the game-services leaderboard. Each keeps its state here so play runs the same with or without a device.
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

// An Android build differs in a few feel rules (no light-impact haptics, a middle render-scale step).
#ifdef __ANDROID__
inline constexpr bool kIsAndroid = true;
#else
inline constexpr bool kIsAndroid = false;
#endif

class CorePlatform : public Subsystem {
public:
    explicit CorePlatform(World&) {}

    // Platform prompts. The hooks are the platform's own prompts (game/services/PlatformSdks.h wires
    // the local ones); without them only the counts are kept.
    int storeReviewRequests = 0;
    bool gameServicesReady = false;
    std::vector<std::string> leaderboardsShown;
    std::function<void()> showStoreReview;
    std::function<void(const std::string& board)> showLeaderboard;

    void RequestStoreReview()
    {
        storeReviewRequests += 1;
        if (showStoreReview) showStoreReview();
    }
    void ShowLeaderboard(const std::string& board)
    {
        if (!gameServicesReady) return;
        leaderboardsShown.push_back(board);
        if (showLeaderboard) showLeaderboard(board);
    }
};

} // namespace gh::game
