// A half-line in world space: what a camera casts through a screen point and what queries follow.
#pragma once
#include "engine/core/Math.h"

namespace gh {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0, 0, 1}; // unit length
    Ray() = default;
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(Normalized(d)) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace gh
