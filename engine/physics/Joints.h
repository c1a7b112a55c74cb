// Joints between two bodies (or a body and the world): the ragdoll's character joints, hinges with
// limits and a motor, and fixed welds. A joint sits on an object with a Rigidbody; `connectedBody`
// null means the world. The pose at the moment the joint is made is its rest pose.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include <limits>
#include <memory>

class btTypedConstraint;
class btRigidBody;
class btTransform;

namespace gh {

class Rigidbody;
class PhysicsWorld;

struct JointLimits {
    static constexpr bool kIsRecord = true;
    float min = 0;        // degrees
    float max = 0;        // degrees
    float bounciness = 0;
};

struct JointMotor {
    static constexpr bool kIsRecord = true;
    float targetVelocity = 0; // degrees per second
    float force = 0;          // the most torque the motor may use
    bool freeSpin = false;    // accelerate only, never brake
};

struct SoftJointLimit {
    static constexpr bool kIsRecord = true;
    float limit = 0; // degrees
    float bounciness = 0;
    float contactDistance = 0;
};

class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0.0f};           // on this object, local space
    Vector3 axis{1, 0, 0};          // local space
    bool autoConfigureConnectedAnchor = true;
    Vector3 connectedAnchor{0.0f};  // on the connected body's object (or in the world), used when not auto
    float breakForce = std::numeric_limits<float>::infinity();
    float breakTorque = std::numeric_limits<float>::infinity();
    bool enableCollision = false;   // whether the two joined bodies still collide with each other

    // The joint is working (both bodies in the simulation).
    bool isActive() const { return constraint_ != nullptr; }
    // World position of the anchor as carried by each body (they drift apart when the joint stretches).
    Vector3 WorldAnchor() const;
    Vector3 ConnectedWorldAnchor() const;

    void OnEnable() override;
    void OnDisable() override;

    // ---- internal ----
    virtual std::unique_ptr<btTypedConstraint> Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                     const btTransform& frameB) = 0;
    // Pushes limit and motor fields to the constraint.
    virtual void ApplySettings() = 0;
    virtual uint64_t SettingsSignature() const = 0;
    // Column of the joint frame that `axis` becomes: 0 = x (twist), 2 = z (hinge).
    virtual int axisColumn() const { return 0; }
    virtual Vector3 secondaryAxis() const { return Vector3(0, 1, 0); }
    btTypedConstraint* constraint() const { return constraint_.get(); }

protected:
    friend class PhysicsWorld;
    std::unique_ptr<btTypedConstraint> constraint_;
    Rigidbody* builtA_ = nullptr;
    Rigidbody* builtB_ = nullptr;
    uint32_t builtGenA_ = 0, builtGenB_ = 0;
    uint64_t builtSettings_ = 0;
    int listIndex_ = -1;
    bool broken_ = false;
    bool parked_ = false; // built, but out of the solver while both its bodies are kinematic
};

// A ragdoll joint: twist about `axis` between the two twist limits, swing about `swingAxis` up to
// swing1Limit and about the third axis up to swing2Limit.
class CharacterJoint : public Joint {
public:
    Vector3 swingAxis{0, 1, 0};
    SoftJointLimit lowTwistLimit{-20, 0, 0};
    SoftJointLimit highTwistLimit{70, 0, 0};
    SoftJointLimit swing1Limit{40, 0, 0};
    SoftJointLimit swing2Limit{40, 0, 0};

    std::unique_ptr<btTypedConstraint> Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                             const btTransform& frameB) override;
    void ApplySettings() override;
    uint64_t SettingsSignature() const override;
    Vector3 secondaryAxis() const override { return swingAxis; }
};

class HingeJoint : public Joint {
public:
    bool useLimits = false;
    JointLimits limits;
    bool useMotor = false;
    JointMotor motor;

    // Angle from the rest pose in degrees, and the speed about the axis in degrees per second.
    float angle() const;
    float velocity() const;

    std::unique_ptr<btTypedConstraint> Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                             const btTransform& frameB) override;
    void ApplySettings() override;
    uint64_t SettingsSignature() const override;
    int axisColumn() const override { return 2; }
    Vector3 secondaryAxis() const override;
};

class FixedJoint : public Joint {
public:
    std::unique_ptr<btTypedConstraint> Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                             const btTransform& frameB) override;
    void ApplySettings() override;
    uint64_t SettingsSignature() const override { return 0; }
};

} // namespace gh
