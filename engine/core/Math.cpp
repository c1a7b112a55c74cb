/*
 * Converts between rotations, angles and directions, steps values towards a target, and parses hex
 * colours. Degenerate input such as zero-length vectors gets a defined result instead of a
 * division by zero.
 */
#include "engine/core/Math.h"
#include <cstring>
#include <cstdlib>

namespace gh {

Vector3 EulerAngles(const Quaternion& qIn)
{
    // Decomposes q = Ry * Rx * Rz.
    Quaternion q = glm::normalize(qIn);
    Matrix4 m = glm::mat4_cast(q);
    // m[col][row]
    float sinX = -m[2][1];
    // Rounding can push the value just past 1, where asin gives NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::fabs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down, Y and Z turn about the same axis and only their combination
        // is known. Z is set to 0 and Y takes it all: Euler(90, 30, 10) comes back as about (90,
        // 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        // Tiny negative angles would otherwise show as almost 360: -0.0001 becomes 359.9999, then
        // 0.
        if (deg >= 359.9995f) deg = 0.0f;
        return deg;
    };
    return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn)
{
    Vector3 f = Normalized(forwardIn);
    if (SqrMagnitude(f) < 1e-10f) return kIdentityRotation;
    Vector3 r = glm::cross(upIn, f);
    // `up` is parallel to the direction or zero, so another axis stands in; world up will not do
    // when the direction itself is nearly vertical.
    if (SqrMagnitude(r) < 1e-10f) r = glm::cross(std::fabs(f.y) < 0.99f ? Vec3::up : Vec3::right, f);
    r = Normalized(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f);
    return glm::normalize(glm::quat_cast(basis));
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta)
{
    Vector3 d = target - current;
    float dist = glm::length(d);
    // The zero test matters for a negative step, which would otherwise reach the division with
    // dist 0.
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength)
{
    float len = glm::length(v);
    return len > maxLength && len > 0 ? v * (maxLength / len) : v;
}

float Angle(const Vector3& from, const Vector3& to)
{
    float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denom < 1e-15f) return 0.0f;
    float c = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta)
{
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::fabs(glm::dot(glm::normalize(from), glm::normalize(to)));
    float angle = d >= 1.0f ? 0.0f : std::acos(std::min(d, 1.0f)) * 2.0f * kRad2Deg;
    if (angle <= 1e-4f) return to;
    // For rotations 90 degrees apart and a limit of 30, t is 1/3; the cap at 1 prevents
    // overshooting.
    return glm::slerp(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

bool ParseHexColor(const char* text, Color& out)
{
    if (!text || text[0] != '#') return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    // Alpha stays 255 when only six digits are given: "#FF8000" yields 255, 128, 0, 255.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        char buf[3] = {text[1 + i * 2], text[2 + i * 2], 0};
        char* end = nullptr;
        v[i] = static_cast<unsigned>(std::strtoul(buf, &end, 16));
        // Both characters must be consumed, so "1G" is refused and `out` stays untouched.
        if (end != buf + 2) return false;
    }
    out = Rgb(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
    return true;
}

} // namespace gh
