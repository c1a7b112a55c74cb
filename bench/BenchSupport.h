// What several benchmark programs share: a hidden, unpaced window to draw in, and the process's
// memory figures.
#pragma once
#include "engine/platform/Window.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace gh::bench {

// Offscreen unless a display is set; vsync off so the figures are the frame's own cost. Prints why
// and returns null when no window can be made.
inline std::unique_ptr<Window> OpenBenchWindow(const char* program)
{
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowConfig wc;
    wc.hidden = true;
    wc.vsync = false;
    std::string error;
    auto window = Window::Open(wc, error);
    if (!window) std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return window;
}

// Kilobytes of a /proc/self/status line ("VmRSS:", "VmHWM:"), or -1.
inline long StatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

} // namespace gh::bench
