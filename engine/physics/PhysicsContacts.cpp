// Contacts after a step: which collider pairs touch, and the Enter/Stay/Exit callbacks they make.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/internal/BulletBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include <algorithm>

namespace gh {
namespace {
constexpr float kContactOffset = 0.01f;

// The contact callbacks the components that hear a collider's contacts override: those of its own
// object and of its body's.
uint8_t HeardBy(const Collider& c)
{
    uint8_t heard = c.gameObject().contactCallbacks();
    if (const Rigidbody* rb = c.attachedRigidbody()) heard |= rb->gameObject().contactCallbacks();
    return heard;
}

constexpr uint8_t kKindBits[2][3] = {{kCollisionEnter, kCollisionStay, kCollisionExit}, {kTriggerEnter, kTriggerStay, kTriggerExit}};

} // namespace

const Collider* PhysicsWorld::SoleCollider(const void* object)
{
    auto* o = static_cast<const btCollisionObject*>(object);
    if (o->getUserIndex() == kOwnerCollider) return static_cast<const Collider*>(o->getUserPointer());
    if (o->getUserIndex() == kOwnerBody) return static_cast<const Rigidbody*>(o->getUserPointer())->singleCollider_;
    return nullptr;
}

Vector3 PhysicsWorld::PreStepVelocity(const Collider& c, const Vector3& point)
{
    const Rigidbody* b = c.attachedRigidbody();
    if (!b) return Vector3(0.0f);
    Vector3 com = b->worldCenterOfMass();
    return b->preStepVelocity_ + glm::cross(b->preStepAngularVelocity_, point - com);
}

void PhysicsWorld::CollectContacts()
{
    Impl& im = *impl_;
    im.pairs.clear();
    im.contacts.clear();
    int count = im.dispatcher.getNumManifolds();
    const bool anyPredictive = im.dynamics.HasPredictive();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = im.dispatcher.getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        if (n == 0) continue;
        // Most manifolds are between objects of one collider each, known before any point is read.
        if (const Collider *k0 = SoleCollider(m->getBody0()), *k1 = SoleCollider(m->getBody1()); k0 && k1) {
            const uint8_t wanted = k0->isTrigger || k1->isTrigger ? kTriggerCallbacks : kCollisionCallbacks;
            if (((HeardBy(*k0) | HeardBy(*k1)) & wanted) == 0) continue;
        }
        // A fast body with continuous detection is stopped at the surface by a predictive point placed
        // ahead of it, before the two ever touch: the step in which that point pushed back is the hit,
        // and reporting the touch a step later would give the speed it was slowed to, not the one it hit at.
        const bool predictive = anyPredictive && im.dynamics.IsPredictive(m);
        auto touches = [&](const btManifoldPoint& p) {
            return predictive ? p.getAppliedImpulse() > 0 : p.getDistance() < kContactOffset;
        };
        int first = -1;
        for (int k = 0; k < n; ++k)
            if (touches(m->getContactPoint(k))) {
                first = k;
                break;
            }
        if (first < 0) continue;
        const btManifoldPoint& p0 = m->getContactPoint(first);
        Collider* c0 = ColliderOf(m->getBody0(), p0.m_index0);
        Collider* c1 = ColliderOf(m->getBody1(), p0.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        const bool trigger = c0->isTrigger || c1->isTrigger;
        // A pair no component hears is never gathered: most touching bodies (piles, scenery) have no listener.
        if (((HeardBy(*c0) | HeardBy(*c1)) & (trigger ? kTriggerCallbacks : kCollisionCallbacks)) == 0) continue;
        bool swap = c1->instanceId() < c0->instanceId();
        ContactPair pair;
        pair.a = swap ? c1 : c0;
        pair.b = swap ? c0 : c1;
        pair.key0 = pair.a->instanceId();
        pair.key1 = pair.b->instanceId();
        pair.trigger = trigger;
        pair.contactStart = uint32_t(im.contacts.size());
        float impulse = 0;
        Vector3 normalA(0.0f); // towards a
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (!touches(p)) continue;
            // Bullet's normal points from body1 towards body0.
            Vector3 nb = FromBt(p.m_normalWorldOnB);
            ContactPoint cp;
            // A predictive point's side A is the body's centre before the step; its side B is the hit.
            cp.point = predictive ? FromBt(p.getPositionWorldOnB())
                                  : (FromBt(p.getPositionWorldOnA()) + FromBt(p.getPositionWorldOnB())) * 0.5f;
            cp.normal = swap ? -nb : nb;
            cp.separation = predictive ? 0.0f : p.getDistance();
            cp.thisCollider = pair.a;
            cp.otherCollider = pair.b;
            if (k == first) normalA = cp.normal;
            impulse += p.getAppliedImpulse();
            im.contacts.push_back(cp);
        }
        pair.contactCount = uint32_t(im.contacts.size()) - pair.contactStart;
        pair.impulse = normalA * impulse;
        Vector3 at = im.contacts[pair.contactStart].point;
        pair.relativeVelocity = PreStepVelocity(*pair.b, at) - PreStepVelocity(*pair.a, at);
        pair.ha = pair.a->handle();
        pair.hb = pair.b->handle();
        im.pairs.push_back(std::move(pair));
    }
    std::sort(im.pairs.begin(), im.pairs.end());
    // A compound touching another body makes one manifold per child pair: keep one record per pair.
    if (im.pairs.size() > 1) {
        size_t w = 0;
        for (size_t r = 1; r < im.pairs.size(); ++r) {
            if (im.pairs[r].SameKey(im.pairs[w])) {
                im.pairs[w].impulse += im.pairs[r].impulse;
                continue;
            }
            ++w;
            if (w != r) im.pairs[w] = std::move(im.pairs[r]);
        }
        im.pairs.resize(w + 1);
    }
    contactPairs_ = int(im.pairs.size());
}

