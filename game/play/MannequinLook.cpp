#include "game/play/MannequinLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/art/ArtKit.h"
#include "engine/render/MeshRenderer.h"
#include <utility>

namespace gh::game {

namespace {
// Art kit part -> rig bone, and whether the part wears the accent colour.
struct PartBone {
    const char* part;
    const char* bone;
    bool accent;
};
constexpr PartBone kParts[] = {
    {"Pelvis", "Hips", true},           {"Torso", "Spine", true},           {"Head", "Head", false},
    {"UpperArmL", "UpperArm.L", false}, {"LowerArmL", "LowerArm.L", false}, {"UpperArmR", "UpperArm.R", false},
    {"LowerArmR", "LowerArm.R", false}, {"UpperLegL", "UpperLeg.L", false}, {"LowerLegL", "LowerLeg.L", false},
    {"UpperLegR", "UpperLeg.R", false}, {"LowerLegR", "LowerLeg.R", false},
};
} // namespace

void MannequinLook::Awake()
{
    // Built out of sight, borrowed from, then thrown away.
    GameObject* scratch = world().CreateObject("MannequinScratch");
    scratch->SetActive(false);
    ArtKit::MannequinRig art = ArtKit::BuildMannequin(world(), &scratch->transform(), body, accent);
    for (const PartBone& pb : kParts) {
        GameObject* part = art.Part(pb.part);
        Transform* bone = transform().FindDeep(pb.bone);
        if (!part || !bone) continue;
        Transform* meshChild = bone->Find("Mesh");
        if (!meshChild) continue;
        GameObject& m = meshChild->gameObject();
        auto* filter = m.GetComponent<MeshFilter>();
        if (!filter) filter = m.AddComponent<MeshFilter>();
        if (auto* from = part->GetComponent<MeshFilter>()) filter->mesh = from->mesh;
        auto* renderer = m.GetComponent<MeshRenderer>();
        if (!renderer) renderer = m.AddComponent<MeshRenderer>();
        renderer->color = pb.accent ? accent : body;
    }
    world().Destroy(*scratch);
}

GH_REFLECT(MannequinLook)
{
    t.Field("body", &MannequinLook::body);
    t.Field("accent", &MannequinLook::accent);
}

} // namespace gh::game
