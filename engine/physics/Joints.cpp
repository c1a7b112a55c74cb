/*
 * Exposes the joint types to reflection and gives each one its Bullet side: making the constraint,
 * pushing limits and motor to it, and reading it back. Enabling a joint only registers it with the
 * PhysicsWorld; Build later receives the two bodies and their joint frames and returns the
 * constraint. ApplySettings, SettingsSignature and the readers then work on the shared
 * constraint_, which is null while no constraint exists, so those that touch it check for null
 * first. Fields are in degrees and Bullet works in radians, so angles are converted on the way in
 * and out.
 */
#include "engine/physics/Joints.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/internal/BulletBridge.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <cstring>

namespace gh {

GH_REFLECT(JointLimits)
{
    t.Field("min", &JointLimits::min);
    t.Field("max", &JointLimits::max);
    t.Field("bounciness", &JointLimits::bounciness);
}
GH_REFLECT(JointMotor)
{
    t.Field("targetVelocity", &JointMotor::targetVelocity);
    t.Field("force", &JointMotor::force);
    t.Field("freeSpin", &JointMotor::freeSpin);
}
GH_REFLECT(SoftJointLimit)
{
    t.Field("limit", &SoftJointLimit::limit);
    t.Field("bounciness", &SoftJointLimit::bounciness);
    t.Field("contactDistance", &SoftJointLimit::contactDistance);
}
// Only the user's settings are listed; the constraint and the built bookkeeping are runtime state
// and stay out.
GH_REFLECT(Joint)
{
    t.Field("connectedBody", &Joint::connectedBody);
    t.Field("anchor", &Joint::anchor);
    t.Field("axis", &Joint::axis);
    t.Field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor);
    t.Field("connectedAnchor", &Joint::connectedAnchor);
    t.Field("breakForce", &Joint::breakForce);
    t.Field("breakTorque", &Joint::breakTorque);
    t.Field("enableCollision", &Joint::enableCollision);
}
GH_REFLECT_DERIVED(CharacterJoint, Joint)
{
    t.Field("swingAxis", &CharacterJoint::swingAxis);
    t.Field("lowTwistLimit", &CharacterJoint::lowTwistLimit);
    t.Field("highTwistLimit", &CharacterJoint::highTwistLimit);
    t.Field("swing1Limit", &CharacterJoint::swing1Limit);
    t.Field("swing2Limit", &CharacterJoint::swing2Limit);
}
GH_REFLECT_DERIVED(HingeJoint, Joint)
{
    t.Field("useLimits", &HingeJoint::useLimits);
    t.Field("limits", &HingeJoint::limits);
    t.Field("useMotor", &HingeJoint::useMotor);
    t.Field("motor", &HingeJoint::motor);
}
GH_REFLECT_DERIVED(FixedJoint, Joint) {}

namespace {
// Folds values byte by byte, xor then multiply, so the order of the Add calls matters. Pass plain
// scalars: a struct with padding would bring indeterminate bytes into the result.
struct Hash {
    uint64_t h = 1469598103934665603ull;
    template <class T>
    Hash& Add(const T& v)
    {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        for (unsigned char c : b) h = (h ^ c) * 1099511628211ull;
        return *this;
    }
};
float Rad(float deg) { return deg * kDeg2Rad; }
} // namespace

// Defined here because the header only forward-declares btTypedConstraint, and the unique_ptr
// needs the complete type to delete it.
Joint::Joint() = default;
Joint::~Joint() = default;

void Joint::OnEnable()
{
    broken_ = false;
    world().Sub<PhysicsWorld>().AddJoint(*this);
}

void Joint::OnDisable()
{
    // Unlike OnEnable, this allows for a world that has no PhysicsWorld.
    if (auto* pw = world().GetSubsystem<PhysicsWorld>()) pw->RemoveJoint(*this);
}

Vector3 Joint::WorldAnchor() const
{
    if (!constraint_) return transform().TransformPoint(anchor);
    btTransform a;
    // Each frame is relative to its Bullet body, so body transform times frame gives the anchor in
    // the world. The base class does not know which constraint it holds, hence the casts; a fixed
    // joint is caught by the last one, as btFixedConstraint derives from
    // btGeneric6DofSpring2Constraint.
    if (auto* c = dynamic_cast<btConeTwistConstraint*>(constraint_.get())) a = c->getRigidBodyA().getWorldTransform() * c->getAFrame();
    else if (auto* h = dynamic_cast<btHingeConstraint*>(constraint_.get())) a = h->getRigidBodyA().getWorldTransform() * h->getAFrame();
    else if (auto* g = dynamic_cast<btGeneric6DofSpring2Constraint*>(constraint_.get())) a = g->getRigidBodyA().getWorldTransform() * g->getFrameOffsetA();
    else return transform().TransformPoint(anchor);
    return FromBt(a.getOrigin());
}

Vector3 Joint::ConnectedWorldAnchor() const
{
    if (!constraint_) return transform().TransformPoint(anchor);
    btTransform b;
    if (auto* c = dynamic_cast<btConeTwistConstraint*>(constraint_.get())) b = c->getRigidBodyB().getWorldTransform() * c->getBFrame();
    else if (auto* h = dynamic_cast<btHingeConstraint*>(constraint_.get())) b = h->getRigidBodyB().getWorldTransform() * h->getBFrame();
    else if (auto* g = dynamic_cast<btGeneric6DofSpring2Constraint*>(constraint_.get())) b = g->getRigidBodyB().getWorldTransform() * g->getFrameOffsetB();
    else return transform().TransformPoint(anchor);
    return FromBt(b.getOrigin());
}

