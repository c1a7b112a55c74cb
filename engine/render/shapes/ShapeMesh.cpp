/*
 * Turns outlines and polylines into triangles with soft edges. A filled contour is made
 * counter-clockwise, triangulated and given a surrounding strip that fades to zero alpha; a stroke
 * lays four offset rows along its points and joins them with bands. Both take their offsets from
 * the same miter directions, which point outward on a closed contour only if it is
 * counter-clockwise, so orientation is settled before they are computed. A caller may supply its
 * own triangles, and that path skips the cleaning of points.
 */
#include "engine/render/shapes/ShapeMesh.h"
#include <algorithm>
#include <cmath>
#include <numbers>

namespace gh {
namespace {

constexpr float kMiterLimit = 3.0f;

// Positive when b lies counter-clockwise from a; the turn, area and inside tests here rest on that
// sign.
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

Vector2 SafeNormalize(Vector2 v, Vector2 fallback)
{
    float len = glm::length(v);
    return len > 1e-9f ? v / len : fallback;
}

// Outward offset directions of a counter-clockwise closed contour, scaled so that offsetting every point
// by d moves every edge by d (up to the miter limit).
std::vector<Vector2> Miters(const std::vector<Vector2>& p, bool closed)
{
    const size_t n = p.size();
    std::vector<Vector2> m(n);
    auto edgeNormal = [&](size_t a, size_t b) {
        Vector2 e = SafeNormalize(p[b] - p[a], Vector2(1, 0));
        // Right of the direction of travel, which is outside on a counter-clockwise contour: an
        // edge along +X gets (0, -1).
        return Vector2(e.y, -e.x);
    };
    for (size_t i = 0; i < n; ++i) {
        bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        Vector2 np = hasPrev ? edgeNormal((i + n - 1) % n, i) : Vector2(0);
        Vector2 nn = hasNext ? edgeNormal(i, (i + 1) % n) : Vector2(0);
        if (!hasPrev) np = nn;
        if (!hasNext) nn = np;
        Vector2 dir = SafeNormalize(np + nn, np);
        float c = glm::dot(dir, np);
        // c is the cosine of half the turn. At a square corner it is 0.707, so the scale is 1.414
        // and both edges move by the full distance; a corner too sharp for the limit gets 3, which
        // keeps spikes short.
        float scale = c > 1.0f / kMiterLimit ? 1.0f / c : kMiterLimit;
        m[i] = dir * scale;
    }
    return m;
}

std::vector<Vector2> Clean(std::span<const Vector2> in, bool closed)
{
    std::vector<Vector2> out;
    out.reserve(in.size());
    for (const Vector2& v : in)
        if (out.empty() || glm::distance(out.back(), v) > 1e-6f) out.push_back(v);
    if (closed) {
        while (out.size() > 1 && glm::distance(out.front(), out.back()) <= 1e-6f) out.pop_back();
        // Drop points on a straight line: they add nothing and upset ear tests.
        for (size_t i = 0; out.size() > 3 && i < out.size();) {
            const Vector2& a = out[(i + out.size() - 1) % out.size()];
            const Vector2& b = out[i];
            const Vector2& c = out[(i + 1) % out.size()];
            float scale = std::max(glm::distance(a, b) * glm::distance(b, c), 1e-12f);
            // The quotient is the sine of the turn, so the test does not depend on edge length.
            // The dot product spares points where the outline doubles back. After an erase i
            // stays, since the next point has moved into its place.
            if (std::fabs(Cross(b - a, c - b)) / scale < 1e-7f && glm::dot(b - a, c - b) > 0) out.erase(out.begin() + long(i));
            else ++i;
        }
    }
    return out;
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c)
{
    // Expects a counter-clockwise triangle; points on an edge count as inside.
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// Triangles of a counter-clockwise simple polygon, as index triples into `p`.
void Triangulate(const std::vector<Vector2>& p, std::vector<uint32_t>& tris)
{
    const size_t n = p.size();
    bool convex = true;
    // With no right turn anywhere, a fan from point 0 covers the polygon; six points give four
    // triangles.
    for (size_t i = 0; i < n && convex; ++i)
        convex = Cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]) >= -1e-9f;
    if (convex) {
        for (uint32_t i = 1; i + 1 < n; ++i) tris.insert(tris.end(), {0u, i, i + 1});
        return;
    }
    std::vector<uint32_t> ring(n);
    for (uint32_t i = 0; i < n; ++i) ring[i] = i;
    size_t guard = 0, i = 0;
    // guard counts failed tries since the last cut, so an outline without ears ends the loop after
    // two rounds.
    while (ring.size() > 3 && guard < ring.size() * 2) {
        const size_t m = ring.size();
        uint32_t ia = ring[(i + m - 1) % m], ib = ring[i % m], ic = ring[(i + 1) % m];
        const Vector2 &a = p[ia], &b = p[ib], &c = p[ic];
        bool ear = Cross(b - a, c - b) > 1e-12f;
        for (size_t k = 0; ear && k < m; ++k) {
            uint32_t q = ring[k];
            if (q == ia || q == ib || q == ic) continue;
            // A vertex at the same place as a corner would count as inside and block ears where
            // the outline touches itself.
            if (p[q] == a || p[q] == b || p[q] == c) continue;
            if (InTriangle(p[q], a, b, c)) ear = false;
        }
        if (ear) {
            tris.insert(tris.end(), {ia, ib, ic});
            ring.erase(ring.begin() + long(i % m));
            guard = 0;
            if (i >= ring.size()) i = 0;
        } else {
            i = (i + 1) % m;
            ++guard;
        }
    }
    // A degenerate remainder (self-touching input) is closed with a fan rather than dropped.
    for (size_t k = 1; k + 1 < ring.size(); ++k) tris.insert(tris.end(), {ring[0], ring[k], ring[k + 1]});
}

// Keeps the rgb, so an edge fades out without drifting towards black.
Color Transparent(Color c)
{
    c.a = 0;
    return c;
}

} // namespace

