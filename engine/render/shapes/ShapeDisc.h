// A disc, a ring, or an arc of either: progress circles, countdown rings, markers. Angles are radians
// in the object's XY plane, 0 along +X and counter-clockwise positive; an arc runs from `angleStart` to
// `angleEnd` (either way round; a sweep of a full turn or more is the whole circle). A ring is
// `thickness` wide, centred on `radius`.
#pragma once
#include "engine/render/shapes/Shape.h"
#include <numbers>

namespace gh {

class ShapeDisc : public Shape {
public:
    float radius = 0.5f;
    float thickness = 0;   // 0: a filled disc (a pie slice when it is an arc)
    float angleStart = 0;
    float angleEnd = 2 * std::numbers::pi_v<float>;
    bool roundCaps = false; // rounded ends on a ring's arc

protected:
    void Build(ShapeMesh& mesh, const ShapeContext& ctx) override;
    void AppendKey(std::vector<float>& key) const override
    {
        key.insert(key.end(), {radius, thickness, angleStart, angleEnd, roundCaps ? 1.0f : 0.0f});
    }
};

} // namespace gh
