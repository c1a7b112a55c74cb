/*
 * Turns a bone table into a tree of empty objects at their rest pose, finding each parent by name
 * among the bones already made.
 */
#include "engine/anim/RigBuilder.h"
#include "engine/core/World.h"
#include <map>

namespace gh {

GameObject* BuildRigSkeleton(World& world, std::span<const rigs::Bone> bones, std::string rootName, Transform* parent)
{
    GameObject* root = world.CreateObject(std::move(rootName), parent);
    std::map<std::string_view, Transform*> made;
    // Parents come before their children in the tables.
    for (const rigs::Bone& b : bones) {
        Transform* under = b.parent.empty() ? &root->transform() : made[b.parent];
        // A parent not made yet, or unknown, gives null, and the bone then hangs under the root.
        if (!under) under = &root->transform();
        GameObject* bone = world.CreateObject(std::string(b.name), under);
        bone->transform().SetLocalPosition(b.restPosition);
        bone->transform().SetLocalEulerAngles(b.restEulerDeg);
        made[b.name] = &bone->transform();
    }
    return root;
}

} // namespace gh
