// A body moved by the physics step: mass, damping, gravity, freeze flags, forces and velocities.
// Settings are plain fields: a change is picked up before the next step (or by the next call below).
#pragma once
#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"
#include <memory>
#include <vector>

class btRigidBody;
class btCollisionShape;
class btCompoundShape;

namespace gh {

class Collider;
class PhysicsWorld;

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;        // linear damping per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false; // moved only by its transform (or MovePosition), pushes dynamic bodies
    bool detectCollisions = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    Vector3 centerOfMass{0.0f};    // in the object's local frame (unscaled)
    float sleepThreshold = 0.005f; // mass-normalised kinetic energy below which the body may sleep
    float maxAngularVelocity = 50.0f; // rad/s

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const; // rad/s, world axes
    void SetAngularVelocity(const Vector3& w);
    // The body's pose as the physics step sees it (the object's origin).
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 worldCenterOfMass() const;
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    // A push away from `explosionPosition` (lowered by `upwardsModifier`, which lifts the push),
    // fading linearly to nothing at `explosionRadius` (0: no fade); nothing beyond the radius.
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);
    // Kinematic bodies travel to the pose over the next step (pushing what is in the way);
    // dynamic ones are placed there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // All colliders that make up this body.
    const std::vector<Collider*>& colliders() const { return colliders_; }

    void OnEnable() override;
    void OnDisable() override;

    // ---- internal: used by the physics world and joints ----
    btRigidBody* bulletBody() const { return body_.get(); }
    // Bumped whenever the Bullet body is recreated (joints rebuild against the new one).
    uint32_t bodyGeneration() const { return generation_; }
    // Applies changed fields to Bullet now (every public call does this first).
    void SyncSettings();

private:
    friend class PhysicsWorld;
    friend class Collider;
    struct Applied {
        float mass, drag, angularDrag, sleepThreshold;
        bool useGravity, isKinematic, detectCollisions;
        RigidbodyConstraints constraints;
        CollisionDetectionMode mode;
        Vector3 centerOfMass;
        bool operator==(const Applied&) const = default;
    };
    Applied Current() const;
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btCollisionShape> emptyShape_;
    std::vector<Collider*> colliders_;        // every attached collider, triggers included
    std::vector<Collider*> compoundChildren_; // solid colliders in compound child order
    Collider* singleCollider_ = nullptr;      // the one solid collider when the body uses its shape directly
    std::vector<uint64_t> childStamps_;       // per compound child: its stamp relative to the body's
    std::vector<std::unique_ptr<btCollisionShape>> retired_; // shapes of detached colliders, kept until the rebuild
    Applied applied_{};
    Vector3 pendingVelocity_{0.0f};
    Vector3 pendingAngularVelocity_{0.0f};
    Vector3 preStepVelocity_{0.0f};
    Vector3 preStepAngularVelocity_{0.0f};
    // Kinematic travel requested by MovePosition/MoveRotation.
    Vector3 movePosition_{0.0f};
    Quaternion moveRotation_{1, 0, 0, 0};
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    // Interpolation: the pose before and after the last step.
    Vector3 prevPosition_{0.0f}, currPosition_{0.0f};
    Quaternion prevRotation_{1, 0, 0, 0}, currRotation_{1, 0, 0, 0};
    uint64_t syncedStamp_ = 0;
    uint64_t kinematicStamp_ = 0; // transform stamp at which a kinematic body's currPosition_ was read
    // A kinematic body's spin worked out for a step in which it kept rotation `restRotation_` over `restDt_`:
    // the same inputs give the same bits, so a resting body reuses it instead of redoing the quaternion work.
    Quaternion restRotation_{1, 0, 0, 0};
    Vector3 restSpin_{0.0f};
    float restDt_ = -1;
    int syncedLayer_ = 0;
    int depth_ = 0;
    int listIndex_ = -1;
    uint32_t generation_ = 0;
    bool inWorld_ = false;
    bool shapeDirty_ = false;
    bool wasAwake_ = true;
    bool kinematicMoved_ = false;
    bool hidden_ = false; // taken out of the step because its object is being destroyed
};

} // namespace gh
