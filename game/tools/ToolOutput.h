// The lines the developer tools print for the person running them (a level played, a check passed, a
// picture written): on standard output whatever the log shows on the terminal, and in the log too.
#pragma once
#include <string>

namespace gh::game {

void ProgressLine(const std::string& line);

} // namespace gh::game