// The shoelace sum: positive for counter-clockwise, so a unit square gives 1 or -1 by its
// direction.
float SignedArea(std::span<const Vector2> c)
{
    float a = 0;
    for (size_t i = 0; i < c.size(); ++i) a += Cross(c[i], c[(i + 1) % c.size()]);
    return 0.5f * a;
}

int ArcSegments(float radiusPixels, float sweep)
{
    sweep = std::fabs(sweep);
    if (radiusPixels <= 0.5f) return std::max(3, int(std::ceil(sweep / (std::numbers::pi_v<float> / 4))));
    // The angle at which a chord strays a quarter pixel from the arc: at a radius of 50 pixels the
    // step is about 0.2, which gives 32 segments for a full turn and 16 for a half.
    float step = 2.0f * std::acos(std::clamp(1.0f - 0.25f / radiusPixels, -1.0f, 1.0f));
    int full = std::clamp(int(std::ceil(2.0f * std::numbers::pi_v<float> / std::max(step, 1e-3f))), 16, 256);
    return std::max(2, int(std::ceil(float(full) * sweep / (2.0f * std::numbers::pi_v<float>))));
}

void AppendArc(std::vector<Vector2>& out, Vector2 centre, float radius, float a0, float a1, int segments,
               bool includeFirst, bool includeLast)
{
    segments = std::max(segments, 1);
    // Leaving out an end lets a caller join arcs without repeating a point: four segments give
    // five points, or three without both ends.
    for (int i = includeFirst ? 0 : 1; i <= (includeLast ? segments : segments - 1); ++i) {
        float a = a0 + (a1 - a0) * float(i) / float(segments);
        out.push_back(centre + radius * Vector2(std::cos(a), std::sin(a)));
    }
}

namespace {

// Fringe and fill of a counter-clockwise contour with its triangles.
void FillContour(ShapeMesh& mesh, const std::vector<Vector2>& p, const std::vector<uint32_t>& tris, const ColorAt& color,
                 const FringeAt& fringe)
{
    const size_t n = p.size();
    std::vector<Vector2> m = Miters(p, true);
    std::vector<uint32_t> in(n), out(n);
    for (size_t i = 0; i < n; ++i) {
        // Half the fringe goes to each side, so the fade is halfway through at the true edge.
        float f = 0.5f * fringe(p[i]);
        Vector2 inner = p[i] - m[i] * f, outer = p[i] + m[i] * f;
        in[i] = mesh.Add(inner, color(inner));
        out[i] = mesh.Add(outer, Transparent(color(outer)));
    }
    for (size_t t = 0; t + 2 < tris.size(); t += 3) mesh.Triangle(in[tris[t]], in[tris[t + 1]], in[tris[t + 2]]);
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        mesh.Triangle(in[i], out[i], out[j]);
        mesh.Triangle(in[i], out[j], in[j]);
    }
}

} // namespace

