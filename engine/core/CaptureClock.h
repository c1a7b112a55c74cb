// A clock fixed to a frame rate, for frame captures that become videos: while `framesPerSecond` is
// above 0, every frame advances the world's clocks by exactly 1 / framesPerSecond seconds, however long
// it took to draw.
#pragma once
#include "engine/core/Subsystem.h"

namespace gh {

class World;

class CaptureClock : public Subsystem {
public:
    explicit CaptureClock(World&) {}
    int framesPerSecond = 0;
};

} // namespace gh
