// What the program registers at start-up, for the benchmark programs: every type, loader and scene.
#pragma once
#include "engine/EngineTypes.h"
#include "game/GameTypes.h"
#include "samples/SampleScenes.h"

namespace gh::bench {

inline void RegisterEverything()
{
    RegisterEngineTypes();
    RegisterGameTypes();
    RegisterSampleScenes();
}

} // namespace gh::bench
