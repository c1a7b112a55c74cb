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
    if (rigRoot) return;
    ArtKit::HandRig rig = ArtKit::BuildHand(world(), &transform(), skin, sleeve);
    rigRoot = rig.root;
    if (rig.handMesh) handMesh = rig.handMesh->GetComponent<SkinnedMeshRenderer>();
    if (rig.sleeveMesh) sleeveMesh = rig.sleeveMesh->GetComponent<MeshRenderer>();
    Pose("Idle");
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
