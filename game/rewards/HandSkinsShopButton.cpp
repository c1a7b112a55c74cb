/*
 * Switches a shop cell between its owned and locked looks and hands a chosen skin to the game
 * core. SetSkin makes the decision, on Awake and again through UpdateSkinState once a skin has
 * been unlocked; OnTouch stores the choice in `gm->handSkin`, saves it and then tells the
 * `onSelect` listeners.
 */
#include "game/rewards/HandSkinsShopButton.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameManager.h"
#include "game/art/HandSkin.h"
#include "game/rewards/SkinDisplay.h"

namespace gh::game {

GH_REFLECT_DERIVED(HandSkinsShopButton, SimpleButton)
{
    t.Field("skin", &HandSkinsShopButton::skin);
    t.Field("activeState", &HandSkinsShopButton::activeState);
    t.Field("handMesh", &HandSkinsShopButton::handMesh);
    t.Field("sleeveMesh", &HandSkinsShopButton::sleeveMesh);
    t.Field("alwaysUnlocked", &HandSkinsShopButton::alwaysUnlocked);
    t.Field("onSelect", &HandSkinsShopButton::onSelect);
    t.Field("unlocked", &HandSkinsShopButton::unlocked);
    t.Field("lockedState", &HandSkinsShopButton::lockedState);
    t.Method("OnTouch", &HandSkinsShopButton::OnTouch);
    t.Method("UpdateSkinState", &HandSkinsShopButton::UpdateSkinState);
}

void HandSkinsShopButton::Awake() { SetSkin(skin.get()); }

void HandSkinsShopButton::SetSkin(HandSkin* s)
{
    skin = s;
    PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
    // One of three things is enough to own a skin: a saved key under its id, `locked` being false,
    // or `alwaysUnlocked`. A null skin shows as locked.
    if (!s || (!prefs.HasKey(s->id) && s->locked && !alwaysUnlocked)) {
        SetLocked();
        return;
    }
    if (auto* c = gameObject().GetComponent<Collider2D>()) c->SetEnabled(true);
    if (activeState) activeState->SetActive(true);
    if (lockedState) lockedState->SetActive(false);
    selectable = true;
    if (activeState) FindHandParts(*activeState, handMesh, sleeveMesh);
    ShowSkin(s, handMesh, sleeveMesh);
    unlocked = true;
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    // With no skin worn yet, the cell of the default skin chooses itself. This runs the whole of
    // OnTouch, so `onSelect` can fire as early as Awake.
    if (!gm->handSkin && gm->defaultHandSkin && gm->defaultHandSkin->id == s->id) {
        OnTouch();
        isSelected = true;
    }
    if (gm->handSkin && gm->handSkin->id == s->id) isSelected = true;
    UpdateState();
}

void HandSkinsShopButton::SetLocked()
{
    if (auto* c = gameObject().GetComponent<Collider2D>()) c->SetEnabled(false);
    if (activeState) activeState->SetActive(false);
    if (lockedState) lockedState->SetActive(true);
    selectable = false;
    unlocked = false;
}

void HandSkinsShopButton::UpdateSkinState()
{
    if (skin) SetSkin(skin.get());
}

void HandSkinsShopButton::OnTouch()
{
    SimpleButton::OnTouch();
    if (isSelected && skin)
        if (GameManager* gm = GameManager::Instance.get()) {
            gm->handSkin = skin;
            gm->Save();
        }
    // Fired after `gm->handSkin` is set, so listeners read the new skin; it also fires when the
    // touch left the cell unselected.
    onSelect.Invoke();
}

} // namespace gh::game
