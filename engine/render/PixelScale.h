// How large a screen pixel is at a point of the world, for geometry made on the CPU in world units
// that should look right in pixels: the raster size of text, the anti-aliased fringe of vector shapes.
// The camera that draws an object is the deepest enabled camera whose culling mask holds its layer (the
// UI camera for screen layers); with no such camera a fixed scale stands in (headless runs, tests).
#pragma once
#include "engine/core/Math.h"

namespace gh {

class World;
class Camera;

inline constexpr float kDefaultPixelsPerUnit = 64.0f; // a 1280-pixel-tall screen showing 20 units

const Camera* CameraForLayer(World& world, int layer);
// Screen pixels per world unit at `worldPos` for an object on `layer`.
float PixelsPerUnitAt(World& world, const Vector3& worldPos, int layer);
// Where the camera that draws `layer` is, for geometry that turns to face it; false without a camera.
bool ViewerPosition(World& world, int layer, Vector3& out);

} // namespace gh
