// The entry point libFuzzer calls, for the target named by GH_FUZZ_TARGET at compile time.
#include "engine/core/Log.h"
#include "fuzz/FuzzTargets.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const gh::fuzz::Target* target = [] {
        gh::Log::SetEcho(false);
        return gh::fuzz::FindTarget(GH_FUZZ_TARGET);
    }();
    target->run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
