// Small physics scenes shared by the tests, the benchmark and `gravhand --scene NAME`: a ground,
// a stack of crates, a ragdoll of 11 bones and 10 character joints, a pile of falling boxes.
// The ragdoll's bones are plain data too, so the benchmark can build the same body in raw Bullet.
#pragma once
#include "engine/core/Math.h"
#include <vector>

namespace gh {

class World;
class GameObject;
class Transform;

struct RagdollBone {
    const char* name;
    int parent;          // index of the parent bone, -1 for the pelvis
    Vector3 position;    // standing at the origin, feet on y = 0
    float radius;
    float height;        // capsule length, caps included
    int direction;       // capsule axis: 0 = X, 1 = Y
    float mass;
    // The joint to the parent bone, at `jointPosition`, twisting about `twistAxis`.
    Vector3 jointPosition;
    Vector3 twistAxis;
    Vector3 swingAxis;
    float lowTwist, highTwist, swing1, swing2; // degrees
};

// The 11 bones, pelvis first; every other bone's parent comes before it.
const std::vector<RagdollBone>& RagdollBones();

// A static box of the given size whose top face is at y = 0 (layer "Ground" when it exists).
GameObject* BuildGround(World& world, const Vector3& size = {60, 1, 60});
// Crates of `crateSize` in `columns` x `rows`, resting on y = 0 around `base`, each a Rigidbody.
std::vector<GameObject*> BuildCrateStack(World& world, const Vector3& base, int columns, int rows, float crateSize = 0.5f,
                                         float crateMass = 1.0f);
// A ragdoll standing with its feet at `position`: nested bone objects under a root named "Ragdoll",
// each bone with a capsule, a Rigidbody and (but the pelvis) a CharacterJoint to its parent.
GameObject* BuildRagdoll(World& world, const Vector3& position, Transform* parent = nullptr);
// `count` boxes of `size` in a loose grid above the ground, `spacing` apart, from height `bottom` up.
std::vector<GameObject*> BuildBoxRain(World& world, int count, float size, float spacing, float bottom);

} // namespace gh
