// Colliders: the shapes a body (or the static world) is made of. A collider on an object with a
// Rigidbody, or below one, joins that body (several make a compound); one with no body above it is
// static. Triggers report overlaps and never push.
#pragma once
#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Ray.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsTypes.h"
#include <memory>
#include <vector>

class btCollisionShape;
class btCollisionObject;

namespace gh {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    Ref<PhysicMaterial> sharedMaterial;

    // The body this collider is part of, or null when it is static (or not in the world).
    Rigidbody* attachedRigidbody() const { return body_; }
    PhysicMaterial* material() const { return sharedMaterial.get(); }
    // World-space box around the collider; empty (at the object's position) while it is disabled.
    Bounds bounds() const;
    // The point on the collider nearest to `point` (the point itself when inside).
    Vector3 ClosestPoint(const Vector3& point) const;
    Vector3 ClosestPointOnBounds(const Vector3& point) const { return bounds().ClosestPoint(point); }
    // A ray test against this collider alone.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void OnEnable() override;
    void OnDisable() override;

    // ---- internal: used by the physics world ----
    // Builds the Bullet shape at the given world scale (absolute values).
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const = 0;
    // Offset of the shape from the object's origin, in the object's local (scaled) space.
    virtual Vector3 shapeCenter() const { return Vector3(0.0f); }
    // A number that changes whenever a shape field changes (center, size, radius ...).
    virtual uint64_t ShapeSignature() const = 0;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    Rigidbody* body_ = nullptr;              // attached body (compound child)
    std::unique_ptr<btCollisionShape> shape_;
    btCollisionObject* object_ = nullptr;    // own collision object (static or trigger)
    int childIndex_ = -1;                    // index in the body's compound, -1 when the body uses the shape directly
    int listIndex_ = -1;                     // index in the world's standalone list
    uint64_t builtSignature_ = 0;
    Vector3 builtScale_{1.0f};
    uint64_t syncedStamp_ = 0;
    int syncedLayer_ = 0;
    bool syncedTrigger_ = false;
    const PhysicMaterial* syncedMaterial_ = nullptr;
    const Transform* syncedParent_ = nullptr;
    bool inWorld_ = false;
};

class BoxCollider : public Collider {
public:
    Vector3 center{0.0f};
    Vector3 size{1.0f};
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 shapeCenter() const override { return center; }
    uint64_t ShapeSignature() const override;
};

class SphereCollider : public Collider {
public:
    Vector3 center{0.0f};
    float radius = 0.5f;
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 shapeCenter() const override { return center; }
    uint64_t ShapeSignature() const override;
};

class CapsuleCollider : public Collider {
public:
    Vector3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f; // end to end, caps included
    int direction = 1;   // axis of the capsule: 0 = X, 1 = Y, 2 = Z
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 shapeCenter() const override { return center; }
    uint64_t ShapeSignature() const override;
};

// A convex hull around a cloud of points in the object's local space.
class MeshCollider : public Collider {
public:
    std::vector<Vector3> points;
    bool convex = true; // only convex hulls are supported; concave meshes are treated as their hull
    void SetPoints(std::vector<Vector3> p) { points = std::move(p); }
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    uint64_t ShapeSignature() const override;
};

} // namespace gh
