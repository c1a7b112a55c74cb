// Small value types shared by the physics layer's components and queries: force modes, freeze flags,
// query options, hit and contact records.
#pragma once
#include "engine/core/Math.h"
#include <cstdint>
#include <vector>

namespace gh {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

enum class ForceMode {
    Force,          // continuous, mass-scaled, over the step (N)
    Acceleration,   // continuous, ignores mass (m/s^2)
    Impulse,        // instant, mass-scaled (N s)
    VelocityChange, // instant, ignores mass (m/s)
};

// Freeze flags, combinable with |.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
inline RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return RigidbodyConstraints(uint32_t(a) & uint32_t(b));
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) { return (uint32_t(set) & uint32_t(flag)) == uint32_t(flag); }

enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };
enum class RigidbodyInterpolation { None, Interpolate };
// Whether a query reports trigger colliders: UseGlobal follows the world's queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };
// How two materials' friction or bounciness combine (the higher-ranked mode of the two wins).
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the collider's attached body, or null for a static collider
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0;
    // The body's transform when the collider belongs to one, else the collider's own.
    Transform* transform() const;
    GameObject* gameObject() const;
};

struct ContactPoint {
    Vector3 point{0.0f};
    Vector3 normal{0.0f}; // points from the other collider towards this one
    float separation = 0; // negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a component receives in OnCollisionEnter/Stay/Exit: the other side of the contact.
struct Collision {
    Collider* collider = nullptr;     // the other collider
    Rigidbody* rigidbody = nullptr;   // its body, or null when static
    GameObject* gameObject = nullptr; // the other body's object (or the collider's when static)
    Transform* transform = nullptr;
    // Velocity of the other side relative to this one, just before the step that made the contact.
    Vector3 relativeVelocity{0.0f};
    // Total impulse the solver applied this step to resolve the contact (along the normals).
    Vector3 impulse{0.0f};
    std::vector<ContactPoint> contacts;
    int contactCount() const { return int(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[size_t(index)]; }
};

} // namespace gh
