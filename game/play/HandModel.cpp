/*
 * Builds a hand rig with the art kit, keeps references to its root and meshes, and puts it in a
 * resting pose. Awake does the building and Pose works on the result, so Pose returns false while
 * rigRoot is unset.
 */
#include "game/play/HandModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/art/ArtKit.h"
#include "engine/render/MeshRenderer.h"

namespace gh::game {

void HandModel::Awake()
{
    // A set root means the hand is already built; a second call must not build another.
    if (rigRoot) return;
    ArtKit::HandRig rig = ArtKit::BuildHand(world(), &transform(), skin, sleeve);
    rigRoot = rig.root;
    if (rig.handMesh) handMesh = rig.handMesh->GetComponent<SkinnedMeshRenderer>();
    if (rig.sleeveMesh) sleeveMesh = rig.sleeveMesh->GetComponent<MeshRenderer>();
    // A hand drawn by a screen's own camera sits on that camera's layer, and so must all it is built of.
    if (int layer = gameObject().layer; layer != 0 && rigRoot) {
        // Walks the rig with its own stack, so fingers at any depth get the layer too.
        std::vector<Transform*> open{&rigRoot->transform()};
        while (!open.empty()) {
            Transform* t = open.back();
            open.pop_back();
            t->gameObject().layer = layer;
            for (int i = 0; i < t->childCount(); ++i) open.push_back(t->GetChild(i));
        }
    }
    Pose("Idle");
    // Added after the idle pose, and only when the rig has no Animator yet; an existing one keeps
    // its own controller.
    if (controller && rigRoot && !rigRoot->GetComponent<Animator>()) rigRoot->AddComponent<Animator>()->controller = controller;
}

bool HandModel::Pose(const std::string& name)
{
    return rigRoot && ArtKit::ApplyHandPose(*rigRoot, name);
}

GH_REFLECT(HandModel)
{
    t.Field("skin", &HandModel::skin);
    t.Field("sleeve", &HandModel::sleeve);
    t.Field("controller", &HandModel::controller);
}

} // namespace gh::game
