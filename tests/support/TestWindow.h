// A small hidden window for tests that need a real one. Without a display it opens through the
// offscreen driver (EGL), so no X server is needed.
#pragma once
#include "engine/platform/Window.h"
#include <cstdlib>
#include <memory>
#include <string>

namespace gh::test {

inline std::unique_ptr<Window> OpenTestWindow(int width, int height, bool vsync, std::string& error)
{
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowConfig wc;
    wc.width = width;
    wc.height = height;
    wc.hidden = true;
    wc.vsync = vsync;
    return Window::Open(wc, error);
}

} // namespace gh::test
