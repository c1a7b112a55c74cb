// The bone names, tree and rest pose shared by whoever builds the hand and mannequin meshes, the
// ragdolls made from the mannequin's limbs and the pose controllers in content/anim/ that drive them.
//
// A rig is an object tree: every bone is a child object named as below, under its parent bone, and the
// rig's root object holds the Animator. Pose clips address bones by path from that root
// ("Wrist/Index1/Index2"), so meshes must keep these names and this nesting. Rest positions are local
// offsets from the parent bone in rig units (before any scale put on the rig's root); rest rotations are
// identity, so every pose rotation is relative to the rest pose described here.
//
// Hand (a right hand): fingers point along +Z from the wrist, the palm faces -Y, the thumb sits on the -X
// side; the thumb's bones also point along +Z at rest (poses turn it out). Curling a finger joint is a positive rotation about its local +X axis (the tip goes towards the
// palm); spreading is a rotation about local Y. The thumb curls across the palm with +Y and bends with +X.
//
// Mannequin: stands on its root's origin, 1.8 units tall, faces local -Z (so an enemy turned until its back
// axis points at the player faces the player); its left side is +X. Arms and legs hang straight down at
// rest; raising an arm forward is a positive rotation about local +X. The eleven bones from Hips to the
// lower legs are the ragdoll's bodies; Hand.L/Hand.R are attach points (weapons, shields) without bodies.
#pragma once
#include "engine/core/Math.h"
#include <array>
#include <string>
#include <string_view>

namespace gh::rigs {

struct Bone {
    std::string_view name;
    std::string_view parent; // "" for the bone under the rig's root
    Vector3 restPosition;    // local offset from the parent bone
    float length;            // along the bone's own axis: +Z for fingers, -Y for limbs, +Y for the spine
};

// ---- hand ----
inline constexpr std::array<Bone, 16> kHandBones{{
    {"Wrist", "", {0, 0, 0}, 0.09f},
    {"Thumb1", "Wrist", {-0.030f, -0.008f, 0.020f}, 0.030f},
    {"Thumb2", "Thumb1", {0, 0, 0.030f}, 0.025f},
    {"Thumb3", "Thumb2", {0, 0, 0.025f}, 0.022f},
    {"Index1", "Wrist", {-0.022f, 0, 0.090f}, 0.038f},
    {"Index2", "Index1", {0, 0, 0.038f}, 0.024f},
    {"Index3", "Index2", {0, 0, 0.024f}, 0.020f},
    {"Middle1", "Wrist", {-0.007f, 0, 0.093f}, 0.042f},
    {"Middle2", "Middle1", {0, 0, 0.042f}, 0.026f},
    {"Middle3", "Middle2", {0, 0, 0.026f}, 0.021f},
    {"Ring1", "Wrist", {0.008f, 0, 0.089f}, 0.039f},
    {"Ring2", "Ring1", {0, 0, 0.039f}, 0.025f},
    {"Ring3", "Ring2", {0, 0, 0.025f}, 0.020f},
    {"Pinky1", "Wrist", {0.022f, 0, 0.082f}, 0.030f},
    {"Pinky2", "Pinky1", {0, 0, 0.030f}, 0.019f},
    {"Pinky3", "Pinky2", {0, 0, 0.019f}, 0.017f},
}};

// The hand animator's states and boolean parameters (each state is entered while its bool is on).
inline constexpr std::array<std::string_view, 4> kHandPoses{"Point", "Idle", "ThumbUp", "OK"};
// Poses of the skin-unlock widget's hand, entered by triggers of the same name.
inline constexpr std::array<std::string_view, 4> kHandShowPoses{"Peace", "Point", "Gun", "Spread"};

// ---- mannequin ----
inline constexpr std::array<Bone, 13> kMannequinBones{{
    {"Hips", "", {0, 1.00f, 0}, 0.20f},
    {"Spine", "Hips", {0, 0.10f, 0}, 0.45f},
    {"Head", "Spine", {0, 0.52f, 0}, 0.26f},
    {"UpperArm.L", "Spine", {0.21f, 0.42f, 0}, 0.30f},
    {"LowerArm.L", "UpperArm.L", {0, -0.30f, 0}, 0.28f},
    {"Hand.L", "LowerArm.L", {0, -0.28f, 0}, 0.10f},
    {"UpperArm.R", "Spine", {-0.21f, 0.42f, 0}, 0.30f},
    {"LowerArm.R", "UpperArm.R", {0, -0.30f, 0}, 0.28f},
    {"Hand.R", "LowerArm.R", {0, -0.28f, 0}, 0.10f},
    {"UpperLeg.L", "Hips", {0.10f, -0.05f, 0}, 0.45f},
    {"LowerLeg.L", "UpperLeg.L", {0, -0.45f, 0}, 0.45f},
    {"UpperLeg.R", "Hips", {-0.10f, -0.05f, 0}, 0.45f},
    {"LowerLeg.R", "UpperLeg.R", {0, -0.45f, 0}, 0.45f},
}};
// The bones that get a rigid body and a collider when the mannequin becomes a ragdoll.
inline constexpr std::array<std::string_view, 11> kRagdollBones{
    "Hips", "Spine", "Head", "UpperArm.L", "LowerArm.L", "UpperArm.R", "LowerArm.R",
    "UpperLeg.L", "LowerLeg.L", "UpperLeg.R", "LowerLeg.R"};

// Enemy animator: states and parameters the enemy code sets.
inline constexpr std::array<std::string_view, 6> kEnemyStates{"Idle", "Run", "Punch", "Shoot", "Jump", "Fall"};

// Index of a bone by name; N for an unknown name.
template <size_t N>
constexpr size_t BoneIndex(const std::array<Bone, N>& bones, std::string_view name)
{
    for (size_t i = 0; i < N; ++i)
        if (bones[i].name == name) return i;
    return N;
}

// Path of a bone from the rig's root, e.g. "Wrist/Index1/Index2"; empty for an unknown name.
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

} // namespace gh::rigs
