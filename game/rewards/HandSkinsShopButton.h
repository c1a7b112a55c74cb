// One cell of the shop's skin grid: shows its skin owned (small hand in the skin, selectable) or
// locked (no collider, so the touch dispatch cannot reach it), and wears the skin when chosen.
#pragma once
#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "game/ui/SimpleButton.h"

namespace gh {
class MeshRenderer;
class SkinnedMeshRenderer;
class Transform;
} // namespace gh

namespace gh::game {

class HandSkin;

class HandSkinsShopButton : public SimpleButton {
public:
    Ref<HandSkin> skin;
    Ref<GameObject> activeState;
    Ref<SkinnedMeshRenderer> handMesh;
    Ref<MeshRenderer> sleeveMesh;
    bool alwaysUnlocked = false;
    EventList<> onSelect;
    bool unlocked = false;
    // Shown while the cell is locked (a lock badge); not part of the owned look.
    Ref<GameObject> lockedState;

    void Awake() override;
    void SetSkin(HandSkin* s);
    void SetLocked();
    void UpdateSkinState();
    void OnTouch() override;
};

} // namespace gh::game
