// Axis-aligned boxes and rays: culling, picking and the projection helpers of cameras.
#pragma once
#include "engine/core/Math.h"
#include <limits>

namespace gh {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0, 0, 1}; // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f}; // half the size
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    void Encapsulate(const Vector3& p)
    {
        Vector3 lo = glm::min(min(), p), hi = glm::max(max(), p);
        *this = FromMinMax(lo, hi);
    }
    bool Contains(const Vector3& p) const
    {
        Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // Distance along the ray to the first point inside the box (0 when the origin is inside).
    bool IntersectRay(const Ray& ray, float& distance) const
    {
        float tmin = 0, tmax = std::numeric_limits<float>::max();
        Vector3 lo = min(), hi = max();
        for (int i = 0; i < 3; ++i) {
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
        distance = tmin;
        return true;
    }
    // The box that holds this one after transforming it by `m`.
    Bounds Transformed(const Matrix4& m) const
    {
        Vector3 c = Vector3(m * Vector4(center, 1.0f));
        Vector3 e{0.0f};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) e[i] += std::fabs(m[j][i]) * extents[j];
        return {c, e};
    }
};

} // namespace gh
