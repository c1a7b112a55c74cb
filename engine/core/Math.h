// Vector, quaternion and colour types shared by every layer, with the few helpers the game leans on.
// The world is left-handed like a screen: +X right, +Y up, +Z forward (away from the viewer).
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <algorithm>
#include <cmath>

namespace gh {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;
using Color = glm::vec4;

namespace Vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
} // namespace Vec3

inline const Quaternion kIdentityRotation{1, 0, 0, 0};

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

// Rotation from Euler angles in degrees, applied Z, then X, then Y.
inline Quaternion Euler(float xDeg, float yDeg, float zDeg)
{
    Quaternion qx = glm::angleAxis(xDeg * kDeg2Rad, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(yDeg * kDeg2Rad, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(zDeg * kDeg2Rad, Vector3(0, 0, 1));
    return qy * qx * qz;
}
inline Quaternion Euler(const Vector3& deg) { return Euler(deg.x, deg.y, deg.z); }

// Inverse of Euler(): angles in degrees in [0, 360).
Vector3 EulerAngles(const Quaternion& q);

// Rotation that turns +Z towards `forward` with +Y as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
inline float MoveTowards(float current, float target, float maxDelta)
{
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
inline float Magnitude(const Vector3& v) { return glm::length(v); }
inline float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
inline Vector3 Normalized(const Vector3& v)
{
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vector3(0.0f);
}
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
// Unsigned angle between two directions in degrees.
float Angle(const Vector3& from, const Vector3& to);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
inline Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

// Colour from 0..255 components or a "#RRGGBB[AA]" string (false when malformed).
inline Color Rgb(int r, int g, int b, int a = 255) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
bool ParseHexColor(const char* text, Color& out);

} // namespace gh
