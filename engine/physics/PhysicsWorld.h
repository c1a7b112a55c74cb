// The physics step of one world (over Bullet) and its queries. Reached as world.Sub<PhysicsWorld>();
// the Physics facade (Physics.h) offers the same queries as static calls taking the world.
//
// Each fixed step: transforms moved by game code are pushed to the bodies, the simulation advances,
// awake bodies are pulled back into their transforms, then collision and trigger callbacks run.
#pragma once
#include "engine/core/Layers.h"
#include "engine/core/Ray.h"
#include "engine/core/Subsystem.h"
#include "engine/physics/PhysicsTypes.h"
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gh {

class World;
struct WorldSetup;
class Collider;
class Rigidbody;
class Joint;
class Cloth;
struct ContactPair;

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// Every layer but "Ignore Raycast" (layer 2).
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);

// Layer names and which layers touch, as read from content/physics.json.
struct PhysicsSettings {
    std::array<std::string, Layers::kCount> layerNames;
    std::array<uint32_t, Layers::kCount> collisionMasks; // bit j of entry i: layers i and j touch
    Vector3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    PhysicsSettings();
    // Reads the file; false with a message naming the file and the bad entry.
    static bool Load(const std::string& path, PhysicsSettings& out, std::string& error);
    // The settings of a content folder, read once (defaults, with a logged error, when broken).
    static const PhysicsSettings& ForContent(const std::string& contentDir);
};

// Makes the worlds made with `setup` read their layer names from their content folder's physics.json.
void InstallLayerNames(WorldSetup& setup);

struct PhysicsStats {
    int bodies = 0;         // rigid bodies in the simulation
    int awakeBodies = 0;
    int staticColliders = 0;
    int joints = 0;         // joints in the solver
    int restingJoints = 0;  // joints built but left out of the solver while both their bodies are kinematic
    int contactPairs = 0;   // touching pairs after the last step
    int64_t steps = 0;
};

class PhysicsWorld : public Subsystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    int order() const override { return -100; }

    World& world() const { return world_; }

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);
    bool queriesHitTriggers = true;
    // Solver substeps per fixed step; 2 halves joint stretch on hard landings.
    int substeps = 1;
    int solverIterations = 10;
    // Benchmarks: add up this thread's CPU time inside Bullet's own step (the simulation alone).
    bool measureSimulation = false;
    double simulationCpuSeconds() const { return simulationCpuSeconds_; }

    // Layer collision matrix.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    uint32_t CollisionMask(int layer) const;

    // ---- queries (each sees the world as of the last step plus transforms moved since) ----
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = 1e30f,
                 uint32_t layerMask = kDefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e30f, uint32_t layerMask = kDefaultRaycastLayers,
                 QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal)
    {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, q);
    }
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = 1e30f,
                                       uint32_t layerMask = kDefaultRaycastLayers,
                                       QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance = 1e30f,
                    uint32_t layerMask = kDefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask = kAllLayers,
                                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation = {1, 0, 0, 0},
                                      uint32_t layerMask = kAllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    bool CheckSphere(const Vector3& center, float radius, uint32_t layerMask = kAllLayers,
                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Pushes transforms moved by game code, pending additions and new joints to the simulation now.
    void SyncTransforms();

    PhysicsStats stats() const;

    // ---- Subsystem ----
    void FixedStep(World& world, float dt) override;
    void LateUpdate(World& world) override;

    // ---- internal: components register here ----
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    void AddCloth(Cloth& cloth);
    void RemoveCloth(Cloth& cloth);
    void MarkBodyDirty(Rigidbody& body);
    void RebuildBody(Rigidbody& body);
    void ApplyBodySettings(Rigidbody& body);
    struct Impl;
    Impl& impl() { return *impl_; }
    // The collider a Bullet collision object (and compound child index) stands for.
    Collider* ColliderOf(const void* collisionObject, int childIndex) const;
    bool Accepts(const Collider& c, uint32_t layerMask, QueryTriggerInteraction q) const;
    float fixedDeltaTime() const;

private:
    void FlushPending();
    void Attach(Collider& c, Rigidbody* owner);
    void Detach(Collider& c);
    void Reattach(Collider& c);
    void AttachStandalone(Collider& c, Rigidbody* owner);
    void DetachStandalone(Collider& c);
    void PushTransforms(bool forStep, float dt);
    void PullTransforms();
    void SyncStandalone(Collider& c);
    void SyncBody(Rigidbody& b, bool forStep, float dt);
    void CheckStandalone(Collider& c);
    bool NeedsReattach(const Collider& c) const;
    void SyncRecent();
    void UpdateJoints();
    void DropJointsOf(const Rigidbody& b);
    void CollectContacts();
    void DeliverCallbacks();
    void Deliver(int kind, const ContactPair& pair, const std::vector<ContactPoint>& buffer);
    void QuerySync();
    static Vector3 PreStepVelocity(const Collider& c, const Vector3& point);
    // The one collider a collision object stands for, or null for a body of several.
    static const Collider* SoleCollider(const void* collisionObject);

    World& world_;
    std::unique_ptr<Impl> impl_;
    Vector3 gravity_{0, -9.81f, 0};
    std::array<uint32_t, Layers::kCount> masks_{};
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> standalone_; // static colliders and triggers: own collision objects
    std::vector<Rigidbody*> dirtyBodies_;
    std::vector<Joint*> joints_;
    std::vector<Cloth*> cloths_;
    std::vector<Collider*> reattach_;
    std::vector<Rigidbody*> pulled_;
    std::vector<Rigidbody*> recentBodies_;
    std::vector<Collider*> recentColliders_;
    bool orderDirty_ = false;
    bool stepping_ = false;
    int64_t steps_ = 0;
    double simulationCpuSeconds_ = 0;
    int64_t querySyncFrame_ = -1;
    float querySyncFixedTime_ = -1;
    int contactPairs_ = 0;
};

} // namespace gh
