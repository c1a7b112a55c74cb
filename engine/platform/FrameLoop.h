// Runs a program's frames. On the desktop it is a plain loop on the calling thread; in the browser each
// frame is one of the page's animation frames, so a frame never blocks the page, and the call does not
// come back: the program ends from inside the loop with the code `finish` gives.
#pragma once
#include <functional>

namespace gh {

// `frame` runs until it returns false; then `finish` runs once and its result is the program's exit code.
int RunFrames(std::function<bool()> frame, std::function<int()> finish);
// Whether the browser, not the program, paces the frames (it draws at the display's rate).
bool FramesPacedByHost();

} // namespace gh
