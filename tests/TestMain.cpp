// Test entry point: keeps log output quiet unless a test fails, and fails a test that breaks one of the
// engine's rules (a programmer error) unless it captures the report on purpose.
#include <gtest/gtest.h>
#include "engine/core/Log.h"
#include "engine/core/ProgrammerError.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    gh::Log::SetEcho(getenv("GRAVHAND_LOG_ECHO") != nullptr);
    gh::ProgrammerErrors::SetHandler([](const gh::ProgrammerError& e) {
        ADD_FAILURE() << "programmer error: " << e.message << " (at " << e.where << ")";
    });
    return RUN_ALL_TESTS();
}
