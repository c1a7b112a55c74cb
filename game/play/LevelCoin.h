// A coin floating in a level, collected by a grabbable thrown or pulled through it: +5 to what the
// level pays.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/core/LevelContracts.h"

namespace gh::game {

class LevelCoin : public Component, public CoinPickup {
public:
    Ref<GameObject> pickupFxPrefab;
    bool collected = false;
    static constexpr int32_t kCoinValue = 5;

    void OnTriggerEnter(Collider& other) override;
    // What entering its trigger volume does; only objects tagged "CanGrab" collect it.
    void Collect(GameObject& other);
};

} // namespace gh::game
