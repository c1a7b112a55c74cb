// A curve through a list of points (Catmull-Rom or straight segments), walked at constant speed: the
// arc length is measured with a number of subdivisions per segment.
#pragma once
#include "engine/core/Math.h"
#include <vector>

namespace gh {

class CatmullRomPath {
public:
    CatmullRomPath() = default;
    CatmullRomPath(std::vector<Vector3> points, bool catmullRom = true, int subdivisionsPerSegment = 10);

    float length() const { return length_; }
    const std::vector<Vector3>& points() const { return points_; }
    // Point on the curve at a fraction (0..1) of its length; outside 0..1 the end segments continue.
    Vector3 AtFraction(float fraction) const;
    Vector3 AtDistance(float distance) const { return AtFraction(length_ > 0 ? distance / length_ : 0); }
    // Point of segment `segment` (0 .. points-2) at its own parameter u (0..1).
    Vector3 Evaluate(int segment, float u) const;
    // Distance along the path at which each point is passed.
    float DistanceOfPoint(int index) const;

private:
    std::vector<Vector3> points_;
    bool catmullRom_ = true;
    int subdivisions_ = 10;
    // Samples: (segment + u) parameter and the length walked to it.
    std::vector<float> sampleParam_;
    std::vector<float> sampleLength_;
    float length_ = 0;
};

} // namespace gh
