// A rectangle with optionally rounded corners, filled or as a border: buttons, panels, progress bars.
// `pivot` is the point of the rectangle (0..1 of its width and height) that sits on the object's origin,
// so a bar with pivot (0, 0.5) grows to the right when its width is driven.
#pragma once
#include "engine/render/shapes/Shape.h"

namespace gh {

class ShapeRectangle : public Shape {
public:
    float width = 1;
    float height = 1;
    float cornerRadius = 0;  // clamped to half the shorter side
    float thickness = 0;     // 0: filled; otherwise a border this wide, inside the rectangle
    Vector2 pivot{0.5f, 0.5f};

protected:
    void Build(ShapeMesh& mesh, const ShapeContext& ctx) override;
    void AppendKey(std::vector<float>& key) const override
    {
        key.insert(key.end(), {width, height, cornerRadius, thickness, pivot.x, pivot.y});
    }
};

} // namespace gh
