/*
 * Keeps a Bullet dynamics world in step with the game's object tree: changed transforms, layers,
 * shapes and settings are pushed into Bullet before a step or query, and solved poses are pulled
 * back afterwards. A body's solid colliders are merged into its shape, while triggers and
 * colliders without a body get a collision object of their own. Shape changes mark a body dirty
 * and FlushPending rebuilds it, so pending work must be flushed before Bullet runs or joints are
 * built. Change stamps saved at each sync tell moves made by game code from the world's own
 * writes.
 */
#include "engine/physics/PhysicsWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/internal/BulletBridge.h"
#include "engine/physics/Cloth.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include <algorithm>
#include <cmath>
#include <ctime>

namespace gh {
namespace {

// Reads the combine modes packed by ApplyMaterial. Bullet's default for this index is -1, so a
// negative value means the object never went through there.
int CombineModes(const btCollisionObject* o) { return o->getUserIndex2(); }

// For 0.4 and 0.8 the modes give 0.6 (Average), 0.4 (Minimum), 0.32 (Multiply) and 0.8 (Maximum).
// A number outside the enum falls through to the product.
float Combine(int mode, float x, float y)
{
    switch (PhysicMaterialCombine(mode)) {
    case PhysicMaterialCombine::Average: return (x + y) * 0.5f;
    case PhysicMaterialCombine::Minimum: return std::min(x, y);
    case PhysicMaterialCombine::Multiply: return x * y;
    case PhysicMaterialCombine::Maximum: return std::max(x, y);
    }
    return x * y;
}

btScalar CombineFrictionCallback(const btCollisionObject* a, const btCollisionObject* b)
{
    int ma = CombineModes(a), mb = CombineModes(b);
    if (ma < 0 || mb < 0) return a->getFriction() * b->getFriction(); // an object not made by us
    // The larger number wins, so the order of PhysicMaterialCombine is the ranking and reordering
    // that enum changes contacts. Average (0) against Multiply (2) gives Multiply.
    int mode = std::max(ma & 0xF, mb & 0xF);
    return Combine(mode, a->getFriction(), b->getFriction());
}

btScalar CombineRestitutionCallback(const btCollisionObject* a, const btCollisionObject* b)
{
    int ma = CombineModes(a), mb = CombineModes(b);
    if (ma < 0 || mb < 0) return a->getRestitution() * b->getRestitution();
    // The bounce mode sits in the four bits above the friction mode.
    int mode = std::max((ma >> 4) & 0xF, (mb >> 4) & 0xF);
    return Combine(mode, a->getRestitution(), b->getRestitution());
}

void ApplyMaterial(btCollisionObject& o, const PhysicMaterial* m)
{
    // A collider without a material behaves as if it had a default-constructed one.
    static const PhysicMaterial defaults;
    const PhysicMaterial& mat = m ? *m : defaults;
    o.setFriction(mat.dynamicFriction);
    o.setRestitution(mat.bounciness);
    // Packs both modes into one integer: Minimum (1) for friction and Maximum (3) for bounce give
    // 1 | 48 = 49.
    o.setUserIndex2(int(mat.frictionCombine) | (int(mat.bounceCombine) << 4));
}

// Linear damping per second as Bullet wants it, from a drag coefficient applied as v /= 1 + drag * dt.
float BulletDamping(float drag, float dt)
{
    if (drag <= 0 || dt <= 0) return 0;
    // Bullet multiplies velocity by pow(1 - damping, time), so the share kept in one step is
    // raised to 1 / dt. Drag 1 at dt 0.02 keeps 1 / 1.02 = 0.9804 per step, which is 0.3715 per
    // second and a damping of 0.6285. The result over a step is the same however many substeps it
    // is split into.
    float keep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

// Counts the ancestors, so a root has depth 0. PushTransforms sorts the bodies by this number.
int DepthOf(const Transform& t)
{
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

bool IsIdentity(const btTransform& t)
{
    // The origin may be off by 1e-5, since its length is compared squared. The absolute value of w
    // is used because a quaternion and its negative are the same rotation.
    return t.getOrigin().length2() < 1e-10f && std::fabs(std::fabs(t.getRotation().w()) - 1.0f) < 1e-6f;
}

// Finds the nearest active body, starting at the collider's own object and going up; inactive
// bodies are passed over. The result may not have joined the world yet, so callers check inWorld_
// before they touch its Bullet body.
Rigidbody* FindOwner(const Collider& c)
{
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

Vector3 AbsScale(const Transform& t) { return glm::abs(t.lossyScale()); }

} // namespace

// ---- Bullet state -----------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& owner)
    : dispatcher(&config), dynamics(&dispatcher, &broadphase, &solver, &config)
{
    filter.world = &owner;
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    // Sleeping and static objects keep their boxes; we refresh the ones we move.
    dynamics.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() = default;

// Which pairs of collision objects are worth testing: the layer matrix, plus "something moves".
bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const
{
    // An overlap callback replaces Bullet's default group and mask test, so that test is repeated
    // here. Both sides must accept each other, and group 0 pairs with nothing.
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
        return false;
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // kind: 0 static, 1 kinematic, 2 dynamic; trigger flag; owning body
    auto describe = [](const btCollisionObject* o, int& kind, bool& trigger, const Rigidbody*& body) {
        trigger = false;
        body = nullptr;
        if (o->getUserIndex() == kOwnerBody) {
            body = static_cast<const Rigidbody*>(o->getUserPointer());
            // Taken from Bullet's flags, which ApplyBodySettings sets from isKinematic.
            kind = o->isStaticOrKinematicObject() ? 1 : 2;
        } else if (o->getUserIndex() == kOwnerCollider) {
            auto* c = static_cast<const Collider*>(o->getUserPointer());
            trigger = !o->hasContactResponse();
            body = c->attachedRigidbody();
            // A body's trigger object is always flagged kinematic, so its kind comes from the body
            // itself: a trigger on a dynamic body counts as moving.
            kind = body ? (body->isKinematic ? 1 : 2) : 0;
        } else {
            kind = o->isStaticObject() ? 0 : o->isKinematicObject() ? 1 : 2;
        }
    };
    int k0, k1;
    bool t0, t1;
    const Rigidbody *b0, *b1;
    describe(o0, k0, t0, b0);
    describe(o1, k1, t1, b1);
    if (b0 && b0 == b1) return false; // a body's trigger never reports the body itself
    if (k0 == 0 && k1 == 0) return false;
    // A kinematic platform and a static floor make no pair, but a kinematic body entering a static
    // trigger zone does.
    if (k0 < 2 && k1 < 2) return t0 || t1; // kinematic and static only meet through triggers
    return true;
}

// ---- settings ---------------------------------------------------------------------------------

PhysicsSettings::PhysicsSettings()
{
    const Layers builtIn;
    for (int i = 0; i < Layers::kCount; ++i) layerNames[size_t(i)] = builtIn.LayerToName(i);
    // Until content says otherwise, each layer collides with every layer.
    collisionMasks.fill(kAllLayers);
}

// ---- the world --------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(*this))
{
    const PhysicsSettings& s = PhysicsSettings::ForContent(world.contentDir());
    masks_ = s.collisionMasks;
    queriesHitTriggers = s.queriesHitTriggers;
    // These two hooks are Bullet globals shared by every world in the process, so the functions
    // behind them read just what ApplyMaterial stored on the two objects.
    gCalculateCombinedFrictionCallback = &CombineFrictionCallback;
    gCalculateCombinedRestitutionCallback = &CombineRestitutionCallback;
    SetGravity(s.gravity);
    bodies_.reserve(256);
    standalone_.reserve(256);
}

PhysicsWorld::~PhysicsWorld()
{
    // Components normally leave first; whatever is left must not outlive the Bullet world.
    for (Joint* j : joints_) {
        // Joints go first because their constraints refer to Bullet bodies, and removing a
        // constraint touches both of them.
        if (j->constraint_) impl_->dynamics.removeConstraint(j->constraint_.get());
        j->constraint_.reset();
        // An index of -1 means not listed; the removal code tests it before it uses the index.
        j->listIndex_ = -1;
    }
    for (Collider* c : standalone_) {
        // The object has to leave the Bullet world before it is deleted, or the world would keep a
        // dangling pointer.
        impl_->dynamics.removeCollisionObject(c->object_);
        delete c->object_;
        c->object_ = nullptr;
        c->listIndex_ = -1;
    }
    for (Rigidbody* b : bodies_) {
        if (b->body_ && b->body_->isInWorld()) impl_->dynamics.removeRigidBody(b->body_.get());
        b->listIndex_ = -1;
    }
}

// The fallback keeps the result above zero, as the interpolation in LateUpdate divides by it.
float PhysicsWorld::fixedDeltaTime() const { return world_.time.fixedDeltaTime > 0 ? world_.time.fixedDeltaTime : 0.02f; }

void PhysicsWorld::SetGravity(const Vector3& g)
{
    // The copy is kept for bodies whose settings are applied later and for the cloth step.
    gravity_ = g;
    impl_->dynamics.setGravity(ToBt(g));
    for (Rigidbody* b : bodies_)
        if (b->body_ && !b->useGravity) b->body_->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::IgnoreLayerCollision(int l1, int l2, bool ignore)
{
    if (l1 < 0 || l2 < 0 || l1 >= Layers::kCount || l2 >= Layers::kCount) return;
    auto set = [&](int a, int b) {
        // Ignoring layers 3 and 8 clears bit 8 of masks_[3] and bit 3 of masks_[8]. Both
        // directions are written so that the matrix stays symmetric.
        if (ignore) masks_[size_t(a)] &= ~(1u << b);
        else masks_[size_t(a)] |= 1u << b;
    };
    set(l1, l2);
    set(l2, l1);
    // Re-filter everything on the two layers.
    for (Rigidbody* b : bodies_)
        if (b->syncedLayer_ == l1 || b->syncedLayer_ == l2) b->syncedLayer_ = -1;
    // No object has layer -1, so the next push sees a mismatch and adds the collider again with
    // its new mask; the bodies above are rebuilt for the same reason.
    for (Collider* c : standalone_)
        if (c->syncedLayer_ == l1 || c->syncedLayer_ == l2) c->syncedLayer_ = -1;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int l1, int l2) const
{
    if (l1 < 0 || l2 < 0 || l1 >= Layers::kCount || l2 >= Layers::kCount) return false;
    return (masks_[size_t(l1)] & (1u << l2)) == 0;
}

uint32_t PhysicsWorld::CollisionMask(int layer) const
{
    // An unknown layer gets an empty mask and so collides with nothing.
    return layer >= 0 && layer < Layers::kCount ? masks_[size_t(layer)] : 0;
}

PhysicsStats PhysicsWorld::stats() const
{
    PhysicsStats s;
    for (Rigidbody* b : bodies_) {
        if (!b->body_ || !b->body_->isInWorld()) continue;
        ++s.bodies;
        // Kinematic bodies are left out because they are kept from sleeping and would always count
        // as awake.
        if (!b->isKinematic && b->body_->isActive()) ++s.awakeBodies;
    }
    // Triggers that ride on a body are in this list too, so those with a body are skipped.
    for (Collider* c : standalone_)
        if (!c->attachedRigidbody()) ++s.staticColliders;
    for (Joint* j : joints_)
        if (j->constraint_) ++(j->parked_ ? s.restingJoints : s.joints);
    s.contactPairs = contactPairs_;
    s.steps = steps_;
    return s;
}

// ---- bodies -----------------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& b)
{
    if (b.inWorld_) return;
    b.world_ = this;
    // A Bullet body needs a shape from the start; the empty one serves until there are solid
    // colliders and again when the last one goes.
    b.emptyShape_ = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.emptyShape_.get());
    b.body_ = std::make_unique<btRigidBody>(info);
    b.body_->setUserPointer(&b);
    b.body_->setUserIndex(kOwnerBody);
    // A body that leaves and joins again keeps its Rigidbody address but gets a new Bullet body.
    // Joints compare this number to notice that their constraint refers to the old one.
    ++b.generation_;
    b.inWorld_ = true;
    b.hidden_ = false;
    b.wasAwake_ = true;
    b.listIndex_ = int(bodies_.size());
    bodies_.push_back(&b);
    recentBodies_.push_back(&b);
    b.depth_ = DepthOf(b.transform());
    orderDirty_ = true;
    // Colliders below that now belong to this body move over to it.
    for (Collider* c : b.gameObject().GetComponentsInChildren<Collider>(false)) {
        if (!c->inWorld_ || c->body_ == &b) continue;
        // A nearer active body between this one and the collider keeps the collider.
        if (FindOwner(*c) != &b) continue;
        // Detach must run before Attach, while the collider still names its former owner, so that
        // the old body drops it and is marked for a rebuild.
        Detach(*c);
        Attach(*c, &b);
    }
    // Rebuilt at once instead of waiting for FlushPending, because the velocities below need the
    // mass and axis factors this sets.
    RebuildBody(b);
    Vector3 p = b.transform().position();
    Quaternion r = b.transform().rotation();
    // Starting with equal previous and current poses means there is nothing to blend, and a
    // kinematic body shows no travel on its first step.
    b.prevPosition_ = b.currPosition_ = p;
    b.prevRotation_ = b.currRotation_ = r;
    if (!b.isKinematic) {
        // The factors are 0 on frozen axes, so a velocity set before the body joined cannot move
        // it along them.
        b.body_->setLinearVelocity(ToBt(b.pendingVelocity_) * b.body_->getLinearFactor());
        b.body_->setAngularVelocity(ToBt(b.pendingAngularVelocity_) * b.body_->getAngularFactor());
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& b)
{
    if (!b.inWorld_) return;
    // Constraints refer to the Bullet body that is destroyed at the end of this method, so they
    // have to go first.
    DropJointsOf(b);
    if (b.body_->isInWorld()) impl_->dynamics.removeRigidBody(b.body_.get());
    if (b.listIndex_ >= 0) {
        // The last body fills the gap, which avoids shifting the list but breaks the parents-first
        // order. If b is itself the last one, its index is overwritten here and then reset to -1,
        // so the reset must come after.
        Rigidbody* last = bodies_.back();
        bodies_[size_t(b.listIndex_)] = last;
        last->listIndex_ = b.listIndex_;
        bodies_.pop_back();
        b.listIndex_ = -1;
        orderDirty_ = true;
    }
    // Both lists hold plain pointers and would otherwise keep one to a body that has left.
    std::erase(dirtyBodies_, &b);
    std::erase(recentBodies_, &b);
    b.shapeDirty_ = false;
    b.inWorld_ = false;
    b.pendingVelocity_ = Vector3(0.0f);
    b.pendingAngularVelocity_ = Vector3(0.0f);
    // Its colliders become static, or join a body further up.
    auto cols = b.colliders_;
    // The loop below walks a copy, because attaching a collider can change the collider lists of
    // bodies.
    b.colliders_.clear();
    b.compoundChildren_.clear();
    b.singleCollider_ = nullptr;
    for (Collider* c : cols) {
        if (c->object_) DetachStandalone(*c);
        c->body_ = nullptr;
        c->childIndex_ = -1;
        if (c->inWorld_ && c->isActiveAndEnabled()) Attach(*c, FindOwner(*c));
    }
    // The Bullet body is destroyed before the shapes it may still point to.
    b.body_.reset();
    b.compound_.reset();
    b.retired_.clear();
    b.emptyShape_.reset();
}

// Drops just the constraints and leaves the joints listed, so UpdateJoints can build them again
// once their bodies are ready.
void PhysicsWorld::DropJointsOf(const Rigidbody& b)
{
    for (Joint* j : joints_)
        if (j->constraint_ && (j->builtA_ == &b || j->builtB_ == &b)) {
            impl_->dynamics.removeConstraint(j->constraint_.get());
            j->constraint_.reset();
        }
}

void PhysicsWorld::MarkBodyDirty(Rigidbody& b)
{
    // The flag keeps a body from being queued twice: moving ten colliders onto it in one go costs
    // one rebuild.
    if (b.shapeDirty_) return;
    b.shapeDirty_ = true;
    dirtyBodies_.push_back(&b);
}

void PhysicsWorld::FlushPending()
{
    for (size_t i = 0; i < dirtyBodies_.size(); ++i) {
        Rigidbody* b = dirtyBodies_[i];
        // A body can be rebuilt by another path while it waits in the queue. That clears the flag,
        // and the stale entry is skipped here.
        if (b->shapeDirty_ && b->inWorld_) RebuildBody(*b);
    }
    dirtyBodies_.clear();
}

void PhysicsWorld::RebuildBody(Rigidbody& b)
{
    if (!b.inWorld_ || !b.body_) return;
    btRigidBody* body = b.body_.get();
    // Bullet takes the group and mask when a body is added, so the body is taken out, changed and
    // added again at the end.
    if (body->isInWorld()) impl_->dynamics.removeRigidBody(body);
    b.shapeDirty_ = false;
    btTransform frame = BodyFrameFromTransform(b);
    btTransform inverse = frame.inverse();

    b.compoundChildren_.clear();
    b.childStamps_.clear();
    b.singleCollider_ = nullptr;
    // A collider that still has its own object, such as one whose trigger flag was just cleared,
    // is left out until Reattach has moved it over.
    for (Collider* c : b.colliders_)
        if (!c->isTrigger && c->shape_ && !c->object_) b.compoundChildren_.push_back(c);

    btCollisionShape* shape = b.emptyShape_.get();
    std::unique_ptr<btCompoundShape> compound;
    // A lone collider that sits exactly on the body frame is used directly, which spares the
    // compound. Any offset, including one from a shifted centre of mass, needs the compound to
    // hold it.
    if (b.compoundChildren_.size() == 1 && IsIdentity(inverse * ColliderWorldPose(*b.compoundChildren_[0]))) {
        b.singleCollider_ = b.compoundChildren_[0];
        b.singleCollider_->childIndex_ = -1;
        shape = b.singleCollider_->shape_.get();
        b.compoundChildren_.clear();
    } else if (!b.compoundChildren_.empty()) {
        // The first argument turns on Bullet's tree over the children, used here from five
        // children up; smaller compounds are searched one by one.
        compound = std::make_unique<btCompoundShape>(b.compoundChildren_.size() > 4, int(b.compoundChildren_.size()));
        uint64_t bodyStamp = b.transform().changeStamp();
        for (size_t i = 0; i < b.compoundChildren_.size(); ++i) {
            Collider* c = b.compoundChildren_[i];
            compound->addChildShape(inverse * ColliderWorldPose(*c), c->shape_.get());
            // Children are added in list order, so ColliderOf can use Bullet's child index
            // directly as an index into compoundChildren_.
            c->childIndex_ = int(i);
            // Stored as the difference from the body's stamp, for example 14 - 10 = 4. SyncBody
            // compares the same difference to spot a child that moved relative to its body.
            b.childStamps_.push_back(c->transform().changeStamp() - bodyStamp);
        }
        shape = compound.get();
    }
    // The new shape has to be set before the old compound and the retired shapes are freed,
    // because until this call the body still points to them.
    body->setCollisionShape(shape);
    b.compound_ = std::move(compound);
    b.retired_.clear();

    // Comes after the shape is set, since the inertia and the continuous collision sizes are
    // computed from it.
    ApplyBodySettings(b);
    body->setWorldTransform(frame);
    body->setInterpolationWorldTransform(frame);
    int layer = b.gameObject().layer;
    b.syncedLayer_ = layer;
    b.syncedStamp_ = b.transform().changeStamp();
    // With detectCollisions off, group and mask are both 0, so the body still moves and falls but
    // makes no pairs.
    int group = b.detectCollisions ? int(1u << (layer & 31)) : 0;
    int mask = b.detectCollisions ? int(CollisionMask(layer)) : 0;
    // A hidden body is waiting to be destroyed and must not return to the simulation.
    if (!b.hidden_) {
        impl_->dynamics.addRigidBody(body, group, mask);
        if (!b.useGravity) body->setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::ApplyBodySettings(Rigidbody& b)
{
    btRigidBody* body = b.body_.get();
    if (!body) return;
    const float dt = fixedDeltaTime();
    if (b.isKinematic) {
        // Setting a mass of 0 makes Bullet flag the body as static, so the flags below clear that
        // bit again and must come after this call.
        body->setMassProps(0, btVector3(0, 0, 0));
        body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body is moved by the game and not by the solver, so it must not fall asleep.
        body->forceActivationState(DISABLE_DEACTIVATION);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // Bullet treats mass 0 as immovable, so a dynamic body gets a small minimum.
        float m = std::max(b.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        btCollisionShape* shape = body->getCollisionShape();
        // An empty shape has no extent to take an inertia from, so a ball's is used: 0.4 * m * 0.5
        // * 0.5 = 0.1 * m.
        if (!shape || shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE)
            inertia = btVector3(1, 1, 1) * (0.1f * m); // a solid ball of radius 0.5
        else
            shape->calculateLocalInertia(m, inertia);
        body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setMassProps(m, inertia);
        body->updateInertiaTensor();
        // A body that was kinematic until now is allowed to sleep again.
        if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
    }
    body->setDamping(BulletDamping(b.drag, dt), BulletDamping(b.angularDrag, dt));
    // Bullet scales motion by a factor per axis, so FreezeRotation gives an angular factor of (0,
    // 0, 0) while the position stays free.
    auto freeAxis = [&](RigidbodyConstraints f) { return HasFlag(b.constraints, f) ? 0.0f : 1.0f; };
    body->setLinearFactor(btVector3(freeAxis(RigidbodyConstraints::FreezePositionX), freeAxis(RigidbodyConstraints::FreezePositionY),
                                    freeAxis(RigidbodyConstraints::FreezePositionZ)));
    body->setAngularFactor(btVector3(freeAxis(RigidbodyConstraints::FreezeRotationX), freeAxis(RigidbodyConstraints::FreezeRotationY),
                                     freeAxis(RigidbodyConstraints::FreezeRotationZ)));
    if (b.useGravity) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(ToBt(gravity_));
    } else {
        // The flag stops Bullet from giving the body the world's gravity when that is set or the
        // body is added.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    // The threshold is read as kinetic energy per unit of mass, v * v / 2, so 0.005 gives a speed
    // of 0.1. The same number limits both linear and angular speed.
    float sleepSpeed = std::sqrt(2.0f * std::max(0.0f, b.sleepThreshold));
    body->setSleepingThresholds(sleepSpeed, sleepSpeed);
    // The continuous modes are all treated alike here.
    if (b.collisionDetectionMode != CollisionDetectionMode::Discrete && body->getCollisionShape()) {
        btVector3 lo, hi;
        body->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        // The smallest half extent sets the scale, as thin shapes pass through others first. Half
        // extents of 0.5, 0.2 and 1 give r = 0.2, a motion threshold of 0.1 and a swept sphere of
        // 0.18.
        float r = std::max(1e-3f, std::min({half.x(), half.y(), half.z()}));
        body->setCcdMotionThreshold(r * 0.5f);
        body->setCcdSweptSphereRadius(r * 0.9f);
    } else {
        body->setCcdMotionThreshold(0);
        body->setCcdSweptSphereRadius(0);
    }
    // A Bullet body has one friction and one bounce value, so the first solid collider's material
    // counts for the whole body.
    const Collider* first = b.singleCollider_ ? b.singleCollider_ : b.compoundChildren_.empty() ? nullptr : b.compoundChildren_[0];
    ApplyMaterial(*body, first ? first->material() : nullptr);
    // SyncBody compares the live settings with this snapshot to find later changes.
    b.applied_ = b.Current();
}

// ---- colliders --------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c)
{
    if (c.inWorld_) return;
    c.inWorld_ = true;
    recentColliders_.push_back(&c);
    Attach(c, FindOwner(c));
}

void PhysicsWorld::RemoveCollider(Collider& c)
{
    if (!c.inWorld_) return;
    // Detach hands the shape to the body if the body may still use it, so the reset below frees it
    // just when it stayed with the collider.
    Detach(c);
    std::erase(recentColliders_, &c);
    c.shape_.reset();
    c.inWorld_ = false;
}

void PhysicsWorld::Attach(Collider& c, Rigidbody* owner)
{
    Vector3 scale = AbsScale(c.transform());
    // The shape is reused while signature and scale still match. One that Detach moved to a body's
    // retired_ list is gone and has to be built again.
    if (!c.shape_ || c.builtSignature_ != c.ShapeSignature() || c.builtScale_ != scale) {
        c.shape_ = c.BuildShape(scale);
        c.builtSignature_ = c.ShapeSignature();
        c.builtScale_ = scale;
    }
    // These copies are the baseline for NeedsReattach, so a property compared there must also be
    // stored here.
    c.syncedTrigger_ = c.isTrigger;
    c.syncedMaterial_ = c.material();
    c.syncedLayer_ = c.gameObject().layer;
    c.syncedParent_ = c.transform().parent();
    c.body_ = owner;
    c.childIndex_ = -1;
    if (owner) {
        owner->colliders_.push_back(&c);
        // An owner that has not joined yet needs no mark: AddBody rebuilds it from colliders_,
        // where this collider is now listed.
        if (!c.isTrigger && owner->inWorld_) MarkBodyDirty(*owner);
    }
    // A body's trigger is therefore in two lists, the owner's colliders_ and standalone_.
    if (!owner || c.isTrigger) AttachStandalone(c, owner);
}

void PhysicsWorld::Detach(Collider& c)
{
    if (c.object_) DetachStandalone(c);
    if (Rigidbody* b = c.body_) {
        std::erase(b->colliders_, &c);
        // Asks how the collider was attached, not what isTrigger says now; the flag may have
        // changed since, and that change may be why it is being detached.
        if (!c.syncedTrigger_ && b->inWorld_) {
            // The body may still point at this shape until it is rebuilt.
            if (c.shape_) b->retired_.push_back(std::move(c.shape_));
            MarkBodyDirty(*b);
            if (b->singleCollider_ == &c) b->singleCollider_ = nullptr;
            // The slot is set to null instead of being erased, so that the other indexes still
            // match Bullet's compound until the rebuild. Code that walks this list has to expect
            // null.
            std::replace(b->compoundChildren_.begin(), b->compoundChildren_.end(), &c, static_cast<Collider*>(nullptr));
        }
        c.body_ = nullptr;
    }
    c.childIndex_ = -1;
}

void PhysicsWorld::Reattach(Collider& c)
{
    Detach(c);
    Attach(c, FindOwner(c));
}

void PhysicsWorld::AttachStandalone(Collider& c, Rigidbody* owner)
{
    // The collider holds this as a plain pointer, and it is deleted in DetachStandalone or in the
    // world's destructor.
    auto* o = new btCollisionObject();
    o->setCollisionShape(c.shape_.get());
    o->setUserPointer(&c);
    o->setUserIndex(kOwnerCollider);
    int flags = 0;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // An owned trigger moves with its body and is flagged kinematic; a collider without a body is
    // static.
    flags |= owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o->setCollisionFlags(flags);
    ApplyMaterial(*o, c.material());
    o->setWorldTransform(ColliderWorldPose(c));
    // Static colliders rest, so sleeping bodies on them are not tested; a body's trigger follows it.
    o->forceActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.object_ = o;
    c.syncedStamp_ = c.transform().changeStamp();
    int layer = c.gameObject().layer;
    c.syncedLayer_ = layer;
    // An owned trigger follows its body's detectCollisions setting.
    bool collides = !owner || owner->detectCollisions;
    impl_->dynamics.addCollisionObject(o, collides ? int(1u << (layer & 31)) : 0, collides ? int(CollisionMask(layer)) : 0);
    c.listIndex_ = int(standalone_.size());
    standalone_.push_back(&c);
}

void PhysicsWorld::DetachStandalone(Collider& c)
{
    if (!c.object_) return;
    impl_->dynamics.removeCollisionObject(c.object_);
    delete c.object_;
    c.object_ = nullptr;
    // Same swap with the last entry as in RemoveBody. The index is reset to -1 after it, which
    // also covers a collider that was itself last.
    if (c.listIndex_ >= 0) {
        Collider* last = standalone_.back();
        standalone_[size_t(c.listIndex_)] = last;
        last->listIndex_ = c.listIndex_;
        standalone_.pop_back();
    }
    c.listIndex_ = -1;
}

// Translates a Bullet hit back to a collider. An object with its own collider answers directly,
// and a body answers through its single collider or the child index. The result can be null, for
// foreign objects and for slots emptied by Detach.
Collider* PhysicsWorld::ColliderOf(const void* object, int childIndex) const
{
    auto* o = static_cast<const btCollisionObject*>(object);
    if (o->getUserIndex() == kOwnerCollider) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != kOwnerBody) return nullptr;
    auto* b = static_cast<Rigidbody*>(o->getUserPointer());
    if (b->singleCollider_) return b->singleCollider_;
    if (childIndex >= 0 && size_t(childIndex) < b->compoundChildren_.size()) return b->compoundChildren_[size_t(childIndex)];
    // Without a usable child index the first child answers for the whole body.
    return b->compoundChildren_.empty() ? nullptr : b->compoundChildren_[0];
}

bool PhysicsWorld::Accepts(const Collider& c, uint32_t layerMask, QueryTriggerInteraction q) const
{
    const GameObject& go = c.gameObject();
    // A collider on layer 5 needs bit 5 of the mask, value 32.
    if ((layerMask & (1u << (go.layer & 31))) == 0) return false;
    if (c.isTrigger) {
        bool hit = q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
        if (!hit) return false;
    }
    // Triggers keep their own objects when their body is hidden, so they are filtered out here.
    if (c.body_ && (!c.body_->detectCollisions || c.body_->hidden_)) return false;
    return !go.destroyPending();
}

// ---- joints and cloth registration ------------------------------------------------------------

void PhysicsWorld::AddJoint(Joint& j)
{
    // Just lists the joint. The constraint is built by the next UpdateJoints that finds its bodies
    // ready.
    if (j.listIndex_ >= 0) return;
    j.listIndex_ = int(joints_.size());
    joints_.push_back(&j);
}

void PhysicsWorld::RemoveJoint(Joint& j)
{
    if (j.constraint_) impl_->dynamics.removeConstraint(j.constraint_.get());
    j.constraint_.reset();
    if (j.listIndex_ >= 0) {
        Joint* last = joints_.back();
        joints_[size_t(j.listIndex_)] = last;
        last->listIndex_ = j.listIndex_;
        joints_.pop_back();
    }
    j.listIndex_ = -1;
}

void PhysicsWorld::AddCloth(Cloth& c)
{
    if (std::find(cloths_.begin(), cloths_.end(), &c) == cloths_.end()) cloths_.push_back(&c);
}

void PhysicsWorld::RemoveCloth(Cloth& c) { std::erase(cloths_, &c); }

// Keeps, refreshes, parks or rebuilds the constraint of each joint. A joint whose bodies are not
// ready is skipped and tried again on the next call, so joints and bodies can be added in any
// order.
void PhysicsWorld::UpdateJoints()
{
    for (size_t i = 0; i < joints_.size(); ++i) {
        Joint* j = joints_[i];
        if (j->broken_) continue;
        if (j->destroyPending() || j->gameObject().destroyPending()) {
            if (j->constraint_) impl_->dynamics.removeConstraint(j->constraint_.get());
            j->constraint_.reset();
            continue;
        }
        // The body a built joint hangs from stays its object's first body while it lives there: no search.
        Rigidbody* a = j->constraint_ && j->builtA_ && j->builtA_->inWorld_ && !j->builtA_->destroyPending() &&
                               &j->builtA_->gameObject() == &j->gameObject()
                           ? j->builtA_
                           : j->gameObject().GetComponent<Rigidbody>();
        // A null connected body ties the joint to the world.
        Rigidbody* b = j->connectedBody.get();
        bool aReady = a && a->inWorld_ && a->body_ && !a->hidden_;
        bool bReady = !b || (b->inWorld_ && b->body_ && !b->hidden_);
        if (j->constraint_) {
            // The pointers alone do not prove that the constraint is current; the generations also
            // catch a body that left and came back with a new Bullet body.
            bool same = a == j->builtA_ && b == j->builtB_ && aReady && bReady && a->generation_ == j->builtGenA_ &&
                        (!b || b->generation_ == j->builtGenB_);
            if (same) {
                uint64_t sig = j->SettingsSignature();
                if (sig != j->builtSettings_) {
                    j->ApplySettings();
                    j->builtSettings_ = sig;
                }
                // Between bodies the solver does not move (bones driven by an animation, a settled
                // ragdoll frozen in place) a joint does nothing: it waits outside the solver, frames
                // kept, until one of them is dynamic again.
                const bool idle = a->body_->isStaticOrKinematicObject() && (!b || b->body_->isStaticOrKinematicObject());
                if (idle != j->parked_) {
                    if (idle) impl_->dynamics.removeConstraint(j->constraint_.get());
                    else impl_->dynamics.addConstraint(j->constraint_.get(), !j->enableCollision);
                    j->parked_ = idle;
                }
                continue;
            }
            impl_->dynamics.removeConstraint(j->constraint_.get());
            // Falls through to the build below, so a joint whose bodies are ready is replaced in
            // the same pass.
            j->constraint_.reset();
        }
        if (!aReady || !bReady || a == b) continue;
        // The joint frame in world space: origin at the anchor, `axis` on the joint's main column.
        Vector3 origin = j->transform().TransformPoint(j->anchor);
        Vector3 main = Normalized(j->transform().TransformDirection(j->axis));
        if (SqrMagnitude(main) == 0) main = Vec3::right;
        Vector3 second = j->transform().TransformDirection(j->secondaryAxis());
        // Removes the part of second that lies along main, leaving a right angle: main (1, 0, 0)
        // and second (0.6, 0.8, 0) give (0, 0.8, 0), later scaled to (0, 1, 0).
        second = second - main * glm::dot(second, main);
        // Almost nothing is left when the two axes are parallel, so a replacement is chosen: up,
        // or right if main is itself close to vertical.
        if (SqrMagnitude(second) < 1e-8f) {
            second = std::fabs(main.y) < 0.9f ? Vec3::up : Vec3::right;
            second = second - main * glm::dot(second, main);
        }
        second = Normalized(second);
        Vector3 third = glm::cross(main, second);
        glm::mat3 basis;
        // Moving main to the last column keeps the cyclic order of the axes, so both forms are
        // right-handed rotations.
        if (j->axisColumn() == 2) basis = glm::mat3(second, third, main); // x, y, z with z = axis
        else basis = glm::mat3(main, second, third);
        btTransform world(ToBt(glm::quat_cast(basis)), ToBt(origin));
        // Bullet wants each joint frame in its body's own space.
        btTransform frameA = a->body_->getWorldTransform().inverse() * world;
        btRigidBody& rbB = b ? *b->body_ : btTypedConstraint::getFixedBody();
        btTransform worldB = world;
        // With automatic configuration both frames start at the same place. Otherwise the
        // connected anchor, in the other body's space or in world space without one, moves the
        // second origin and leaves its orientation.
        if (!j->autoConfigureConnectedAnchor)
            worldB.setOrigin(ToBt(b ? b->transform().TransformPoint(j->connectedAnchor) : j->connectedAnchor));
        btTransform frameB = b ? b->body_->getWorldTransform().inverse() * worldB : worldB;
        j->constraint_ = j->Build(*a->body_, rbB, frameA, frameB);
        if (!j->constraint_) continue;
        j->constraint_->setUserConstraintPtr(j);
        // Bullet compares an impulse, so the force is multiplied by the step time: 500 at 0.02 s
        // gives 10. An infinite force leaves Bullet's default in place.
        if (std::isfinite(j->breakForce)) j->constraint_->setBreakingImpulseThreshold(j->breakForce * fixedDeltaTime());
        j->ApplySettings();
        j->builtSettings_ = j->SettingsSignature();
        j->builtA_ = a;
        j->builtB_ = b;
        j->builtGenA_ = a->generation_;
        j->builtGenB_ = b ? b->generation_ : 0;
        j->parked_ = false;
        // The second argument turns off collisions between the two linked bodies.
        impl_->dynamics.addConstraint(j->constraint_.get(), !j->enableCollision);
        // Sleeping bodies would not react to the new joint, so both are woken.
        a->body_->activate(true);
        if (b) b->body_->activate(true);
    }
}

// ---- the step ---------------------------------------------------------------------------------

namespace {
// Counts the processor time of the calling thread alone, so time spent waiting is not included.
double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
} // namespace

void PhysicsWorld::SyncTransforms()
{
    // The first flush gives the push up-to-date shapes, and the second rebuilds bodies that the
    // push marked by moving colliders. Joints come last because their frames are computed from the
    // final body poses.
    FlushPending();
    PushTransforms(false, 0);
    FlushPending();
    UpdateJoints();
}

void PhysicsWorld::QuerySync()
{
    FlushPending();
    // A full push runs at most once for each pair of frame and fixed time. Later queries recheck
    // just the objects that joined since the last push, so other objects moved in between are seen
    // at their last synced place.
    if (querySyncFrame_ == world_.time.frameCount && querySyncFixedTime_ == world_.time.fixedTime) {
        SyncRecent();
        return;
    }
    PushTransforms(false, 0);
    FlushPending();
    querySyncFrame_ = world_.time.frameCount;
    querySyncFixedTime_ = world_.time.fixedTime;
}

void PhysicsWorld::PushTransforms(bool forStep, float dt)
{
    if (orderDirty_) {
        // Parents before children, so pulling a parent never moves a child already written.
        std::stable_sort(bodies_.begin(), bodies_.end(), [](const Rigidbody* x, const Rigidbody* y) { return x->depth_ < y->depth_; });
        // Sorting moved the bodies, and RemoveBody relies on these indexes.
        for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->listIndex_ = int(i);
        orderDirty_ = false;
    }
    // Colliders to reattach are collected first and handled after the loops, because Reattach
    // changes the very lists being walked.
    reattach_.clear();
    for (size_t i = 0; i < bodies_.size(); ++i) SyncBody(*bodies_[i], forStep, dt);
    for (size_t i = 0; i < standalone_.size(); ++i) CheckStandalone(*standalone_[i]);
    for (Collider* c : reattach_)
        if (c->inWorld_) Reattach(*c);
    reattach_.clear();
    // The full pass has just checked these objects too.
    recentBodies_.clear();
    recentColliders_.clear();
}

// Objects made this frame get their fields set right after they join; queries check them again.
void PhysicsWorld::SyncRecent()
{
    reattach_.clear();
    for (size_t i = 0; i < recentBodies_.size(); ++i) SyncBody(*recentBodies_[i], false, 0);
    for (size_t i = 0; i < recentColliders_.size(); ++i) {
        Collider* c = recentColliders_[i];
        // A solid collider inside a body has no object of its own and no pose to sync here, so
        // just its properties are compared.
        if (c->object_) CheckStandalone(*c);
        else if (NeedsReattach(*c)) reattach_.push_back(c);
    }
    for (Collider* c : reattach_)
        if (c->inWorld_) Reattach(*c);
    reattach_.clear();
    FlushPending();
}

bool PhysicsWorld::NeedsReattach(const Collider& c) const
{
    // The parent is compared too: change stamps alone can repeat across a reparenting.
    return c.gameObject().layer != c.syncedLayer_ || c.isTrigger != c.syncedTrigger_ || c.material() != c.syncedMaterial_ ||
           c.transform().parent() != c.syncedParent_ || c.ShapeSignature() != c.builtSignature_;
}

void PhysicsWorld::CheckStandalone(Collider& c)
{
    if (NeedsReattach(c)) {
        reattach_.push_back(&c);
        return;
    }
    SyncStandalone(c);
}

void PhysicsWorld::SyncBody(Rigidbody& rb, bool forStep, float dt)
{
    Rigidbody* b = &rb;
    btRigidBody* body = b->body_.get();
    if (b->hidden_) return;
    if (b->destroyPending() || b->gameObject().destroyPending()) {
        // Leaves the simulation now, with its joints; the component itself goes at the end of the frame.
        DropJointsOf(*b);
        if (body->isInWorld()) impl_->dynamics.removeRigidBody(body);
        b->hidden_ = true;
        return;
    }
    if (b->shapeDirty_ || !(b->Current() == b->applied_)) b->SyncSettings();
    // Group and mask are handed over when a body is added, so a new layer needs a rebuild.
    if (b->gameObject().layer != b->syncedLayer_) RebuildBody(*b);
    uint64_t stamp = b->transform().changeStamp();
    // The world pose read once per sync: each read walks the object's parents.
    bool havePose = false;
    Vector3 pose{0.0f};
    Quaternion poseRotation{1, 0, 0, 0};
    if (stamp != b->syncedStamp_) {
        // Moved by game code: place the body there, keeping its velocity.
        pose = b->transform().position();
        poseRotation = b->transform().rotation();
        havePose = true;
        // Bullet places a body at its centre of mass: position (5, 0, 0) without rotation and a
        // centre of (0, 1, 0) gives (5, 1, 0). PullTransforms subtracts the same offset.
        btTransform frame = ToBt(pose + poseRotation * b->centerOfMass, poseRotation);
        body->setWorldTransform(frame);
        b->syncedStamp_ = stamp;
        // A dynamic body that was moved counts as teleported: both poses are set, so LateUpdate
        // does not blend across the jump. A kinematic one keeps its old current pose, from which
        // its velocity is worked out below.
        if (!b->isKinematic) {
            body->setInterpolationWorldTransform(frame);
            body->activate(true);
            b->prevPosition_ = b->currPosition_ = pose;
            b->prevRotation_ = b->currRotation_ = poseRotation;
        }
        // Automatic box updates are off for objects at rest, so a moved body must refresh its own.
        impl_->dynamics.updateSingleAabb(body);
        for (Collider* c : b->colliders_)
            if (AbsScale(c->transform()) != c->builtScale_) reattach_.push_back(c);
    }
    if (b->compound_) {
        for (size_t k = 0; k < b->compoundChildren_.size(); ++k) {
            Collider* c = b->compoundChildren_[k];
            // The slot was emptied by Detach and waits for the rebuild.
            if (!c) continue;
            uint64_t rel = c->transform().changeStamp() - stamp;
            if (rel == b->childStamps_[k]) continue;
            b->childStamps_[k] = rel;
            if (FindOwner(*c) != b) {
                reattach_.push_back(c);
                continue;
            }
            b->compound_->updateChildTransform(int(k), body->getWorldTransform().inverse() * ColliderWorldPose(*c), true);
        }
    }
    for (Collider* c : b->colliders_)
        if (NeedsReattach(*c)) reattach_.push_back(c);
    // Queries stop here. Move targets are used up and velocities worked out just once per step.
    if (!forStep) return;
    if (b->isKinematic) {
        if (b->hasMovePosition_ || b->hasMoveRotation_) {
            // If only one of the two targets is set, the other half of the pose comes from the
            // transform.
            Vector3 p = b->hasMovePosition_ ? b->movePosition_ : b->transform().position();
            Quaternion r = b->hasMoveRotation_ ? b->moveRotation_ : b->transform().rotation();
            b->hasMovePosition_ = b->hasMoveRotation_ = false;
            b->transform().SetPositionAndRotation(p, r);
            btTransform frame = BodyFrameFromTransform(*b);
            body->setWorldTransform(frame);
            impl_->dynamics.updateSingleAabb(body);
            // Storing the new stamp keeps this write from being taken for a move by game code.
            b->syncedStamp_ = b->transform().changeStamp();
            // The pose read earlier is out of date after the move.
            havePose = false;
        }
        // The solver sees a kinematic body's travel since the last step as its velocity.
        Vector3 p;
        Quaternion r;
        if (b->kinematicStamp_ == b->syncedStamp_) {
            // Unmoved since the last step (the usual case for scenery and resting parts).
            p = b->currPosition_;
            r = b->currRotation_;
        } else if (havePose) {
            p = pose;
            r = poseRotation;
        } else {
            p = b->transform().position();
            r = b->transform().rotation();
        }
        b->kinematicStamp_ = b->syncedStamp_;
        // A move of 0.1 units in a step of 0.02 s gives a speed of 5, which contacts and joints
        // then react to.
        Vector3 v = dt > 0 ? (p - b->currPosition_) / dt : Vector3(0.0f);
        Vector3 w;
        const bool resting = r == b->currRotation_;
        // While neither rotation nor dt changes, the calculation would give the same spin again,
        // so the stored result is used.
        if (resting && r == b->restRotation_ && dt == b->restDt_) {
            w = b->restSpin_;
        } else {
            Quaternion dq = r * glm::inverse(b->currRotation_);
            // Picks the shorter way round: a turn of 350 degrees becomes 10 degrees the other way.
            if (dq.w < 0) dq = -dq;
            const float angle = glm::angle(dq);
            w = dt > 0 ? glm::axis(dq) * angle / dt : Vector3(0.0f);
            // A rotation of almost zero has no meaningful axis, so its spin is set to zero.
            if (!std::isfinite(w.x) || angle < 1e-7f) w = Vector3(0.0f);
            if (resting) {
                b->restRotation_ = r;
                b->restDt_ = dt;
                b->restSpin_ = w;
            }
        }
        body->setLinearVelocity(ToBt(v));
        body->setAngularVelocity(ToBt(w));
        b->prevPosition_ = b->currPosition_;
        b->prevRotation_ = b->currRotation_;
        b->currPosition_ = p;
        b->currRotation_ = r;
        b->preStepVelocity_ = v;
        b->preStepAngularVelocity_ = w;
    } else {
        // The solver changes these velocities during the step, so the values from before it are
        // saved.
        b->preStepVelocity_ = FromBt(body->getLinearVelocity());
        b->preStepAngularVelocity_ = FromBt(body->getAngularVelocity());
    }
}

void PhysicsWorld::SyncStandalone(Collider& c)
{
    uint64_t stamp = c.transform().changeStamp();
    // The usual case of an unmoved collider ends here, before its scale and owner are looked up.
    if (stamp == c.syncedStamp_) return;
    c.syncedStamp_ = stamp;
    // A moved collider may have been rescaled, or reparented under (or away from) a body.
    if (AbsScale(c.transform()) != c.builtScale_ || FindOwner(c) != c.body_) {
        reattach_.push_back(&c);
        return;
    }
    c.object_->setWorldTransform(ColliderWorldPose(c));
    impl_->dynamics.updateSingleAabb(c.object_);
}

void PhysicsWorld::PullTransforms()
{
    pulled_.clear();
    for (Rigidbody* b : bodies_) {
        if (b->hidden_ || b->isKinematic) continue;
        btRigidBody* body = b->body_.get();
        bool awake = body->isActive();
        // A body that has just fallen asleep is pulled once more, so its transform gets the final
        // pose; after that it is skipped until it wakes.
        if (!awake && !b->wasAwake_) continue;
        b->wasAwake_ = awake;
        // Scales the spin down without changing its axis: a limit of 7 turns (0, 14, 0) into (0,
        // 7, 0). A limit of zero or less means no limit.
        if (awake && b->maxAngularVelocity > 0) {
            btVector3 w = body->getAngularVelocity();
            float len2 = w.length2();
            if (len2 > b->maxAngularVelocity * b->maxAngularVelocity)
                body->setAngularVelocity(w * (b->maxAngularVelocity / std::sqrt(len2)));
        }
        const btTransform& f = body->getWorldTransform();
        Quaternion r = FromBt(f.getRotation());
        Vector3 p = FromBt(f.getOrigin()) - r * b->centerOfMass;
        b->prevPosition_ = b->currPosition_;
        b->prevRotation_ = b->currRotation_;
        b->currPosition_ = p;
        b->currRotation_ = r;
        b->transform().SetPositionAndRotation(p, r);
        pulled_.push_back(b);
    }
    // Stamps are read after all poses are written, because writing a parent also moves the bodies
    // below it. Read earlier, they would make those bodies look moved by game code on the next
    // push.
    for (Rigidbody* b : pulled_) b->syncedStamp_ = b->transform().changeStamp();
    // Triggers riding on bodies follow them.
    for (size_t i = 0; i < standalone_.size(); ++i)
        if (standalone_[i]->body_) SyncStandalone(*standalone_[i]);
    for (Collider* c : reattach_)
        if (c->inWorld_) Reattach(*c);
    reattach_.clear();
}

void PhysicsWorld::FixedStep(World& w, float dt)
{
    // Refuses a nested call from within a running step.
    if (stepping_ || dt <= 0) return;
    stepping_ = true;
    FlushPending();
    PushTransforms(true, dt);
    FlushPending();
    UpdateJoints();
    int n = std::max(1, substeps);
    // Clears what the solver carries over from earlier steps, including its random seed.
    impl_->solver.reset();
    impl_->dynamics.getSolverInfo().m_numIterations = std::max(1, solverIterations);
    // A hair under dt / n, so float rounding never drops a substep.
    const double simulationStart = measureSimulation ? ThreadCpuSeconds() : 0.0;
    // With dt 0.02 and n = 2 a substep is about 0.00999999, so two always fit into the step.
    impl_->dynamics.stepSimulation(dt, n, dt / float(n) * (1.0f - 1e-6f));
    if (measureSimulation) simulationCpuSeconds_ += ThreadCpuSeconds() - simulationStart;
    ++steps_;
    PullTransforms();
    // Bullet disables a constraint once its breaking impulse is exceeded, and that is how a broken
    // joint is recognised. broken_ makes UpdateJoints skip the joint from here on.
    for (Joint* j : joints_)
        if (j->constraint_ && !j->constraint_->isEnabled() && !j->broken_) {
            j->broken_ = true;
            impl_->dynamics.removeConstraint(j->constraint_.get());
            j->constraint_.reset();
            world_.Destroy(j);
        }
    // Cloth runs after the pull, so the transforms it meets already hold this step's poses.
    for (size_t i = 0; i < cloths_.size(); ++i) cloths_[i]->Step(dt, gravity_);
    CollectContacts();
    // Bullet and the transforms agree after the pull, so the step counts as this moment's full
    // sync and queries from callbacks take the short path.
    querySyncFrame_ = w.time.frameCount;
    querySyncFixedTime_ = w.time.fixedTime;
    // Cleared before the callbacks run, so they find the world outside a step.
    stepping_ = false;
    DeliverCallbacks();
}

void PhysicsWorld::LateUpdate(World& w)
{
    // Interpolated bodies show a pose between the last two steps.
    float dt = fixedDeltaTime();
    // With time 1.03, fixed time 1.02 and a step of 0.02, alpha is 0.5 and the body is shown
    // halfway between its last two poses. The clamp prevents it from running ahead of the newest
    // one.
    float alpha = Clamp01((w.time.time - w.time.fixedTime) / dt);
    for (Rigidbody* b : bodies_) {
        if (b->interpolation != RigidbodyInterpolation::Interpolate || b->hidden_ || b->isKinematic) continue;
        if (!b->body_->isActive()) continue;
        if (b->transform().changeStamp() != b->syncedStamp_) continue; // game code placed it
        Vector3 p = glm::mix(b->prevPosition_, b->currPosition_, alpha);
        Quaternion r = glm::slerp(b->prevRotation_, b->currRotation_, alpha);
        b->transform().SetPositionAndRotation(p, r);
        // Without this the next push would take the blended pose for a move by game code and shift
        // the Bullet body back to it.
        b->syncedStamp_ = b->transform().changeStamp();
    }
}

} // namespace gh
