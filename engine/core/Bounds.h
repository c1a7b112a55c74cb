// An axis-aligned box in world space (a collider's or renderer's extent).
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include <limits>

namespace gh {

// Stored as centre and half-size, while the constructor takes the full size and halves it. A
// default box is a point at the origin, so encapsulating into it keeps the origin inside; start
// from a first point or box to avoid that.
struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f}; // half the size

    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(const Vector3& p) const
    {
        Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    Vector3 ClosestPoint(const Vector3& p) const { return glm::clamp(p, min(), max()); }
    bool Intersects(const Bounds& o) const
    {
        // Boxes overlap when the centres are no further apart than the summed extents on all three
        // axes. Touching counts: extents 1 and 2 with centres 3 apart still intersect.
        Vector3 d = glm::abs(o.center - center);
        Vector3 e = o.extents + extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    void Encapsulate(const Vector3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& b)
    {
        *this = FromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
    }
    // Distance along the ray to the first point inside the box (0 when the origin is inside).
    bool IntersectRay(const Ray& ray, float& distance) const
    {
        // Narrows the stretch of ray lying between the box's two planes on each axis; an empty
        // stretch is a miss. Starting at 0 rejects boxes behind the origin.
        float tmin = 0, tmax = std::numeric_limits<float>::max();
        Vector3 lo = min(), hi = max();
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to these planes never crosses them, so it misses unless its origin
            // already lies between them.
            if (std::fabs(ray.direction[i]) < 1e-8f) {
                if (ray.origin[i] < lo[i] || ray.origin[i] > hi[i]) return false;
                continue;
            }
            float inv = 1.0f / ray.direction[i];
            float t0 = (lo[i] - ray.origin[i]) * inv, t1 = (hi[i] - ray.origin[i]) * inv;
            if (t0 > t1) std::swap(t0, t1);
            tmin = std::max(tmin, t0);
            tmax = std::min(tmax, t1);
            if (tmin > tmax) return false;
        }
        // Written on a hit alone, and measured in lengths of ray.direction, so it is a world
        // distance when that is normalised.
        distance = tmin;
        return true;
    }
    // The box that holds this one after transforming it by `m`.
    Bounds Transformed(const Matrix4& m) const
    {
        Vector3 c = Vector3(m * Vector4(center, 1.0f));
        Vector3 e{0.0f};
        // Sums the absolute contribution of each old axis, with m[j][i] being column j, row i.
        // Turning extents (1, 1) by 45 degrees gives 0.707 + 0.707 = 1.414. Translation moves just
        // the centre.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) e[i] += std::fabs(m[j][i]) * extents[j];
        return Bounds(c, e * 2.0f);
    }
};

} // namespace gh
