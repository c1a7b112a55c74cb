// Fuzz targets: one per loader of outside input. Each takes any bytes and must neither crash, hang nor
// leak; a broken input is refused with a message like any other. The same entry points run under
// libFuzzer (scripts/fuzz) and under the replay driver that the test suite runs.
#pragma once
#include <string_view>
#include <vector>

namespace gh::fuzz {

struct Target {
    const char* name;
    void (*run)(std::string_view input);
    // Folders under content/ whose .json files seed the corpus ("" for none).
    std::vector<const char*> contentSeeds;
    // Inputs of its own format that the shipped content lacks (a store, an outbox).
    std::vector<const char*> builtinSeeds;
};

const std::vector<Target>& Targets();
// Registers the engine's and the game's types and loaders first (both entry points start here).
const Target* FindTarget(std::string_view name);

} // namespace gh::fuzz
