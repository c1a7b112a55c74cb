#include "game/play/MannequinLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/art/ArtKit.h"
#include "engine/render/MeshRenderer.h"
#include <string>

namespace gh::game {

namespace {
// The pelvis and the torso wear the accent colour; the rest of the body the body colour.
bool WearsAccent(const std::string& part) { return part == "Pelvis" || part == "Torso"; }
} // namespace

void MannequinLook::Awake()
{
    // Built out of sight, borrowed from, then thrown away.
    GameObject* scratch = world().CreateObject("MannequinScratch");
    scratch->SetActive(false);
    ArtKit::MannequinRig art = ArtKit::BuildMannequin(world(), &scratch->transform(), body, accent);
    // The enemy's bones carry the art kit's part names, so a missing one is broken content.
    for (const ArtKit::MannequinPart& part : art.parts) {
        Transform* bone = transform().FindDeep(part.name);
        Transform* meshChild = bone ? bone->Find("Mesh") : nullptr;
        if (!meshChild || !part.object) {
            Log::Warning("MannequinLook on \"" + gameObject().name + "\": no bone \"" + part.name + "\" with a \"Mesh\" child");
            continue;
        }
        GameObject& m = meshChild->gameObject();
        auto* filter = m.GetComponent<MeshFilter>();
        if (!filter) filter = m.AddComponent<MeshFilter>();
        if (auto* from = part.object->GetComponent<MeshFilter>()) filter->mesh = from->mesh;
        auto* renderer = m.GetComponent<MeshRenderer>();
        if (!renderer) renderer = m.AddComponent<MeshRenderer>();
        renderer->color = WearsAccent(part.name) ? accent : body;
    }
    world().Destroy(*scratch);
}

GH_REFLECT(MannequinLook)
{
    t.Field("body", &MannequinLook::body);
    t.Field("accent", &MannequinLook::accent);
}

} // namespace gh::game
