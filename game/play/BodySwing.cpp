/*
 * Simulates the weight as a free point and then pulls it back onto the rod and inside the angle
 * limit. `Reset` must place the weight before the first `Step`, which measures motion from the
 * last position.
 */
#include "game/play/BodySwing.h"
#include <cmath>
#include <glm/gtx/quaternion.hpp>

namespace gh::game {

void BodySwing::Reset(const Vector3& pivot, const Vector3& restDown)
{
    hang_ = SqrMagnitude(restDown) > 1e-8f ? Normalized(restDown) : Vec3::down;
    weight_ = pivot + hang_ * length;
    velocity_ = Vec3::zero;
}

void BodySwing::Step(const Vector3& pivot, const Vector3& gravity, float dt)
{
    if (dt <= 0) return;
    const Vector3 before = weight_;
    velocity_ += gravity * dt;
    velocity_ *= std::exp(-dampingPerSecond * dt);
    weight_ += velocity_ * dt;
    // The rod keeps its length; moving the weight back onto it takes out the speed along the rod.
    Vector3 d = weight_ - pivot;
    Vector3 dir = SqrMagnitude(d) > 1e-10f ? Normalized(d) : hang_;
    const float limit = maxAngleDeg * kDeg2Rad;
    const float angle = std::acos(std::clamp(glm::dot(dir, Vec3::down), -1.0f, 1.0f));
    if (angle > limit) {
        Vector3 axis = glm::cross(Vec3::down, dir);
        // Straight up gives no cross product, so a fixed axis stands in.
        if (SqrMagnitude(axis) < 1e-10f) axis = Vec3::right;
        dir = glm::angleAxis(limit, Normalized(axis)) * Vec3::down;
    }
    hang_ = dir;
    weight_ = pivot + dir * length;
    // Taking the speed from the corrected move carries the hold point's motion into the swing and
    // drops whatever the rod or the limit blocked.
    velocity_ = (weight_ - before) / dt;
}

Quaternion BodySwing::Tilt(const Vector3& restDown) const
{
    Vector3 from = SqrMagnitude(restDown) > 1e-8f ? Normalized(restDown) : Vec3::down;
    return glm::rotation(from, hang_);
}

} // namespace gh::game
