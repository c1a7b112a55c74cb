// Internal to engine/physics: Bullet types, conversions and the state the physics world keeps in
// Bullet. Nothing outside this folder includes it.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include <btBulletDynamicsCommon.h>
#include <memory>
#include <vector>

namespace gh {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

// What a Bullet collision object's user index says its user pointer is.
enum BulletOwner : int { kOwnerNone = 0, kOwnerBody = 1, kOwnerCollider = 2 };

class Collider;
class Rigidbody;

// One touching pair of colliders after a step, ordered by the colliders' instance ids.
struct ContactPair {
    uint64_t key0 = 0, key1 = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    std::shared_ptr<ObjectHandle> ha, hb;
    bool trigger = false;
    Vector3 relativeVelocity{0.0f}; // of b relative to a
    Vector3 impulse{0.0f};          // applied to a
    uint32_t contactStart = 0, contactCount = 0; // into the contact buffer, as seen from a
    bool operator<(const ContactPair& o) const { return key0 != o.key0 ? key0 < o.key0 : key1 < o.key1; }
    bool SameKey(const ContactPair& o) const { return key0 == o.key0 && key1 == o.key1; }
};

// Bullet's world with the one thing it keeps to itself that contacts need: which manifolds of the last
// step are the predictive ones that continuous detection makes for a fast body about to hit something.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    bool IsPredictive(const btPersistentManifold* m) const
    {
        for (int i = 0; i < m_predictiveManifolds.size(); ++i)
            if (m_predictiveManifolds[i] == m) return true;
        return false;
    }
    bool HasPredictive() const { return m_predictiveManifolds.size() > 0; }
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    struct Filter : btOverlapFilterCallback {
        PhysicsWorld* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld dynamics;
    Filter filter;

    std::vector<ContactPair> pairs, previous;
    std::vector<ContactPoint> contacts, previousContacts;
    struct Delivery {
        int kind; // 0 enter, 1 stay, 2 exit
        const ContactPair* pair;
        const std::vector<ContactPoint>* buffer;
    };
    std::vector<Delivery> deliveries;
    Collision scratch;
    // Bullet objects whose owners went away while callbacks were running; freed after them.
    std::vector<std::unique_ptr<btCollisionObject>> graveyard;
    std::vector<std::unique_ptr<btCollisionShape>> shapeGraveyard;
};

// Pose of a collider's shape in world space: its object's pose moved by its centre.
btTransform ColliderWorldPose(const Collider& c);
// Rigid body frame (centre of mass) of a Rigidbody from its transform.
btTransform BodyFrameFromTransform(const Rigidbody& b);

} // namespace gh
