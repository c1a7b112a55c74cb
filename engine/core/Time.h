// The clocks of one world: the scaled game clock that slow motion stretches, the real clock, and the
// fixed physics step.
#pragma once
#include <cstdint>

namespace gh {

struct Time {
    float time = 0;              // scaled game seconds since the world started
    float deltaTime = 0;         // scaled seconds of this frame (fixedDeltaTime inside FixedUpdate)
    float unscaledTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float fixedTime = 0;         // game time of the last fixed step
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float realtimeSinceStartup = 0;
    int64_t frameCount = 0;
    int targetFrameRate = -1;    // -1: as fast as the display allows
    bool inFixedStep = false;
    // The clocks kept in double precision: adding a float frame length to a float clock drifts (60
    // frames of 1/60 s fall short of 1 s), so schedules compare against these.
    double timeAsDouble = 0;
    double unscaledTimeAsDouble = 0;
};

} // namespace gh