void PhysicsWorld::DeliverCallbacks()
{
    Impl& im = *impl_;
    im.deliveries.clear();
    // Merge the sorted lists of this step and the last.
    size_t i = 0, j = 0;
    while (i < im.pairs.size() || j < im.previous.size()) {
        if (j >= im.previous.size() || (i < im.pairs.size() && im.pairs[i] < im.previous[j])) {
            im.deliveries.push_back({0, &im.pairs[i], &im.contacts});
            ++i;
        } else if (i >= im.pairs.size() || im.previous[j] < im.pairs[i]) {
            im.deliveries.push_back({2, &im.previous[j], &im.previousContacts});
            ++j;
        } else {
            im.deliveries.push_back({1, &im.pairs[i], &im.contacts});
            ++i;
            ++j;
        }
    }
    // Callbacks see this step's pairs as "previous" already; the old list lives until the next step.
    im.pairs.swap(im.previous);
    im.contacts.swap(im.previousContacts);
    for (auto& d : im.deliveries) {
        const std::vector<ContactPoint>& buffer = d.buffer == &im.contacts ? im.previousContacts : im.contacts;
        Deliver(d.kind, *d.pair, buffer);
    }
    im.deliveries.clear();
}

void PhysicsWorld::Deliver(int kind, const ContactPair& pair, const std::vector<ContactPoint>& buffer)
{
    if (!pair.ha->target || !pair.hb->target) return;
    Collision& col = impl_->scratch;
    const uint8_t bit = kKindBits[pair.trigger ? 1 : 0][kind];
    // side 0: a receives b; side 1: b receives a
    for (int side = 0; side < 2; ++side) {
        if (!pair.ha->target || !pair.hb->target) return;
        Collider* self = side == 0 ? pair.a : pair.b;
        Collider* other = side == 0 ? pair.b : pair.a;
        GameObject* targets[2] = {&self->gameObject(), nullptr};
        if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != targets[0]) targets[1] = &rb->gameObject();
        for (GameObject*& go : targets)
            if (go && !(go->contactCallbacks() & bit)) go = nullptr;
        if (!targets[0] && !targets[1]) continue;
        if (!pair.trigger) {
            Rigidbody* ob = other->attachedRigidbody();
            col.collider = other;
            col.rigidbody = ob;
            col.gameObject = ob ? &ob->gameObject() : &other->gameObject();
            col.transform = &col.gameObject->transform();
            col.relativeVelocity = side == 0 ? pair.relativeVelocity : -pair.relativeVelocity;
            col.impulse = side == 0 ? pair.impulse : -pair.impulse;
            col.contacts.clear();
            if (kind != 2)
                for (uint32_t k = 0; k < pair.contactCount; ++k) {
                    ContactPoint cp = buffer[pair.contactStart + k];
                    if (side == 1) {
                        cp.normal = -cp.normal;
                        std::swap(cp.thisCollider, cp.otherCollider);
                    }
                    col.contacts.push_back(cp);
                }
        }
        for (GameObject* go : targets) {
            if (!go) continue;
            std::shared_ptr<ObjectHandle> alive = go->handle();
            if (go->destroyPending() || !go->activeInHierarchy()) continue;
            for (size_t k = 0; k < go->components().size(); ++k) {
                Component* c = go->components()[k].get();
                if (c->destroyPending() || !(c->contactCallbacks() & bit)) continue;
                if (pair.trigger) {
                    if (kind == 0) c->OnTriggerEnter(*other);
                    else if (kind == 1) c->OnTriggerStay(*other);
                    else c->OnTriggerExit(*other);
                } else {
                    if (kind == 0) c->OnCollisionEnter(col);
                    else if (kind == 1) c->OnCollisionStay(col);
                    else c->OnCollisionExit(col);
                }
                // A callback may have unloaded the scene: stop before touching freed objects.
                if (!alive->target || !pair.ha->target || !pair.hb->target) return;
                if (go->destroyPending()) break;
            }
        }
    }
}

} // namespace gh
