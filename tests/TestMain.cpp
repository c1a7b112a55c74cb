// Test entry point: keeps log output quiet unless a test fails.
#include <gtest/gtest.h>
#include "engine/core/Log.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    gh::Log::SetEcho(getenv("GRAVHAND_LOG_ECHO") != nullptr);
    return RUN_ALL_TESTS();
}
