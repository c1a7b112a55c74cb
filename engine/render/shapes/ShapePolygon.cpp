/*
 * Turns three kinds of polygon outline into triangles. The Build methods work out a contour in the
 * shape's plane and hand it to FillPolygon or, for the two shapes that have a thickness, to
 * StrokePolyline when it is above zero. With it goes a callback giving the colour at a point, and
 * the fringe width from the context. The regular polygon sends its corners through RoundCorners
 * first; the quad blends its four corner colours instead of calling FillColor.
 */
#include "engine/render/shapes/ShapePolygon.h"
#include "engine/reflect/TypeRegistry.h"
#include <cmath>
#include <numbers>

namespace gh {

GH_REFLECT_DERIVED(ShapePolygon, Shape)
{
    t.Field("points", &ShapePolygon::points);
    t.Field("thickness", &ShapePolygon::thickness);
}

GH_REFLECT_DERIVED(ShapeRegularPolygon, Shape)
{
    t.Field("sides", &ShapeRegularPolygon::sides);
    t.Field("radius", &ShapeRegularPolygon::radius);
    t.Field("angle", &ShapeRegularPolygon::angle);
    t.Field("cornerRadius", &ShapeRegularPolygon::cornerRadius);
    t.Field("thickness", &ShapeRegularPolygon::thickness);
}

GH_REFLECT_DERIVED(ShapeQuad, Shape)
{
    t.Field("a", &ShapeQuad::a);
    t.Field("b", &ShapeQuad::b);
    t.Field("c", &ShapeQuad::c);
    t.Field("d", &ShapeQuad::d);
    t.Field("colorA", &ShapeQuad::colorA);
    t.Field("colorB", &ShapeQuad::colorB);
    t.Field("colorC", &ShapeQuad::colorC);
    t.Field("colorD", &ShapeQuad::colorD);
}

std::vector<Vector2> RoundCorners(const std::vector<Vector2>& p, float r, float ppu)
{
    const size_t n = p.size();
    if (n < 3 || r <= 0) return p;
    // Multiplying by the winding's sign makes a positive turn mean a convex corner for clockwise
    // outlines as well.
    const float orientation = SignedArea(p) >= 0 ? 1.0f : -1.0f;
    std::vector<Vector2> out;
    for (size_t i = 0; i < n; ++i) {
        const Vector2 prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
        Vector2 e0 = cur - prev, e1 = next - cur;
        float l0 = glm::length(e0), l1 = glm::length(e1);
        float turn = orientation * (e0.x * e1.y - e0.y * e1.x);
        if (l0 < 1e-7f || l1 < 1e-7f || turn <= 0) { // a reflex or degenerate corner stays sharp
            out.push_back(cur);
            continue;
        }
        e0 /= l0;
        e1 /= l1;
        // A right angle gives theta = 90° and t = 1, so the arc starts r from the corner along
        // both edges and its centre lies 1.41 r away on the bisector.
        float theta = std::acos(std::clamp(glm::dot(-e0, e1), -1.0f, 1.0f)); // the corner's inner angle
        float t = std::tan(0.5f * theta);
        // A spike folded back on itself has an inner angle near zero, and the divisions by t and
        // by the sine below need it clearly above that.
        if (t <= 1e-6f) {
            out.push_back(cur);
            continue;
        }
        // The tangent points lie `d` from the corner; keep them within half of each edge.
        float d = std::min({r / t, 0.5f * l0, 0.5f * l1});
        // When a short edge limits d, the radius shrinks with it so that the arc still touches
        // both edges: a right angle between edges 0.4 long with r = 0.3 gets d = 0.2 and rr = 0.2.
        float rr = d * t;
        Vector2 bis = glm::normalize(e1 - e0);
        Vector2 centre = cur + bis * (rr / std::sin(0.5f * theta));
        Vector2 from = cur - e0 * d - centre, to = cur + e1 * d - centre;
        float a0 = std::atan2(from.y, from.x), a1 = std::atan2(to.y, to.x);
        // The difference of two atan2 results can point the wrong way round. For a
        // counter-clockwise outline, 170° to -100° gives -270°, and adding a full turn makes it
        // the wanted 90°.
        float sweep = a1 - a0;
        while (orientation * sweep < 0) sweep += orientation * 2 * std::numbers::pi_v<float>;
        AppendArc(out, centre, rr, a0, a0 + sweep, std::max(2, ArcSegments(rr * ppu, sweep)));
    }
    return out;
}

void ShapePolygon::Build(ShapeMesh& mesh, const ShapeContext& ctx)
{
    if (points.size() < 3) return;
    const Color tint = ctx.tint;
    auto colorAt = [&](Vector2 p) { return FillColor(p, tint); };
    // The stroke is centred on the given points, so half of the thickness falls outside the
    // outline.
    if (thickness > 0) StrokePolyline(mesh, points, true, 0.5f * thickness, colorAt, ctx.fringe);
    else FillPolygon(mesh, points, colorAt, [&](Vector2) { return ctx.fringe; });
}

void ShapeRegularPolygon::Build(ShapeMesh& mesh, const ShapeContext& ctx)
{
    if (sides < 3 || radius <= 0) return;
    std::vector<Vector2> outline;
    for (int i = 0; i < sides; ++i) {
        float a = 0.5f * std::numbers::pi_v<float> + angle + 2 * std::numbers::pi_v<float> * float(i) / float(sides);
        outline.push_back(radius * Vector2(std::cos(a), std::sin(a)));
    }
    const Color tint = ctx.tint;
    auto colorAt = [&](Vector2 p) { return FillColor(p, tint); };
    if (thickness > 0) {
        // The stroke's centre line sits half its thickness inside the corners.
        float inset = radius - 0.5f * thickness / std::cos(std::numbers::pi_v<float> / float(sides));
        // Dividing by the cosine turns an inset of the sides into one of the corners: a hexagon of
        // radius 0.5 and thickness 0.1 gets 0.5 - 0.05 / 0.866 = 0.442. At zero or below, the band
        // would reach the centre, so control falls through to the plain fill.
        if (inset > 0) {
            for (Vector2& v : outline) v *= inset / radius;
            // The stroke adds half its thickness outside this path, which brings the outer corners
            // back to cornerRadius.
            outline = RoundCorners(outline, std::max(0.0f, cornerRadius - 0.5f * thickness), ctx.pixelsPerUnit);
            StrokePolyline(mesh, outline, true, 0.5f * thickness, colorAt, ctx.fringe);
            return;
        }
    }
    outline = RoundCorners(outline, cornerRadius, ctx.pixelsPerUnit);
    FillPolygon(mesh, outline, colorAt, [&](Vector2) { return ctx.fringe; });
}

void ShapeQuad::Build(ShapeMesh& mesh, const ShapeContext& ctx)
{
    const Vector2 q[4] = {a, b, c, d};
    const Color k[4] = {colorA, colorB, colorC, colorD};
    const Color tint = ctx.tint * color;
    // The colour the two triangles (A, B, C) and (A, C, D) interpolate to at p.
    auto colorAt = [&](Vector2 p) {
        // Barycentric weights of p, false when p is outside the triangle. On the default quad, p =
        // (0, 0) lies on the diagonal A to C and gets weights 0.5, 0, 0.5, so only A and C colour
        // it.
        auto bary = [&](int i0, int i1, int i2, Vector3& w) {
            Vector2 v0 = q[i1] - q[i0], v1 = q[i2] - q[i0], v2 = p - q[i0];
            float den = v0.x * v1.y - v1.x * v0.y;
            // A triangle collapsed to a line has no weights; the next triangle or the nearest
            // corner decides instead.
            if (std::fabs(den) < 1e-12f) return false;
            float wb = (v2.x * v1.y - v1.x * v2.y) / den, wc = (v0.x * v2.y - v2.x * v0.y) / den;
            w = Vector3(1 - wb - wc, wb, wc);
            // The small tolerance keeps points on an edge from being rejected through rounding.
            return w.x >= -1e-3f && w.y >= -1e-3f && w.z >= -1e-3f;
        };
        Vector3 w;
        Color out;
        if (bary(0, 1, 2, w)) out = k[0] * w.x + k[1] * w.y + k[2] * w.z;
        else if (bary(0, 2, 3, w)) out = k[0] * w.x + k[2] * w.y + k[3] * w.z;
        else {
            // Outside (the fringe): the nearest corner's colour.
            int best = 0;
            for (int i = 1; i < 4; ++i)
                if (glm::distance(p, q[i]) < glm::distance(p, q[best])) best = i;
            out = k[best];
        }
        return out * tint;
    };
    FillPolygon(mesh, std::span<const Vector2>(q, 4), colorAt, [&](Vector2) { return ctx.fringe; });
}

} // namespace gh
