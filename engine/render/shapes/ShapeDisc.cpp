#include "engine/render/shapes/ShapeDisc.h"
#include "engine/reflect/TypeRegistry.h"
#include <cmath>

namespace gh {

GH_REFLECT_DERIVED(ShapeDisc, Shape)
{
    t.Field("radius", &ShapeDisc::radius);
    t.Field("thickness", &ShapeDisc::thickness);
    t.Field("angleStart", &ShapeDisc::angleStart);
    t.Field("angleEnd", &ShapeDisc::angleEnd);
    t.Field("roundCaps", &ShapeDisc::roundCaps);
}

void ShapeDisc::Build(ShapeMesh& mesh, const ShapeContext& ctx)
{
    constexpr float kTau = 2 * std::numbers::pi_v<float>;
    const float sweep = angleEnd - angleStart;
    if (radius <= 0 || sweep == 0) return;
    const bool full = std::fabs(sweep) >= kTau - 1e-5f;
    const Color tint = ctx.tint;
    auto colorAt = [&](Vector2 p) { return FillColor(p, tint); };
    auto fringeAt = [&](Vector2) { return ctx.fringe; };
    const float ppu = ctx.pixelsPerUnit;
    std::vector<Vector2> contour;

    if (thickness <= 0) {
        if (full) {
            AppendArc(contour, {0, 0}, radius, 0, kTau, ArcSegments(radius * ppu, kTau), true, false);
        } else {
            contour.push_back({0, 0});
            AppendArc(contour, {0, 0}, radius, angleStart, angleEnd, ArcSegments(radius * ppu, sweep));
        }
        FillPolygon(mesh, contour, colorAt, fringeAt);
        return;
    }

    const float half = 0.5f * thickness;
    const float outer = radius + half, inner = std::max(radius - half, 0.0f);
    if (full) {
        if (inner <= 0) {
            AppendArc(contour, {0, 0}, outer, 0, kTau, ArcSegments(outer * ppu, kTau), true, false);
            FillPolygon(mesh, contour, colorAt, fringeAt);
            return;
        }
        const float mid = 0.5f * (outer + inner);
        AppendArc(contour, {0, 0}, mid, 0, kTau, ArcSegments(outer * ppu, kTau), true, false);
        StrokePolyline(mesh, contour, true, 0.5f * (outer - inner), colorAt, ctx.fringe);
        return;
    }
    // An arc of a ring: one outline — outer arc, end cap, inner arc back, start cap — so the edges
    // anti-alias without seams.
    const int segOuter = ArcSegments(outer * ppu, sweep);
    AppendArc(contour, {0, 0}, outer, angleStart, angleEnd, segOuter);
    const float dir = sweep > 0 ? 1.0f : -1.0f;
    const float capR = 0.5f * (outer - inner), capC = 0.5f * (outer + inner);
    const int segCap = std::max(4, ArcSegments(capR * ppu, std::numbers::pi_v<float>));
    if (roundCaps && capR > 0) {
        Vector2 c = capC * Vector2(std::cos(angleEnd), std::sin(angleEnd));
        AppendArc(contour, c, capR, angleEnd, angleEnd + dir * std::numbers::pi_v<float>, segCap, false, false);
    }
    if (inner > 0) {
        AppendArc(contour, {0, 0}, inner, angleEnd, angleStart, std::max(2, ArcSegments(inner * ppu, sweep)));
    } else {
        contour.push_back({0, 0});
    }
    if (roundCaps && capR > 0) {
        Vector2 c = capC * Vector2(std::cos(angleStart), std::sin(angleStart));
        AppendArc(contour, c, capR, angleStart + dir * std::numbers::pi_v<float>, angleStart + dir * kTau, segCap, false, false);
    }
    FillPolygon(mesh, contour, colorAt, fringeAt);
}

} // namespace gh
