// The game's command line and the top-level run loop.
#pragma once
#include "game/ui/LaunchOptions.h"
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gh::app {

// The command line parses straight into the options the game reads (game/ui/LaunchOptions.h).
using Options = game::RunOptions;

enum class ParseResult { Run, Help, Error };

ParseResult ParseCommandLine(int argc, char** argv, Options& out, std::string& error);
std::string HelpText();
// Default persistent folder: $XDG_DATA_HOME/gravhand or ~/.local/share/gravhand.
std::string DefaultDataDir();
int Run(const Options& options);

} // namespace gh::app