void FillPolygon(ShapeMesh& mesh, std::span<const Vector2> contour, const ColorAt& color, const FringeAt& fringe)
{
    std::vector<Vector2> p = Clean(contour, true);
    if (p.size() < 3) return;
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    std::vector<uint32_t> tris;
    Triangulate(p, tris);
    FillContour(mesh, p, tris, color, fringe);
}

void FillPolygon(ShapeMesh& mesh, std::span<const Vector2> contour, std::span<const uint32_t> triangles,
                 const ColorAt& color, const FringeAt& fringe)
{
    if (contour.size() < 3) return;
    // The points are not cleaned, since dropping one would shift the caller's indices.
    std::vector<Vector2> p(contour.begin(), contour.end());
    std::vector<uint32_t> tris(triangles.begin(), triangles.end());
    if (SignedArea(p) < 0) {
        std::reverse(p.begin(), p.end());
        const uint32_t last = uint32_t(p.size() - 1);
        // The indices follow their points: in a contour of 10, index 0 becomes 9.
        for (uint32_t& t : tris) t = last - t;
    }
    FillContour(mesh, p, tris, color, fringe);
}

void StrokePolyline(ShapeMesh& mesh, std::span<const Vector2> points, bool closed, float halfWidth,
                    const ColorAt& color, float fringe)
{
    std::vector<Vector2> p = Clean(points, closed);
    if (p.size() < 2 || halfWidth <= 0) return;
    // Two points enclose nothing, so the line is stroked open.
    if (closed && p.size() < 3) closed = false;
    if (closed && SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    const size_t n = p.size();
    std::vector<Vector2> m = Miters(p, closed);

    float core = halfWidth - 0.5f * fringe, outer = halfWidth + 0.5f * fringe, alpha = 1;
    if (core < 0) {
        // A stroke narrower than the fringe has no solid core. With half width 0.005 and fringe
        // 0.02, alpha becomes 0.5 and outer 0.02; the fade across that 0.04 width adds up to the
        // ink of the 0.01 line.
        alpha = std::clamp(2.0f * halfWidth / fringe, 0.0f, 1.0f);
        core = 0;
        outer = fringe;
    }
    auto tint = [&](Vector2 q) {
        Color c = color(q);
        c.a *= alpha;
        return c;
    };
    // Four rows per point: outside edge, core outside, core inside, inside edge (outward = the miter).
    std::vector<std::array<uint32_t, 4>> rows(n);
    for (size_t i = 0; i < n; ++i) {
        const float offsets[4] = {outer, core, -core, -outer};
        for (int r = 0; r < 4; ++r) {
            Vector2 q = p[i] + m[i] * offsets[r];
            rows[i][size_t(r)] = mesh.Add(q, r == 0 || r == 3 ? Transparent(tint(q)) : tint(q));
        }
    }
    auto band = [&](const std::array<uint32_t, 4>& a, const std::array<uint32_t, 4>& b) {
        for (int r = 0; r < 3; ++r) {
            mesh.Triangle(a[size_t(r)], a[size_t(r + 1)], b[size_t(r + 1)]);
            mesh.Triangle(a[size_t(r)], b[size_t(r + 1)], b[size_t(r)]);
        }
    };
    for (size_t i = 0; i + 1 < n; ++i) band(rows[i], rows[i + 1]);
    if (closed) {
        band(rows[n - 1], rows[0]);
        return;
    }
    // Square ends: a transparent row one fringe beyond each end.
    auto cap = [&](size_t end, Vector2 dir, bool atStart) {
        std::array<uint32_t, 4> row;
        const float offsets[4] = {outer, core, -core, -outer};
        for (int r = 0; r < 4; ++r) {
            Vector2 q = p[end] + m[end] * offsets[r] + dir * fringe;
            row[size_t(r)] = mesh.Add(q, Transparent(tint(q)));
        }
        // The new row goes first at the start and last at the end, so the band's triangles wind as
        // they do along the line.
        if (atStart) band(row, rows[end]);
        else band(rows[end], row);
    };
    cap(0, SafeNormalize(p[0] - p[1], Vector2(-1, 0)), true);
    cap(n - 1, SafeNormalize(p[n - 1] - p[n - 2], Vector2(1, 0)), false);
}

} // namespace gh
