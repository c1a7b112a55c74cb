// Builds the bare bone tree of a rig from engine/anim/Rigs.h (empty objects at their rest pose), for the
// mesh makers to dress and for tests and demos to animate.
#pragma once
#include "engine/anim/Rigs.h"
#include <span>
#include <string>

namespace gh {

class World;
class GameObject;
class Transform;

// The returned root holds the bones (the root is where an Animator goes).
GameObject* BuildRigSkeleton(World& world, std::span<const rigs::Bone> bones, std::string rootName, Transform* parent = nullptr);
inline GameObject* BuildHandSkeleton(World& world, Transform* parent = nullptr)
{
    return BuildRigSkeleton(world, rigs::kHandBones, "Hand", parent);
}
inline GameObject* BuildMannequinSkeleton(World& world, Transform* parent = nullptr)
{
    return BuildRigSkeleton(world, rigs::kMannequinBones, "Mannequin", parent);
}

} // namespace gh
