// Numbers of an enemy's toughness: what impact hurts it, and the extra hit points of later passes
// through the level list.
#pragma once
#include <algorithm>

namespace gh::game::EnemyRules {

// Relative impact speed above which a collision costs a hit point: big enemies break easily, flyers
// at the lightest touch.
inline float DamageThreshold(float scaleX, float flySpeed)
{
    if (scaleX > 3.0f) return 9.0f;
    if (flySpeed > 0.0f) return 1.0f;
    return 13.0f;
}

// One extra hit point per completed pass through the level list, at most 5.
inline int ExtraHitPoints(int levelIndex, int levelCount)
{
    if (levelCount <= 0 || levelIndex <= 0) return 0;
    return std::min(levelIndex / levelCount, 5);
}

// Upward component of a contact normal that counts as landing on a floor (within 35 degrees).
inline constexpr float kBounceNormalY = 0.81915206f;
// An enemy that lands this soon after its grab survives with 0 hit points.
inline constexpr float kGrabGraceSeconds = 0.5f;

} // namespace gh::game::EnemyRules
