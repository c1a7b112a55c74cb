// The size of the surface the game draws on, in pixels. The window keeps it current; headless runs keep
// the portrait default so cameras and screen-space rules behave the same without a display.
#pragma once
#include "engine/core/Subsystem.h"

namespace gh {

class World;

class Screen : public Subsystem {
public:
    explicit Screen(World&) {}
    int width = 720;
    int height = 1280;
    float dpi = 160.0f;
    // Drawable pixels per window point (2 on a high-DPI display, 1 elsewhere).
    float pixelRatio = 1.0f;
    void SetSize(int w, int h)
    {
        width = w > 0 ? w : 1;
        height = h > 0 ? h : 1;
    }
};

} // namespace gh
