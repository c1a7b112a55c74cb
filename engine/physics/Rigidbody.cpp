/*
 * Puts game-side motion calls through to a Bullet body that PhysicsWorld adds and removes as the
 * component is enabled and disabled. Calls that push, move, wake or sleep the body first run
 * SyncSettings, which compares the plain public fields with the values last applied, so an edit
 * such as a new mass counts before the call acts. Getters skip that step and read the Bullet body.
 * While no body exists, velocities come from the pending values and the pose comes from the
 * transform. The codec at the top turns freeze flags into readable names and back.
 */
#include "engine/physics/Rigidbody.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/internal/BulletBridge.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include <cmath>

GH_ENUM_NAMES(gh::CollisionDetectionMode, {{gh::CollisionDetectionMode::Discrete, "Discrete"},
                                           {gh::CollisionDetectionMode::Continuous, "Continuous"},
                                           {gh::CollisionDetectionMode::ContinuousDynamic, "ContinuousDynamic"},
                                           {gh::CollisionDetectionMode::ContinuousSpeculative, "ContinuousSpeculative"}});
GH_ENUM_NAMES(gh::RigidbodyInterpolation, {{gh::RigidbodyInterpolation::None, "None"},
                                           {gh::RigidbodyInterpolation::Interpolate, "Interpolate"}});

namespace gh {

// Freeze flags read as a name ("FreezeRotation"), a list of names, or a number; written as a list.
namespace {
// Order matters to Write, which takes the first names that fit: combined flags must stand before
// the single axes they cover, or a full freeze would be written axis by axis.
const std::pair<RigidbodyConstraints, const char*> kConstraintNames[] = {
    {RigidbodyConstraints::FreezeAll, "FreezeAll"},
    {RigidbodyConstraints::FreezePosition, "FreezePosition"},
    {RigidbodyConstraints::FreezeRotation, "FreezeRotation"},
    {RigidbodyConstraints::FreezePositionX, "FreezePositionX"},
    {RigidbodyConstraints::FreezePositionY, "FreezePositionY"},
    {RigidbodyConstraints::FreezePositionZ, "FreezePositionZ"},
    {RigidbodyConstraints::FreezeRotationX, "FreezeRotationX"},
    {RigidbodyConstraints::FreezeRotationY, "FreezeRotationY"},
    {RigidbodyConstraints::FreezeRotationZ, "FreezeRotationZ"},
    {RigidbodyConstraints::None, "None"},
};
// The match is exact and case-sensitive; out stays untouched when no name fits.
bool ConstraintFromName(const std::string& name, RigidbodyConstraints& out)
{
    for (auto& [v, n] : kConstraintNames)
        if (name == n) { out = v; return true; }
    return false;
}
} // namespace

template <>
struct Codec<RigidbodyConstraints> {
    static void Read(const Json& j, RigidbodyConstraints& v, LoadContext& ctx)
    {
        auto one = [&](const Json& e, RigidbodyConstraints& out) {
            if (e.is_string() && ConstraintFromName(e.get<std::string>(), out)) return true;
            // The range is tested in 64 bits before narrowing, so 4294967296 is refused rather
            // than wrapping to 0. Negative and fractional numbers are not unsigned and fall
            // through to the error.
            if (e.is_number_unsigned() && e.get<uint64_t>() <= uint64_t(RigidbodyConstraints::FreezeAll)) {
                out = RigidbodyConstraints(uint32_t(e.get<uint64_t>()));
                return true;
            }
            ctx.Expected("a constraint name (\"FreezeRotation\", \"FreezePositionY\", \"FreezeAll\", \"None\" ...)", e);
            return false;
        };
        if (j.is_array()) {
            // Flags gather in a local first, so one bad entry leaves v as it was instead of half
            // read. An empty list gives None.
            RigidbodyConstraints all = RigidbodyConstraints::None;
            for (size_t i = 0; i < j.size(); ++i) {
                PathScope s(ctx, i);
                RigidbodyConstraints c;
                if (!one(j[i], c)) return;
                all = all | c;
            }
            v = all;
            return;
        }
        RigidbodyConstraints c;
        if (one(j, c)) v = c;
    }
    static Json Write(const RigidbodyConstraints& v, SaveContext&)
    {
        Json a = Json::array();
        // Holds the bits not yet named. For FreezePosition with FreezeRotationY, FreezePosition is
        // written and its bits cleared, so its X, Y and Z entries no longer match, and
        // FreezeRotationY follows. None gives an empty list, which Read turns back into None.
        uint32_t left = uint32_t(v);
        for (auto& [flag, n] : kConstraintNames) {
            if (flag == RigidbodyConstraints::None || (left & uint32_t(flag)) != uint32_t(flag)) continue;
            a.push_back(n);
            left &= ~uint32_t(flag);
        }
        return a;
    }
    static void Copy(RigidbodyConstraints& d, const RigidbodyConstraints& s, CopyContext&) { d = s; }
};

GH_REFLECT(Rigidbody)
{
    t.Field("mass", &Rigidbody::mass);
    t.Field("drag", &Rigidbody::drag);
    t.Field("angularDrag", &Rigidbody::angularDrag);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("detectCollisions", &Rigidbody::detectCollisions);
    t.Field("constraints", &Rigidbody::constraints);
    t.Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode);
    t.Field("interpolation", &Rigidbody::interpolation);
    t.Field("centerOfMass", &Rigidbody::centerOfMass);
    t.Field("sleepThreshold", &Rigidbody::sleepThreshold);
    t.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
    t.Method("WakeUp", &Rigidbody::WakeUp);
    t.Method("Sleep", &Rigidbody::Sleep);
}

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() { world().Sub<PhysicsWorld>().AddBody(*this); }

