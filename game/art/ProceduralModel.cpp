/*
 * Turns four reflected fields into a rigged hand or mannequin parented under the component's own
 * object. Awake rejects an unknown model name, stops if modelRoot already finds a built root, and
 * otherwise has ArtKit build the rig. No pointer to the rig is kept: modelRoot searches by name on
 * each call.
 */
#include "game/art/ProceduralModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/art/ArtKit.h"

namespace gh {

GH_REFLECT(ProceduralModel)
{
    t.Field("model", &ProceduralModel::model);
    t.Field("color", &ProceduralModel::color);
    t.Field("accent", &ProceduralModel::accent);
    t.Field("pose", &ProceduralModel::pose);
}

namespace {
// Doubles as the validity test, null meaning an unknown model. The names must equal those ArtKit
// gives its rig roots, or modelRoot would not find them.
const char* RootName(const std::string& model) { return model == "hand" ? "Hand" : model == "mannequin" ? "Mannequin" : nullptr; }
Color Or(const Color& c, const Color& fallback) { return c == Color(0.0f) ? fallback : c; }
} // namespace

GameObject* ProceduralModel::modelRoot() const
{
    const char* name = RootName(model);
    if (!name) return nullptr;
    Transform* t = transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

void ProceduralModel::Awake()
{
    if (!RootName(model)) {
        Log::Error("ProceduralModel on \"" + gameObject().name + "\": unknown model \"" + model + "\" (one of: hand, mannequin)");
        return;
    }
    if (modelRoot()) return;
    if (model == "hand") {
        auto rig = ArtKit::BuildHand(world(), &transform(), Or(color, Palette::skin), Or(accent, Palette::sleeve));
        rig.root->transform().SetLocalPosition(Vector3(0.0f));
        rig.root->transform().SetLocalRotation(kIdentityRotation);
        // An unknown pose only warns; the hand stays built.
        if (!ArtKit::ApplyHandPose(*rig.root, pose))
            Log::Warning("ProceduralModel on \"" + gameObject().name + "\": unknown hand pose \"" + pose + "\" (one of: Idle, Point, ThumbUp, OK)");
    } else {
        auto rig = ArtKit::BuildMannequin(world(), &transform(), Or(color, Palette::mannequin), Or(accent, Palette::enemy));
        rig.root->transform().SetLocalPosition(Vector3(0.0f));
        rig.root->transform().SetLocalRotation(kIdentityRotation);
    }
}

} // namespace gh
