// A polite stop from outside (SIGTERM from a session ending, SIGINT from the terminal): the frame loop
// sees it and ends as a closed window does, so the store is written and the exit status is 0.
#pragma once

namespace gh::StopSignals {

// Installs the handlers for SIGTERM and SIGINT (once; later calls do nothing).
void Install();
// The signal that asked for a stop, or 0 when none has.
int Requested();

} // namespace gh::StopSignals
