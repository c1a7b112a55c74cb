// The skin unlock counter: each win adds a third, and three wins land exactly on the next whole number.
#pragma once
#include <cmath>

namespace gh::game {

inline constexpr float kUnlockStep = 0.334f;
inline constexpr float kUnlockSnap = 0.05f;

// k + 0.334, k + 0.668, then k + 1.002 cut to k + 1, all in single precision.
inline float AdvanceUnlockLevel(float unlockLevel)
{
    float x = unlockLevel + kUnlockStep;
    if (x - std::trunc(x) < kUnlockSnap) x = std::trunc(x);
    return x;
}

} // namespace gh::game
