// The render pipeline's settings for a world: render scale and shadow distance (the game changes both
// while it runs), the background gradient, ambient light and fog.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"

namespace gh {

class World;

class RenderSettings : public Subsystem {
public:
    explicit RenderSettings(World&) {}
    float renderScale = 1.0f;     // the 3D view is drawn at this fraction of the screen size, then scaled up
    float shadowDistance = 40.0f; // shadows are drawn up to this far from the camera
    // Texels on each side of the shadow map. The map is fitted to what receives shadows in sight, so 512
    // gives texels about half the size a 1024 map round the whole view gave, for a quarter of the fill.
    int shadowResolution = 512;
    // Cameras that clear to the sky draw this gradient, top of the view to bottom.
    Color skyTop = Rgb(120, 190, 255);
    Color skyBottom = Rgb(230, 240, 255);
    // Hemisphere ambient: surfaces facing up get skyAmbient, facing down groundAmbient.
    Color ambientSky = Rgb(120, 132, 165);
    Color ambientGround = Rgb(95, 85, 85);
    float ambientIntensity = 1.0f;
    bool fog = false;
    Color fogColor = Rgb(230, 240, 255);
    float fogStartDistance = 30.0f;
    float fogEndDistance = 120.0f;

    // The scale actually used: clamped to a sane range.
    float effectiveRenderScale() const { return std::clamp(renderScale, 0.25f, 2.0f); }
};

} // namespace gh
