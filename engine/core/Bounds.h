// An axis-aligned box in world space (a collider's or renderer's extent).
#pragma once
#include "engine/core/Math.h"

namespace gh {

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
        Vector3 d = glm::abs(o.center - center);
        Vector3 e = o.extents + extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    void Encapsulate(const Vector3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& b)
    {
        *this = FromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
    }
};

} // namespace gh
