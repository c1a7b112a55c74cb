// A key floating in a level, collected by a grabbable thrown or pulled through it: one more key.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/core/LevelContracts.h"

namespace gh::game {

class LevelKey : public Component, public KeyPickup {
public:
    Ref<GameObject> pickupFxPrefab;
    bool collected = false;

    void OnTriggerEnter(Collider& other) override;
    // What entering its trigger volume does; only objects tagged "CanGrab" collect it.
    void Collect(GameObject& other);
};

} // namespace gh::game
