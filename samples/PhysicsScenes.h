// Small physics scenes shared by the tests, the benchmark and `gravhand --scene NAME`: a ground,
// a stack of crates, a ragdoll, a pile of falling boxes. The ragdoll is the shipped enemy's own body
// (11 bones, 10 character joints), so what the tests and the benchmark measure is the game's rig.
#pragma once
#include "engine/core/Math.h"
#include <vector>

namespace gh {

class World;
class GameObject;
class Transform;

// A static box of the given size whose top face is at y = 0 (layer "Ground" when it exists).
GameObject* BuildGround(World& world, const Vector3& size = {60, 1, 60});
// Crates of `crateSize` in `columns` x `rows`, resting on y = 0 around `base`, each a Rigidbody.
std::vector<GameObject*> BuildCrateStack(World& world, const Vector3& base, int columns, int rows, float crateSize = 0.5f,
                                         float crateMass = 1.0f);
// The enemy template whose bones the ragdoll copies.
inline constexpr const char* kRagdollTemplate = "templates/enemies/enemy_melee";
// A ragdoll standing with its feet at `position`: the template's bone tree ("Pelvis" and below, each
// bone with its collider, a Rigidbody and, but the pelvis, a CharacterJoint to its parent) under a
// root named "Ragdoll", every body dynamic. Null, logged, when the template cannot be loaded.
GameObject* BuildRagdoll(World& world, const Vector3& position, Transform* parent = nullptr);
// `count` boxes of `size` in a loose grid above the ground, `spacing` apart, from height `bottom` up.
std::vector<GameObject*> BuildBoxRain(World& world, int count, float size, float spacing, float bottom);

} // namespace gh
