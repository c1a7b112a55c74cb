// The tools a run's command line asks for, placed in its world: input recording or replay, the level
// and language pictures, frame capture, the automated level checks and the playing bot.
#pragma once
#include "game/ui/LaunchOptions.h"
#include <string>

namespace gh {
class Settings;
class World;
}

namespace gh::game {

// Settings the tools need before the first scene loads: a recorded run meets the same screens with or
// without a window, and pictures of levels are not covered by the advert consent question.
void ApplyToolSettings(Settings& settings, const RunOptions& options);
// Places the tools once the first scene is loaded. `exitCode` is set by the tools that end the run with a
// verdict (the level checks). False, with `error`, when a tool cannot start (a recording that is refused,
// a picture folder that cannot be made).
bool StartTools(World& world, const RunOptions& options, int& exitCode, std::string& error);

} // namespace gh::game
