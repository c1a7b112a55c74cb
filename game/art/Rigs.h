// The bone names, tree and rest pose shared by the hand and mannequin meshes (game/art/ArtKit), the
// ragdolls made from the mannequin's limbs and the pose controllers in content/anim/ that drive them.
//
// The rig's root object ("Hand", "Mannequin") holds the Animator. Pose clips address bones by path from
// that root ("Wrist/Palm/Index1/Index2"), so meshes keep these names and this nesting. A pose clip sets
// a bone's whole local rotation, so a finger root's pose includes its rest turn.
//
// Hand (a right hand, several times life size): fingers point along +Z, the back of the hand is up (+Y),
// the thumb sits on the -X side. Curling a finger joint is a positive rotation about its local +X axis;
// spreading is a rotation about local Y.
//
// Mannequin: stands on its root's origin, about 1.8 units tall, faces local +Z; its left side is -X. Arms
// and legs hang straight down from their pivots (along -Y). Raising an arm or a leg forward is a negative
// rotation about local X; bending a knee is positive. All eleven bones are the ragdoll's bodies.
#pragma once
#include "engine/anim/RigBuilder.h"
#include <array>
#include <string_view>

namespace gh::rigs {

// ---- hand ----
inline constexpr std::array<Bone, 17> kHandBones{{
    {"Wrist", "", {0, 0, 0}, {0, 0, 0}, 0.044f},
    {"Palm", "Wrist", {0, 0, 0.044f}, {0, 0, 0}, 0.187f},
    {"Thumb1", "Palm", {-0.187f, -0.033f, 0.044f}, {10.0f, -40.0f, -20.0f}, 0.121f},
    {"Thumb2", "Thumb1", {0, 0, 0.121f}, {0, 0, 0}, 0.099f},
    {"Thumb3", "Thumb2", {0, 0, 0.099f}, {0, 0, 0}, 0.088f},
    {"Index1", "Palm", {-0.11f, 0, 0.187f}, {0, -4.0f, 0}, 0.11f},
    {"Index2", "Index1", {0, 0, 0.11f}, {0, 0, 0}, 0.077f},
    {"Index3", "Index2", {0, 0, 0.077f}, {0, 0, 0}, 0.066f},
    {"Middle1", "Palm", {-0.033f, 0, 0.198f}, {0, 0, 0}, 0.121f},
    {"Middle2", "Middle1", {0, 0, 0.121f}, {0, 0, 0}, 0.088f},
    {"Middle3", "Middle2", {0, 0, 0.088f}, {0, 0, 0}, 0.0704f},
    {"Ring1", "Palm", {0.044f, 0, 0.187f}, {0, 4.0f, 0}, 0.11f},
    {"Ring2", "Ring1", {0, 0, 0.11f}, {0, 0, 0}, 0.0792f},
    {"Ring3", "Ring2", {0, 0, 0.0792f}, {0, 0, 0}, 0.066f},
    {"Pinky1", "Palm", {0.1144f, -0.0088f, 0.165f}, {0, 9.0f, 0}, 0.088f},
    {"Pinky2", "Pinky1", {0, 0, 0.088f}, {0, 0, 0}, 0.0616f},
    {"Pinky3", "Pinky2", {0, 0, 0.0616f}, {0, 0, 0}, 0.055f},
}};

// The hand animator's states and boolean parameters (a state is entered while its bool is on).
inline constexpr std::array<std::string_view, 4> kHandPoses{"Point", "Idle", "ThumbUp", "OK"};
// Poses of the skin-unlock widget's hand, entered by triggers of the same name.
inline constexpr std::array<std::string_view, 4> kHandShowPoses{"Peace", "Point", "Gun", "Spread"};

// ---- mannequin ----
inline constexpr std::array<Bone, 11> kMannequinBones{{
    {"Pelvis", "", {0, 0.95f, 0}, {0, 0, 0}, 0.2f},
    {"Torso", "Pelvis", {0, 0.08f, 0}, {0, 0, 0}, 0.45f},
    {"Head", "Torso", {0, 0.47f, 0}, {0, 0, 0}, 0.28f},
    {"UpperArmL", "Torso", {-0.25f, 0.38f, 0}, {0, 0, 0}, 0.3f},
    {"LowerArmL", "UpperArmL", {0, -0.3f, 0}, {0, 0, 0}, 0.32f},
    {"UpperArmR", "Torso", {0.25f, 0.38f, 0}, {0, 0, 0}, 0.3f},
    {"LowerArmR", "UpperArmR", {0, -0.3f, 0}, {0, 0, 0}, 0.32f},
    {"UpperLegL", "Pelvis", {-0.1f, -0.08f, 0}, {0, 0, 0}, 0.42f},
    {"LowerLegL", "UpperLegL", {0, -0.42f, 0}, {0, 0, 0}, 0.44f},
    {"UpperLegR", "Pelvis", {0.1f, -0.08f, 0}, {0, 0, 0}, 0.42f},
    {"LowerLegR", "UpperLegR", {0, -0.42f, 0}, {0, 0, 0}, 0.44f},
}};

// Enemy animator states (content/anim/enemy.json).
inline constexpr std::array<std::string_view, 8> kEnemyStates{"Locomotion", "ZombieLocomotion", "ShieldLocomotion", "Punch",
                                                              "Swing", "Shoot", "Jump", "Fall"};

} // namespace gh::rigs

namespace gh {

inline GameObject* BuildHandSkeleton(World& world, Transform* parent = nullptr)
{
    return BuildRigSkeleton(world, rigs::kHandBones, "Hand", parent);
}
inline GameObject* BuildMannequinSkeleton(World& world, Transform* parent = nullptr)
{
    return BuildRigSkeleton(world, rigs::kMannequinBones, "Mannequin", parent);
}

} // namespace gh
