// How a held body hangs: a weight on a rod below the point the gun holds it by. The weight lags behind
// when the hold point is yanked about, swings past and settles, so a held enemy dangles and sways.
#pragma once
#include "engine/core/Math.h"

namespace gh::game {

class BodySwing {
public:
    float length = 0.7f;        // from the hold point down to the weight
    float dampingPerSecond = 1.4f;
    float maxAngleDeg = 75;     // from hanging straight down

    // Hanging still along `restDown` below `pivot`.
    void Reset(const Vector3& pivot, const Vector3& restDown);
    // One physics step of `dt` seconds with the hold point now at `pivot`.
    void Step(const Vector3& pivot, const Vector3& gravity, float dt);
    // Unit direction from the hold point to the weight.
    Vector3 hang() const { return hang_; }
    // The turn that takes the body's own down (`restDown`) to where it hangs now.
    Quaternion Tilt(const Vector3& restDown) const;
    float angleFromDownDeg() const { return Angle(Vec3::down, hang_); }

private:
    Vector3 weight_{0.0f};
    Vector3 velocity_{0.0f};
    Vector3 hang_ = Vec3::down;
};

} // namespace gh::game
