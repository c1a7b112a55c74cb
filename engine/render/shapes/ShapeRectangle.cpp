/*
 * Builds a rectangle, filled or as a border, from an outline made by RoundedRect. Build places the
 * rectangle by its pivot, then either fills that outline or strokes a smaller one whose band ends
 * at the rectangle's edge.
 */
#include "engine/render/shapes/ShapeRectangle.h"
#include "engine/reflect/TypeRegistry.h"
#include <cmath>
#include <numbers>

namespace gh {

GH_REFLECT_DERIVED(ShapeRectangle, Shape)
{
    t.Field("width", &ShapeRectangle::width);
    t.Field("height", &ShapeRectangle::height);
    t.Field("cornerRadius", &ShapeRectangle::cornerRadius);
    t.Field("thickness", &ShapeRectangle::thickness);
    t.Field("pivot", &ShapeRectangle::pivot);
}

namespace {

// A rounded rectangle's outline, counter-clockwise.
std::vector<Vector2> RoundedRect(Vector2 min, Vector2 max, float r, float ppu)
{
    std::vector<Vector2> c;
    // The caller must pass max no smaller than min on both axes, since std::clamp needs an upper
    // bound not below the lower.
    r = std::clamp(r, 0.0f, 0.5f * std::min(max.x - min.x, max.y - min.y));
    if (r <= 0) return {min, {max.x, min.y}, max, {min.x, max.y}};
    const float q = 0.5f * std::numbers::pi_v<float>;
    const int seg = std::max(2, ArcSegments(r * ppu, q));
    // Arcs run bottom right, top right, top left, bottom left, and the gaps between them become
    // the straight sides. With r at half the shorter side, neighbouring arcs meet and their shared
    // point appears twice, so the result suits the general FillPolygon, not the overload that
    // forbids repeated points.
    AppendArc(c, {max.x - r, min.y + r}, r, -q, 0, seg);
    AppendArc(c, {max.x - r, max.y - r}, r, 0, q, seg);
    AppendArc(c, {min.x + r, max.y - r}, r, q, 2 * q, seg);
    AppendArc(c, {min.x + r, min.y + r}, r, 2 * q, 3 * q, seg);
    return c;
}

} // namespace

void ShapeRectangle::Build(ShapeMesh& mesh, const ShapeContext& ctx)
{
    const float w = std::fabs(width), h = std::fabs(height);
    if (w <= 0 || h <= 0) return;
    // A pivot of (0, 0.5) on a 4 by 1 rectangle gives min = (0, -0.5) and max = (4, 0.5).
    const Vector2 min(-pivot.x * w, -pivot.y * h), max = min + Vector2(w, h);
    const Color tint = ctx.tint;
    auto colorAt = [&](Vector2 p) { return FillColor(p, tint); };
    const float r = std::clamp(cornerRadius, 0.0f, 0.5f * std::min(w, h));
    // From half the shorter side upwards, opposite borders meet and leave no hole. Staying below
    // it also keeps the inset path's width and height positive for RoundedRect.
    if (thickness <= 0 || thickness >= 0.5f * std::min(w, h)) {
        std::vector<Vector2> outline = RoundedRect(min, max, r, ctx.pixelsPerUnit);
        FillPolygon(mesh, outline, colorAt, [&](Vector2) { return ctx.fringe; });
        return;
    }
    // The border's centre line runs half its thickness inside the edge.
    const float half = 0.5f * thickness;
    std::vector<Vector2> path = RoundedRect(min + Vector2(half), max - Vector2(half), std::max(r - half, 0.0f), ctx.pixelsPerUnit);
    StrokePolyline(mesh, path, true, half, colorAt, ctx.fringe);
}

} // namespace gh
