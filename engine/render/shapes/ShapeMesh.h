// Tessellation for vector shapes: filled polygons and stroked polylines in a plane, with an
// anti-aliased edge — a fringe about one screen pixel wide, centred on the true outline, whose outer
// vertices are fully transparent. Colours are asked per vertex position, so linear gradients are exact.
#pragma once
#include "engine/render/DrawList.h"
#include <functional>
#include <span>
#include <vector>

namespace gh {

using ColorAt = std::function<Color(Vector2)>;
using FringeAt = std::function<float(Vector2)>;

struct ShapeMesh {
    std::vector<DrawVertex> vertices;
    std::vector<uint32_t> indices;
    // The plane the 2D points live in, in the item's model space.
    Vector3 origin{0, 0, 0}, axisX{1, 0, 0}, axisY{0, 1, 0};

    uint32_t Add(Vector2 p, const Color& c)
    {
        vertices.push_back({origin + axisX * p.x + axisY * p.y, Vector2(0, 0), c});
        flat.push_back(p);
        return uint32_t(vertices.size() - 1);
    }
    // Adds a triangle wound counter-clockwise in the plane whatever the order given; slivers of no
    // area are dropped.
    void Triangle(uint32_t a, uint32_t b, uint32_t c)
    {
        const Vector2 ab = flat[b] - flat[a], ac = flat[c] - flat[a];
        const float cross = ab.x * ac.y - ab.y * ac.x;
        if (cross == 0) return;
        indices.push_back(a);
        indices.push_back(cross > 0 ? b : c);
        indices.push_back(cross > 0 ? c : b);
    }
    void Clear()
    {
        vertices.clear();
        indices.clear();
        flat.clear();
    }
    std::vector<Vector2> flat; // the 2D position of every vertex
};


// +Z side... that is, they wind counter-clockwise as seen looking along +Z.
void FillPolygon(ShapeMesh& mesh, std::span<const Vector2> contour, const ColorAt& color, const FringeAt& fringe);
// The same for an outline whose triangulation is known (index triples into `contour`), which skips the
// general-purpose ear clipping; `contour` must have no repeated points.
void FillPolygon(ShapeMesh& mesh, std::span<const Vector2> contour, std::span<const uint32_t> triangles,
                 const ColorAt& color, const FringeAt& fringe);
// Strokes a polyline `halfWidth` to each side of its centre line. Open ends are cut square, with a fringe
// beyond them. A stroke thinner than the fringe fades instead of breaking up.
void StrokePolyline(ShapeMesh& mesh, std::span<const Vector2> points, bool closed, float halfWidth,
                    const ColorAt& color, float fringe);

// Segments for an arc of `sweep` radians whose radius covers `radiusPixels` on screen: fine enough that
// the chord error stays under a quarter pixel.
int ArcSegments(float radiusPixels, float sweep);
// Appends the arc's points from angle a0 to a1 (radians; 0 = +X, counter-clockwise positive).
void AppendArc(std::vector<Vector2>& out, Vector2 centre, float radius, float a0, float a1, int segments,
               bool includeFirst = true, bool includeLast = true);

// Signed area (positive: counter-clockwise).
float SignedArea(std::span<const Vector2> contour);

} // namespace gh
