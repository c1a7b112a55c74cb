#include "game/tools/ToolOutput.h"
#include "engine/core/Log.h"
#include <cstdio>

namespace gh::game {

void ProgressLine(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
    // Written to the log only, not echoed again on the terminal.
    Log::Debug(line);
}

} // namespace gh::game