// ---- character joint --------------------------------------------------------------------------

std::unique_ptr<btTypedConstraint> CharacterJoint::Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                         const btTransform& frameB)
{
    // Bullet's twist limit is symmetric: turn this body's frame to the middle of the twist range.
    float middle = Rad((lowTwistLimit.limit + highTwistLimit.limit) * 0.5f);
    // With the default limits of -20 and 70 the middle is 25 degrees, so frame A turns by -25
    // about x, the twist axis. ApplySettings then sends only the half-width, 45 degrees either
    // way.
    btTransform fa = frameA * btTransform(btQuaternion(btVector3(1, 0, 0), -middle));
    auto c = std::make_unique<btConeTwistConstraint>(a, b, fa, frameB);
    return c;
}

void CharacterJoint::ApplySettings()
{
    auto* c = static_cast<btConeTwistConstraint*>(constraint_.get());
    if (!c) return;
    // Half the twist range, kept to at least 0.5 degrees even when the limits are equal or
    // reversed.
    float twistSpan = Rad(std::max(0.5f, (highTwistLimit.limit - lowTwistLimit.limit) * 0.5f));
    // Frame y is the swing axis (Bullet's second swing span), frame z the third axis (the first).
    float swingY = Rad(std::clamp(swing1Limit.limit, 0.5f, 177.0f));
    float swingZ = Rad(std::clamp(swing2Limit.limit, 0.5f, 177.0f));
    // Bullet takes the span about z first and the one about y second, so swing2Limit goes before
    // swing1Limit.
    c->setLimit(swingZ, swingY, twistSpan, 0.9f, 0.3f, 1.0f);
}

uint64_t CharacterJoint::SettingsSignature() const
{
    // Covers the four angles ApplySettings reads. A field newly used there must be added here too,
    // or changing it leaves the signature the same.
    return Hash().Add(lowTwistLimit.limit).Add(highTwistLimit.limit).Add(swing1Limit.limit).Add(swing2Limit.limit).h;
}

// ---- hinge ------------------------------------------------------------------------------------

Vector3 HingeJoint::secondaryAxis() const
{
    Vector3 a = Normalized(axis);
    // The second axis must not be parallel to the hinge axis, or the two could not span a frame.
    // An axis of (1, 0, 0) gets up; (0, 1, 0), whose y reaches 0.9, gets right.
    return std::fabs(a.y) < 0.9f ? Vec3::up : Vec3::right;
}

std::unique_ptr<btTypedConstraint> HingeJoint::Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                     const btTransform& frameB)
{
    return std::make_unique<btHingeConstraint>(a, b, frameA, frameB, false);
}

void HingeJoint::ApplySettings()
{
    auto* h = static_cast<btHingeConstraint*>(constraint_.get());
    if (!h) return;
    if (useLimits) h->setLimit(Rad(limits.min), Rad(limits.max), 0.9f, 0.3f, 1.0f);
    else h->setLimit(1.0f, -1.0f); // low > high: free
    float dt = 0.02f;
    // Bullet limits the motor by impulse per solver step, not by torque, so the force is
    // multiplied by the substep length. With a fixed step of 0.02 and 4 substeps, a force of 100
    // becomes 100 * 0.005 = 0.5. The max keeps a substep count of zero from dividing by zero.
    if (PhysicsWorld* pw = world().GetSubsystem<PhysicsWorld>()) dt = pw->fixedDeltaTime() / float(std::max(1, pw->substeps));
    h->enableAngularMotor(useMotor, Rad(motor.targetVelocity), std::max(0.0f, motor.force) * dt);
    // Sleeping bodies would not respond to a changed limit or motor until something else woke
    // them.
    h->getRigidBodyA().activate(true);
    h->getRigidBodyB().activate(true);
}

uint64_t HingeJoint::SettingsSignature() const
{
    return Hash().Add(useLimits).Add(limits.min).Add(limits.max).Add(useMotor).Add(motor.targetVelocity).Add(motor.force).h;
}

float HingeJoint::angle() const
{
    auto* h = static_cast<btHingeConstraint*>(constraint_.get());
    return h ? const_cast<btHingeConstraint*>(h)->getHingeAngle() * kRad2Deg : 0.0f;
}

float HingeJoint::velocity() const
{
    auto* h = static_cast<btHingeConstraint*>(constraint_.get());
    if (!h) return 0;
    // Column 2 is the frame's z axis, which Bullet hinges turn about, rotated into the world by
    // body A. Projecting A's spin relative to B onto it drops any motion the two bodies share.
    btVector3 axisA = h->getRigidBodyA().getWorldTransform().getBasis() * h->getAFrame().getBasis().getColumn(2);
    btVector3 rel = h->getRigidBodyA().getAngularVelocity() - h->getRigidBodyB().getAngularVelocity();
    return rel.dot(axisA) * kRad2Deg;
}

// ---- fixed ------------------------------------------------------------------------------------

std::unique_ptr<btTypedConstraint> FixedJoint::Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                     const btTransform& frameB)
{
    return std::make_unique<btFixedConstraint>(a, b, frameA, frameB);
}

// A weld has no limits or motor to push; its pose is set entirely by the frames given to Build,
// which is why its signature can be constant.
void FixedJoint::ApplySettings() {}

} // namespace gh
