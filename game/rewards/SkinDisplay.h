// Small shared steps of the screens that show a hand skin on a hand model: finding the model's hand and
// sleeve renderers (the model builds them when it wakes, after the screen's template was written), and
// putting a skin on them.
#pragma once
#include "engine/core/Object.h"

namespace gh {
class GameObject;
class MeshRenderer;
class SkinnedMeshRenderer;
} // namespace gh

namespace gh::game {

class HandSkin;

// Fills whichever of `hand` and `sleeve` is empty from the first hand model at or below `under`,
// building the model first if it has not woken yet.
void FindHandParts(GameObject& under, Ref<SkinnedMeshRenderer>& hand, Ref<MeshRenderer>& sleeve);

// The skin's materials on the two renderers (either may be empty).
void ShowSkin(HandSkin* skin, const Ref<SkinnedMeshRenderer>& hand, const Ref<MeshRenderer>& sleeve);

// Restarts an effect object: hidden and shown again, so its particles and tweens start over.
void Restart(GameObject* fx);

} // namespace gh::game
