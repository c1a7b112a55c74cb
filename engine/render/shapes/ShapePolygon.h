// Polygon shapes: any outline of points (concave allowed), a regular polygon with optionally rounded
// corners (the background gradient's shape), and a quad of four corners with a colour at each.
#pragma once
#include "engine/render/shapes/Shape.h"
#include <vector>

namespace gh {

class ShapePolygon : public Shape {
public:
    std::vector<Vector2> points; // the outline, either winding
    float thickness = 0;         // 0: filled; otherwise the outline stroked this wide

protected:
    void Build(ShapeMesh& mesh, const ShapeContext& ctx) override;
    void AppendKey(std::vector<float>& key) const override
    {
        key.push_back(thickness);
        key.push_back(float(points.size()));
        for (const Vector2& p : points) key.insert(key.end(), {p.x, p.y});
    }
};

class ShapeRegularPolygon : public Shape {
public:
    int sides = 6;
    float radius = 0.5f;       // to the corners
    float angle = 0;           // radians; 0 puts a corner straight up (+Y)
    float cornerRadius = 0;
    float thickness = 0;

protected:
    void Build(ShapeMesh& mesh, const ShapeContext& ctx) override;
    void AppendKey(std::vector<float>& key) const override
    {
        key.insert(key.end(), {float(sides), radius, angle, cornerRadius, thickness});
    }
};

// Corners A, B, C, D in order around the quad (by default bottom-left, top-left, top-right,
// bottom-right of a unit square), each with its colour; `color` multiplies them all.
class ShapeQuad : public Shape {
public:
    Vector2 a{-0.5f, -0.5f}, b{-0.5f, 0.5f}, c{0.5f, 0.5f}, d{0.5f, -0.5f};
    Color colorA{1, 1, 1, 1}, colorB{1, 1, 1, 1}, colorC{1, 1, 1, 1}, colorD{1, 1, 1, 1};

protected:
    void Build(ShapeMesh& mesh, const ShapeContext& ctx) override;
    void AppendKey(std::vector<float>& key) const override
    {
        for (const Vector2& p : {a, b, c, d}) key.insert(key.end(), {p.x, p.y});
        for (const Color& k : {colorA, colorB, colorC, colorD}) key.insert(key.end(), {k.r, k.g, k.b, k.a});
    }
};

// Replaces each convex corner of a closed outline by an arc of radius `r` (limited by the edges).
std::vector<Vector2> RoundCorners(const std::vector<Vector2>& outline, float r, float pixelsPerUnit);

} // namespace gh
