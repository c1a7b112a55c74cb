// Test entry point: registers what the program would at start-up, keeps log output quiet unless a
// test fails, and fails a test that breaks one of the engine's rules (a programmer error) unless it
// captures the report on purpose.
#include <gtest/gtest.h>
#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/core/ProgrammerError.h"
#include "engine/core/World.h"
#include <cstdlib>
#include "game/GameTypes.h"
#include "samples/SampleScenes.h"

#ifdef GRAVHAND_TEST_TYPES
namespace gh {
// The fixtures' own reflected types, listed in the program's TestTypes.cpp.
void RegisterTestTypes();
} // namespace gh
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The shipped content: GRAVHAND_CONTENT (CTest sets it), else the build folder's link beside the programs.
    const char* content = getenv("GRAVHAND_CONTENT");
    gh::WorldSetup::Startup().contentDir = gh::FindContentFolder({content ? content : "", gh::ProgramFolder() + "/../content"});
    gh::RegisterEngineTypes();
    gh::RegisterGameTypes();
    gh::RegisterSampleScenes();
#ifdef GRAVHAND_TEST_TYPES
    gh::RegisterTestTypes();
#endif
    gh::Log::SetEcho(getenv("GRAVHAND_LOG_ECHO") != nullptr);
    gh::ProgrammerErrors::SetHandler([](const gh::ProgrammerError& e) {
        ADD_FAILURE() << "programmer error: " << e.message << " (at " << e.where << ")";
    });
    return RUN_ALL_TESTS();
}
