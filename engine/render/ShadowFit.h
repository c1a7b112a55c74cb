// Where the main light's shadow map lies across the light's view: the rectangle of the camera's shadowed
// view slice that holds something receiving shadows, so the map's texels are spent where shadows fall
// (a roof) rather than on empty sky round it. Sizes come in steps and corners on whole texels, so the
// map neither swims nor shimmers as things move a little.
#pragma once
#include "engine/core/Bounds.h"
#include <vector>

namespace gh {

struct ShadowRect {
    Vector2 lo{0.0f}, hi{0.0f}; // light-space x and y
    Vector2 size() const { return hi - lo; }
};

// `slice`: light-space corners of the view slice that gets shadows; `receivers`: light-space boxes of
// what receives them. `texels`: the map's size; `step`: the size grows and shrinks in these units.
ShadowRect FitShadowRect(const std::vector<Vector3>& slice, const std::vector<Bounds>& receivers, int texels, float step);

} // namespace gh
