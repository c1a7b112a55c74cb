// A rig as data: a table of bones (name, parent, rest pose), and the builder that makes its bare
// object tree (empty objects at their rest pose) for mesh makers to dress and animators to drive.
//
// Every bone becomes a child object named as in its table, under its parent bone. Rest positions and
// rotations are local to the parent bone, in rig units.
#pragma once
#include "engine/core/Math.h"
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace gh {

class World;
class GameObject;
class Transform;

namespace rigs {

struct Bone {
    std::string_view name;
    std::string_view parent;  // "" for the bone under the rig's root
    Vector3 restPosition;     // local offset from the parent bone
    Vector3 restEulerDeg;     // local rest rotation
    float length;             // along the bone, from its pivot
};

// Index of a bone by name; N for an unknown name.
template <size_t N>
constexpr size_t BoneIndex(const std::array<Bone, N>& bones, std::string_view name)
{
    for (size_t i = 0; i < N; ++i)
        if (bones[i].name == name) return i;
    return N;
}

// Path of a bone from the rig's root, e.g. "Wrist/Palm/Index1/Index2"; empty for an unknown name.
template <size_t N>
std::string BonePath(const std::array<Bone, N>& bones, std::string_view name)
{
    std::string path;
    for (size_t i = BoneIndex(bones, name); i < N; i = BoneIndex(bones, bones[i].parent)) {
        path = path.empty() ? std::string(bones[i].name) : std::string(bones[i].name) + "/" + path;
        if (bones[i].parent.empty()) return path;
    }
    return {};
}

} // namespace rigs

// Parents come before their children in the table. The returned root holds the bones (the root is
// where an Animator goes).
GameObject* BuildRigSkeleton(World& world, std::span<const rigs::Bone> bones, std::string rootName, Transform* parent = nullptr);

} // namespace gh
