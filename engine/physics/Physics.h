// The physics queries and settings as static calls on a world, for game code:
//   RaycastHit hit;
//   if (Physics::Raycast(world(), ray, hit, 5000)) ...
// Everything forwards to the world's PhysicsWorld (created on first use).
#pragma once
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace gh {

// Holds no state: each call looks up the world's PhysicsWorld and passes the arguments on. Casts
// default to kDefaultRaycastLayers, while the overlap and check calls default to kAllLayers, so
// the same collider can be found by one and skipped by the other unless a mask is given.
class Physics {
public:
    static constexpr uint32_t AllLayers = kAllLayers;
    static constexpr uint32_t DefaultRaycastLayers = kDefaultRaycastLayers;
    // A mask with the bit for layer 2 set, value 4, not the layer number itself.
    static constexpr uint32_t IgnoreRaycastLayer = 1u << 2;

    // Sub creates the subsystem when it is missing, so even a plain query or a gravity read can
    // bring a PhysicsWorld into being.
    static PhysicsWorld& Of(World& w) { return w.Sub<PhysicsWorld>(); }

    // hit is written only when the call returns true; on a miss it keeps its old contents. The
    // default distance stands for no limit, though PhysicsWorld caps the length it really tests.
    static bool Raycast(World& w, const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = 1e30f,
                        uint32_t layerMask = kDefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal)
    {
        return Of(w).Raycast(origin, direction, hit, maxDistance, layerMask, q);
    }
    static bool Raycast(World& w, const Ray& ray, RaycastHit& hit, float maxDistance = 1e30f,
                        uint32_t layerMask = kDefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal)
    {
        return Of(w).Raycast(ray, hit, maxDistance, layerMask, q);
    }
    // Only whether something is hit.
    static bool Raycast(World& w, const Vector3& origin, const Vector3& direction, float maxDistance = 1e30f,
                        uint32_t layerMask = kDefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal)
    {
        // The world's Raycast needs somewhere to write its result; this one is thrown away.
        RaycastHit hit;
        return Of(w).Raycast(origin, direction, hit, maxDistance, layerMask, q);
    }
    // At most one hit per collider, sorted nearest first; empty when nothing is hit.
    static std::vector<RaycastHit> RaycastAll(World& w, const Ray& ray, float maxDistance = 1e30f,
                                              uint32_t layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal)
    {
        return Of(w).RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, q);
    }
    static bool SphereCast(World& w, const Ray& ray, float radius, RaycastHit& hit, float maxDistance = 1e30f,
                           uint32_t layerMask = kDefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal)
    {
        // The world's version takes the radius between origin and direction, so the ray is split
        // up here.
        return Of(w).SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, q);
    }
    // Each collider appears once, in no particular order. A radius of zero or less finds nothing.
    static std::vector<Collider*> OverlapSphere(World& w, const Vector3& position, float radius, uint32_t layerMask = kAllLayers,
                                                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal)
    {
        return Of(w).OverlapSphere(position, radius, layerMask, q);
    }
    // Takes half sizes: a box 2 units wide on each side is (1, 1, 1). The default orientation is
    // the identity quaternion, w first.
    static std::vector<Collider*> OverlapBox(World& w, const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = {1, 0, 0, 0}, uint32_t layerMask = kAllLayers,
                                             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal)
    {
        return Of(w).OverlapBox(center, halfExtents, orientation, layerMask, q);
    }
    // Answers whether OverlapSphere would find anything, with the same layer and trigger rules.
    static bool CheckSphere(World& w, const Vector3& position, float radius, uint32_t layerMask = kAllLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal)
    {
        return Of(w).CheckSphere(position, radius, layerMask, q);
    }
    static Vector3 gravity(World& w) { return Of(w).gravity(); }
    static void SetGravity(World& w, const Vector3& g) { Of(w).SetGravity(g); }
    // The short call turns ignoring on; false has to be passed explicitly for the reverse.
    static void IgnoreLayerCollision(World& w, int layer1, int layer2, bool ignore = true)
    {
        Of(w).IgnoreLayerCollision(layer1, layer2, ignore);
    }
    static bool GetIgnoreLayerCollision(World& w, int layer1, int layer2) { return Of(w).GetIgnoreLayerCollision(layer1, layer2); }
    static void SyncTransforms(World& w) { Of(w).SyncTransforms(); }
};

} // namespace gh
