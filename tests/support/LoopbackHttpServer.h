// The engine's loopback HTTP server, under the name the tests know it by.
#pragma once
#include "engine/platform/LoopbackHttpServer.h"

namespace gh::test {
using LoopbackHttpServer = gh::LoopbackHttpServer;
} // namespace gh::test
