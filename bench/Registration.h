// What the program registers at start-up, for the benchmark programs: every type, loader and scene.
#pragma once
#include "engine/EngineTypes.h"
#include "game/GameTypes.h"
#include "samples/SampleScenes.h"
#include "engine/core/World.h"
#include <cstdlib>

namespace gh::bench {

inline void RegisterEverything()
{
    // The shipped content: GRAVHAND_CONTENT, else the build folder's link beside the programs.
    const char* content = std::getenv("GRAVHAND_CONTENT");
    WorldSetup::Startup().contentDir = FindContentFolder({content ? content : "", ProgramFolder() + "/../content"});
    RegisterEngineTypes();
    RegisterGameTypes();
    RegisterSampleScenes();
}

} // namespace gh::bench
