/*
 * Small helpers for showing a skin on a hand model and replaying an effect.
 */
#include "game/rewards/SkinDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/HandSkinArt.h"
#include "game/play/HandModel.h"

namespace gh::game {

void FindHandParts(GameObject& under, Ref<SkinnedMeshRenderer>& hand, Ref<MeshRenderer>& sleeve)
{
    if (hand && sleeve) return;
    HandModel* model = under.GetComponentInChildren<HandModel>(true);
    if (!model) return;
    // A model without rigRoot is woken here, before its mesh references are read.
    if (!model->rigRoot) model->Awake();
    if (!hand) hand = model->handMesh;
    if (!sleeve) sleeve = model->sleeveMesh;
}

void ShowSkin(HandSkin* skin, const Ref<SkinnedMeshRenderer>& hand, const Ref<MeshRenderer>& sleeve)
{
    DressHand(skin, hand.get(), sleeve.get());
}

void Restart(GameObject* fx)
{
    if (!fx) return;
    // Switching the object off first makes the effect start over even if it was already active.
    fx->SetActive(false);
    fx->SetActive(true);
}

} // namespace gh::game