void Rigidbody::OnDisable()
{
    // Unlike OnEnable, this tolerates a world whose physics subsystem is absent, in which case
    // there is nothing to leave.
    if (auto* pw = world().GetSubsystem<PhysicsWorld>()) pw->RemoveBody(*this);
}

// Snapshot of the settings that SyncSettings compares. The values are positional and must follow
// the member order of Applied; swapping two of the same type would still compile. interpolation is
// not included, so changing it alone triggers no update.
Rigidbody::Applied Rigidbody::Current() const
{
    return Applied{mass, drag, angularDrag, sleepThreshold, useGravity, isKinematic, detectCollisions,
                   constraints, collisionDetectionMode, centerOfMass};
}

// Bullet places a body's origin at its centre of mass, so the local offset is rotated and added.
// With the transform at (2, 0, 0), turned 90 degrees about z, and centerOfMass (0, 1, 0), the body
// origin is (1, 0, 0). position() undoes this.
btTransform BodyFrameFromTransform(const Rigidbody& b)
{
    const Transform& t = b.transform();
    Quaternion r = t.rotation();
    return ToBt(t.position() + r * b.centerOfMass, r);
}

void Rigidbody::SyncSettings()
{
    if (!world_ || !body_) return;
    // A changed shape is handled first and ends the call, since the rebuild makes the cheaper
    // comparison below pointless.
    if (shapeDirty_) {
        world_->RebuildBody(*this);
        return;
    }
    Applied now = Current();
    if (now == applied_) return;
    // Kinematic switches, collision filtering and the body frame need the body re-added.
    if (now.isKinematic != applied_.isKinematic || now.detectCollisions != applied_.detectCollisions ||
        now.centerOfMass != applied_.centerOfMass)
        world_->RebuildBody(*this);
    else
        world_->ApplyBodySettings(*this);
}

