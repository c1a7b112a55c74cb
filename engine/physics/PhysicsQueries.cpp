// Ray casts, sphere casts and overlap tests against the physics world.
#include "engine/core/GameObject.h"
#include "engine/physics/internal/BulletBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include <algorithm>

namespace gh {
namespace {
// Query lengths are cut to this, so an infinite maxDistance still gives Bullet finite end points;
// a zero direction component times infinity would be NaN.
constexpr float kMaxQueryDistance = 100000.0f;

// For a hit on a child of a compound, Bullet puts the child's number in m_triangleIndex. A plain
// convex shape comes without info, and -1 tells ColliderOf that there is no child to look up.
int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// Replaces Bullet's own group and mask test, so the layer collision matrix has no say in queries;
// the caller's mask is applied later by Accepts. The user index has to match one of the two owner
// tags, because ColliderOf casts the user pointer according to it.
bool MayHit(const btBroadphaseProxy* proxy)
{
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o->getUserIndex() == kOwnerBody || o->getUserIndex() == kOwnerCollider;
}

struct ClosestRay : btCollisionWorld::RayResultCallback {
    PhysicsWorld& pw;
    uint32_t mask;
    QueryTriggerInteraction q;
    Collider* collider = nullptr;
    btVector3 normal;
    ClosestRay(PhysicsWorld& w, uint32_t m, QueryTriggerInteraction qt) : pw(w), mask(m), q(qt) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return MayHit(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        Collider* c = pw.ColliderOf(r.m_collisionObject, ChildIndex(r.m_localShapeInfo));
        // Returning the unchanged fraction makes a refused collider transparent: the ray keeps its
        // length and can still find something behind it.
        if (!c || !pw.Accepts(*c, mask, q)) return m_closestHitFraction;
        // Lowering the fraction shortens the ray for the rest of the test, so the collider left at
        // the end is the nearest accepted one.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        // Bullet gives some normals in the object's space. A direction needs the rotation alone,
        // so the basis is used without the origin.
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Gathers one hit per collider along the whole ray. Unlike ClosestRay it leaves
// m_closestHitFraction alone, since lowering it would hide the colliders further away.
struct AllRays : btCollisionWorld::RayResultCallback {
    PhysicsWorld& pw;
    uint32_t mask;
    QueryTriggerInteraction q;
    struct Hit { Collider* c; float fraction; btVector3 normal; };
    std::vector<Hit> hits;
    AllRays(PhysicsWorld& w, uint32_t m, QueryTriggerInteraction qt) : pw(w), mask(m), q(qt) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return MayHit(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        Collider* c = pw.ColliderOf(r.m_collisionObject, ChildIndex(r.m_localShapeInfo));
        if (!c || !pw.Accepts(*c, mask, q)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        for (auto& h : hits)
            if (h.c == c) {
                // A mesh or compound can report one collider several times. The nearest report
                // wins: fractions 0.6 and then 0.4 leave a single entry at 0.4.
                if (r.m_hitFraction < h.fraction) h = {c, r.m_hitFraction, n};
                return m_closestHitFraction;
            }
        hits.push_back({c, r.m_hitFraction, n});
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction; // keep going: every hit counts
    }
};

struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    PhysicsWorld& pw;
    uint32_t mask;
    QueryTriggerInteraction q;
    Collider* collider = nullptr;
    btVector3 point, normal;
    ClosestSweep(PhysicsWorld& w, uint32_t m, QueryTriggerInteraction qt) : pw(w), mask(m), q(qt) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return MayHit(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        Collider* c = pw.ColliderOf(r.m_hitCollisionObject, ChildIndex(r.m_localShapeInfo));
        if (!c || !pw.Accepts(*c, mask, q)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        // Despite the field's name this is used as a world position, as Bullet's own
        // closest-convex callback does, and goes to FillHit without a transform.
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Collects the colliders that touch a probe object. Bullet calls it once per contact point, so the
// same collider can turn up many times.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    PhysicsWorld& pw;
    uint32_t mask;
    QueryTriggerInteraction q;
    const btCollisionObject* probe;
    std::vector<Collider*> found;
    Overlaps(PhysicsWorld& w, uint32_t m, QueryTriggerInteraction qt, const btCollisionObject* p) : pw(w), mask(m), q(qt), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return MayHit(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override
    {
        // Bullet also reports points that are close but still apart; these have a positive
        // distance. Exactly zero counts as touching.
        if (cp.getDistance() > 0) return 0;
        // The probe can arrive on either side of the pair. The other object and its child index
        // must be taken from the same side, or ColliderOf would look up the wrong child.
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = pw.ColliderOf(other, probeFirst ? index1 : index0);
        if (!c || !pw.Accepts(*c, mask, q)) return 0;
        if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

void FillHit(RaycastHit& hit, Collider* c, const Vector3& point, const Vector3& normal, float distance)
{
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    hit.point = point;
    hit.normal = Normalized(normal);
    hit.distance = distance;
}
} // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction q)
{
    Vector3 dir = Normalized(direction);
    // The negated comparison refuses NaN as well as zero and negative distances. On every false
    // return the caller's hit is left as it was.
    if (SqrMagnitude(dir) == 0 || !(maxDistance > 0)) return false;
    // Brings Bullet up to date with pending changes first; without it the ray would test poses and
    // shapes from an earlier sync.
    QuerySync();
    float length = std::min(maxDistance, kMaxQueryDistance);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    ClosestRay cb(*this, layerMask, q);
    impl_->dynamics.rayTest(from, to, cb);
    if (!cb.collider) return false;
    // Fractions run from 0 to 1 over the clamped length, and dir has unit length, so fraction 0.2
    // of a 50 unit ray is a hit 10 units from the origin.
    float d = cb.m_closestHitFraction * length;
    FillHit(hit, cb.collider, origin + dir * d, FromBt(cb.normal), d);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggerInteraction q)
{
    std::vector<RaycastHit> out;
    Vector3 dir = Normalized(direction);
    if (SqrMagnitude(dir) == 0 || !(maxDistance > 0)) return out;
    QuerySync();
    float length = std::min(maxDistance, kMaxQueryDistance);
    AllRays cb(*this, layerMask, q);
    impl_->dynamics.rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
    // Bullet reports hits in the order it visits objects, not by distance, so they are sorted
    // nearest first. Equal fractions have no fixed order.
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    out.reserve(cb.hits.size());
    for (auto& h : cb.hits) {
        RaycastHit hit;
        float d = h.fraction * length;
        FillHit(hit, h.c, origin + dir * d, FromBt(h.normal), d);
        out.push_back(hit);
    }
    return out;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, uint32_t layerMask, QueryTriggerInteraction q)
{
    Vector3 dir = Normalized(direction);
    if (SqrMagnitude(dir) == 0 || !(maxDistance > 0) || !(radius > 0)) return false;
    QuerySync();
    float length = std::min(maxDistance, kMaxQueryDistance);
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    ClosestSweep cb(*this, layerMask, q);
    impl_->dynamics.convexSweepTest(&sphere, from, to, cb);
    if (!cb.collider) return false;
    // The distance is how far the centre travelled, not how far the contact point is from the
    // origin: a sphere of radius 1 sent at a wall 10 units away reports about 9.
    FillHit(hit, cb.collider, FromBt(cb.point), FromBt(cb.normal), cb.m_closestHitFraction * length);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                                   QueryTriggerInteraction q)
{
    if (!(radius > 0)) return {};
    QuerySync();
    btSphereShape sphere(radius);
    // The probe is never added to the world; contactTest needs just its shape and transform, so
    // both can live on the stack for this one call.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    Overlaps cb(*this, layerMask, q, &probe);
    impl_->dynamics.contactTest(&probe, cb);
    // The list is a member of cb, so returning it without std::move would copy it.
    return std::move(cb.found);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                                                uint32_t layerMask, QueryTriggerInteraction q)
{
    // Negative extents count by their size, while a zero or NaN extent gives an empty result.
    Vector3 half = glm::abs(halfExtents);
    if (!(half.x > 0 && half.y > 0 && half.z > 0)) return {};
    QuerySync();
    btBoxShape box(ToBt(half));
    // Keeps the collision margin well inside thin boxes: half extents of 1 use 0.04, but a
    // smallest half extent of 0.1 lowers it to 0.01.
    box.setMargin(std::min({0.04f, half.x * 0.1f, half.y * 0.1f, half.z * 0.1f}));
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(ToBt(center, glm::normalize(orientation)));
    Overlaps cb(*this, layerMask, q, &probe);
    impl_->dynamics.contactTest(&probe, cb);
    return std::move(cb.found);
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, uint32_t layerMask, QueryTriggerInteraction q)
{
    // Gathers the full overlap list first, so this costs as much as OverlapSphere even when the
    // first collider would settle the answer.
    return !OverlapSphere(center, radius, layerMask, q).empty();
}

} // namespace gh
