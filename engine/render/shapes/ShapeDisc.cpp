/*
 * Builds the outline of a disc, pie slice, ring or ring arc, then fills or strokes it. Discs and
 * slices are triangulated by FillPolygon, and a closed ring is stroked along its centre line. A
 * ring arc brings its own triangles, indexed into the outline it has just laid out, so the order
 * in which points are appended must match the index arithmetic.
 */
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
    // The tolerance lets a sweep meant as a full turn, but rounded slightly short, count as
    // closed.
    const bool full = std::fabs(sweep) >= kTau - 1e-5f;
    const Color tint = ctx.tint;
    auto colorAt = [&](Vector2 p) { return FillColor(p, tint); };
    auto fringeAt = [&](Vector2) { return ctx.fringe; };
    const float ppu = ctx.pixelsPerUnit;
    std::vector<Vector2> contour;

    if (thickness <= 0) {
        if (full) {
            // The last point is left out because it would repeat the first.
            AppendArc(contour, {0, 0}, radius, 0, kTau, ArcSegments(radius * ppu, kTau), true, false);
        } else {
            contour.push_back({0, 0});
            AppendArc(contour, {0, 0}, radius, angleStart, angleEnd, ArcSegments(radius * ppu, sweep));
        }
        FillPolygon(mesh, contour, colorAt, fringeAt);
        return;
    }

    const float half = 0.5f * thickness;
    // A ring thicker than twice its radius would have a negative inner radius, so the hole closes
    // at zero: radius 0.5 and thickness 1.2 give outer 1.1 and inner 0.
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
    // anti-alias without seams; its triangles are a strip between the arcs and a fan per cap.
    const int seg = ArcSegments(outer * ppu, sweep);
    const float dir = sweep > 0 ? 1.0f : -1.0f;
    const float capR = 0.5f * (outer - inner), capC = 0.5f * (outer + inner);
    const bool caps = roundCaps && capR > 0;
    const int capSeg = caps ? std::max(4, ArcSegments(capR * ppu, std::numbers::pi_v<float>)) : 0;
    std::vector<uint32_t> tris;
    const uint32_t N = uint32_t(seg);
    AppendArc(contour, {0, 0}, outer, angleStart, angleEnd, seg); // O0..ON: indices 0..N
    const uint32_t endCap = uint32_t(contour.size());
    if (caps) {
        Vector2 c = capC * Vector2(std::cos(angleEnd), std::sin(angleEnd));
        // Both ends are left out because the outer arc's last point and the inner arc's first
        // already stand there; dir makes the cap bulge past the end of the arc for either
        // direction of sweep.
        AppendArc(contour, c, capR, angleEnd, angleEnd + dir * std::numbers::pi_v<float>, capSeg, false, false);
    }
    const uint32_t innerStart = uint32_t(contour.size());
    if (inner > 0) {
        AppendArc(contour, {0, 0}, inner, angleEnd, angleStart, seg); // IN..I0
        // The inner arc was appended backwards from the end angle, so its indices count down: with
        // N = 4 and no caps, innerStart is 5, I(4) is 5 and I(0) is 9. Both arcs need the same
        // segment count for this pairing.
        auto I = [&](uint32_t i) { return innerStart + (N - i); };
        for (uint32_t i = 0; i < N; ++i) tris.insert(tris.end(), {i, i + 1, I(i + 1), i, I(i + 1), I(i)});
    } else {
        // With no hole the inner arc shrinks to the centre, one point that a fan can share.
        contour.push_back({0, 0});
        for (uint32_t i = 0; i < N; ++i) tris.insert(tris.end(), {innerStart, i, i + 1});
    }
    const uint32_t startCap = uint32_t(contour.size());
    if (caps) {
        Vector2 c = capC * Vector2(std::cos(angleStart), std::sin(angleStart));
        AppendArc(contour, c, capR, angleStart + dir * std::numbers::pi_v<float>, angleStart + dir * kTau, capSeg, false, false);
        // End cap: ON, its points, IN (the first inner point); start cap: I0 (the last inner point), its
        // points, O0.
        std::vector<uint32_t> e = {N};
        for (uint32_t k = endCap; k < innerStart; ++k) e.push_back(k);
        e.push_back(innerStart);
        for (size_t k = 1; k + 1 < e.size(); ++k) tris.insert(tris.end(), {e[0], e[k], e[k + 1]});
        std::vector<uint32_t> st = {startCap - 1};
        for (uint32_t k = startCap; k < uint32_t(contour.size()); ++k) st.push_back(k);
        st.push_back(0);
        for (size_t k = 1; k + 1 < st.size(); ++k) tris.insert(tris.end(), {st[0], st[k], st[k + 1]});
    }
    FillPolygon(mesh, contour, tris, colorAt, fringeAt);
}

} // namespace gh