Vector3 Rigidbody::velocity() const
{
    if (!body_) return pendingVelocity_;
    return FromBt(body_->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vector3& v)
{
    SyncSettings();
    // Stored before the early return, so a velocity set while there is no body is still what
    // velocity() reports.
    pendingVelocity_ = v;
    if (!body_ || isKinematic) return;
    // The linear factor scales each axis, so an axis with factor 0 takes no velocity from this
    // call.
    body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
    // Setting zero does not wake a sleeping body; a real velocity must, because Bullet does not
    // move sleeping bodies.
    if (SqrMagnitude(v) > 0) body_->activate(true);
}

Vector3 Rigidbody::angularVelocity() const
{
    if (!body_) return pendingAngularVelocity_;
    return FromBt(body_->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vector3& w)
{
    SyncSettings();
    pendingAngularVelocity_ = w;
    if (!body_ || isKinematic) return;
    body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
    if (SqrMagnitude(w) > 0) body_->activate(true);
}

Vector3 Rigidbody::position() const
{
    if (!body_) return transform().position();
    const btTransform& f = body_->getWorldTransform();
    Quaternion r = FromBt(f.getRotation());
    // Takes the rotated centre of mass offset back off, giving the transform's origin rather than
    // Bullet's.
    return FromBt(f.getOrigin()) - r * centerOfMass;
}

Quaternion Rigidbody::rotation() const
{
    if (!body_) return transform().rotation();
    return FromBt(body_->getWorldTransform().getRotation());
}

Vector3 Rigidbody::worldCenterOfMass() const
{
    if (!body_) return transform().position() + transform().rotation() * centerOfMass;
    return FromBt(body_->getCenterOfMassPosition());
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const
{
    if (!body_) return pendingVelocity_;
    // Bullet wants the point as a world-axis offset from the centre of mass and adds the spin's
    // share to the linear velocity. Spinning at (0, 0, 2), a point at offset (1, 0, 0) gains (0,
    // 2, 0).
    return FromBt(body_->getVelocityInLocalPoint(ToBt(worldPoint) - body_->getCenterOfMassPosition()));
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode)
{
    SyncSettings();
    if (!body_ || isKinematic) return;
    btVector3 f = ToBt(force);
    // Force and Acceleration add to the force Bullet integrates during stepping, while Impulse and
    // VelocityChange alter the velocity at once. Acceleration is multiplied by mass to cancel
    // Bullet's division: 3 on a mass of 4 becomes a force of 12.
    switch (mode) {
    case ForceMode::Force: body_->applyCentralForce(f); break;
    case ForceMode::Acceleration: body_->applyCentralForce(f * (1.0f / body_->getInvMass())); break;
    case ForceMode::Impulse: body_->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange:
        body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor());
        break;
    }
    body_->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode)
{
    SyncSettings();
    if (!body_ || isKinematic) return;
    btVector3 t = ToBt(torque);
    switch (mode) {
    case ForceMode::Force: body_->applyTorque(t); break;
    case ForceMode::Impulse: body_->applyTorqueImpulse(t); break;
    case ForceMode::Acceleration: {
        // Torque that gives this angular acceleration: I * alpha, with I in world axes.
        btMatrix3x3 inertia = body_->getInvInertiaTensorWorld().inverse();
        body_->applyTorque(inertia * t);
        break;
    }
    case ForceMode::VelocityChange:
        body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
        break;
    }
    body_->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode)
{
    SyncSettings();
    if (!body_ || isKinematic) return;
    btVector3 f = ToBt(force);
    btVector3 rel = ToBt(position) - body_->getCenterOfMassPosition();
    // The mass-independent modes multiply by mass; zero inverse mass gives 0 here instead of a
    // division by zero. A VelocityChange of 2 on a mass of 5 becomes an impulse of 10, which
    // changes the linear velocity by 2. The spin it causes still depends on the inertia.
    float m = body_->getInvMass() > 0 ? 1.0f / body_->getInvMass() : 0.0f;
    switch (mode) {
    case ForceMode::Force: body_->applyForce(f, rel); break;
    case ForceMode::Acceleration: body_->applyForce(f * m, rel); break;
    case ForceMode::Impulse: body_->applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: body_->applyImpulse(f * m, rel); break;
    }
    body_->activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode)
{
    SyncSettings();
    if (!body_ || isKinematic) return;
    // Lowering the blast centre tilts the push upwards. The distance is measured from this lowered
    // point too, so a large modifier also weakens the push or takes the body out of range.
    Vector3 centre = explosionPosition - Vector3(0, upwardsModifier, 0);
    Vector3 target = worldCenterOfMass();
    // Measure to the nearest point of the body's colliders, so a big body near a blast is pushed fully.
    float best = Distance(centre, target);
    for (Collider* c : colliders_)
        if (c->inWorld_ && !c->isTrigger) best = std::min(best, Distance(centre, c->ClosestPoint(centre)));
    if (explosionRadius > 0 && best > explosionRadius) return;
    // Falls off linearly to nothing at the edge: radius 10 and distance 4 give 0.6, so a force of
    // 500 pushes with 300. A radius of zero or less means full strength at any distance.
    float scale = explosionRadius > 0 ? 1.0f - best / explosionRadius : 1.0f;
    Vector3 dir = Normalized(target - centre);
    // A blast exactly at the centre of mass has no direction, so it pushes straight up.
    if (SqrMagnitude(dir) == 0) dir = Vec3::up;
    AddForce(dir * (explosionForce * scale), mode);
}

void Rigidbody::MovePosition(const Vector3& p)
{
    SyncSettings();
    if (!body_) {
        transform().SetPosition(p);
        return;
    }
    // A kinematic body only records its target here, and a second call before it is used replaces
    // the first. Other bodies have their transform moved at once and are woken.
    if (isKinematic) {
        movePosition_ = p;
        hasMovePosition_ = true;
        return;
    }
    transform().SetPosition(p);
    body_->activate(true);
}

void Rigidbody::MoveRotation(const Quaternion& q)
{
    SyncSettings();
    if (!body_) {
        transform().SetRotation(q);
        return;
    }
    if (isKinematic) {
        // Normalized because the stored target must be a pure rotation, even if the caller's
        // quaternion has drifted from unit length.
        moveRotation_ = glm::normalize(q);
        hasMoveRotation_ = true;
        return;
    }
    transform().SetRotation(q);
    body_->activate(true);
}

void Rigidbody::Sleep()
{
    SyncSettings();
    if (!body_ || isKinematic) return;
    // Velocities are cleared before the state changes, so the body does not resume its old motion
    // when it wakes.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp()
{
    SyncSettings();
    if (body_ && !isKinematic) body_->activate(true);
}

bool Rigidbody::IsSleeping() const
{
    // A kinematic body answers false, even if it was put to sleep before becoming kinematic.
    return body_ && !isKinematic && body_->getActivationState() == ISLAND_SLEEPING;
}

} // namespace gh
