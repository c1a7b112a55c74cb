/*
 * Evaluates a curve through points and walks it by distance. The constructor samples every segment
 * and records the running length beside each curve parameter. AtFraction searches that table to
 * turn a length into a parameter, then calls Evaluate for the position, so speed is even to the
 * accuracy of the subdivisions.
 */
#include "engine/anim/CatmullRomPath.h"
#include <algorithm>

namespace gh {

CatmullRomPath::CatmullRomPath(std::vector<Vector3> points, bool catmullRom, int subdivisionsPerSegment)
    : points_(std::move(points)), catmullRom_(catmullRom), subdivisions_(std::max(1, subdivisionsPerSegment))
{
    int segments = int(points_.size()) - 1;
    // Fewer than two points leave the tables empty and the length 0, which the query methods check
    // for.
    if (segments < 1) return;
    Vector3 prev = points_[0];
    sampleParam_.push_back(0);
    sampleLength_.push_back(0);
    for (int s = 0; s < segments; ++s)
        for (int i = 1; i <= subdivisions_; ++i) {
            float u = float(i) / float(subdivisions_);
            Vector3 p = Evaluate(s, u);
            length_ += glm::length(p - prev);
            prev = p;
            // Point s sits at sample s * subdivisions_, which DistanceOfPoint relies on. With 10
            // subdivisions, sample 15 has parameter 1.5.
            sampleParam_.push_back(float(s) + u);
            sampleLength_.push_back(length_);
        }
}

Vector3 CatmullRomPath::Evaluate(int segment, float u) const
{
    int n = int(points_.size());
    if (n == 0) return Vector3(0.0f);
    if (n == 1) return points_[0];
    segment = std::clamp(segment, 0, n - 2);
    const Vector3& p1 = points_[size_t(segment)];
    const Vector3& p2 = points_[size_t(segment + 1)];
    if (!catmullRom_) return p1 + (p2 - p1) * u;
    // The ends are continued by mirroring their neighbour, so the curve leaves and arrives straight.
    Vector3 p0 = segment > 0 ? points_[size_t(segment - 1)] : p1 * 2.0f - p2;
    Vector3 p3 = segment + 2 < n ? points_[size_t(segment + 2)] : p2 * 2.0f - p1;
    float u2 = u * u, u3 = u2 * u;
    // The uniform Catmull-Rom cubic: u = 0 gives exactly p1 and u = 1 exactly p2, so neighbouring
    // segments meet.
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 + (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

Vector3 CatmullRomPath::AtFraction(float fraction) const
{
    if (points_.empty()) return Vector3(0.0f);
    if (points_.size() == 1 || length_ <= 0) return points_[0];
    int segments = int(points_.size()) - 1;
    // Overshooting eases run on along the end tangents.
    if (fraction <= 0) return points_[0] + Normalized(points_[0] - Evaluate(0, 1e-3f)) * (-fraction * length_);
    if (fraction >= 1) return points_.back() + Normalized(points_.back() - Evaluate(segments - 1, 1 - 1e-3f)) * ((fraction - 1) * length_);
    float target = fraction * length_;
    auto it = std::lower_bound(sampleLength_.begin(), sampleLength_.end(), target);
    // At least 1, so that i - 1 is a valid sample.
    size_t i = size_t(std::max<std::ptrdiff_t>(1, it - sampleLength_.begin()));
    float l0 = sampleLength_[i - 1], l1 = sampleLength_[i];
    float k = l1 > l0 ? (target - l0) / (l1 - l0) : 0;
    float param = sampleParam_[i - 1] + (sampleParam_[i] - sampleParam_[i - 1]) * k;
    // Keeps a parameter rounded up to the segment count in the last segment, at u = 1.
    int seg = std::min(segments - 1, int(param));
    return Evaluate(seg, param - float(seg));
}

// An index past the last point gives the full length.
float CatmullRomPath::DistanceOfPoint(int index) const
{
    if (index <= 0 || sampleLength_.empty()) return 0;
    size_t i = std::min(sampleLength_.size() - 1, size_t(index) * size_t(subdivisions_));
    return sampleLength_[i];
}

} // namespace gh
