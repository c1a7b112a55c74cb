// The win screen's coin burst: twenty coins pop out around the effect and fly, one after another, to
// the coin counter at the top of the screen. WinFX marks the win effects so the level scene can hide
// them when the chest screen opens.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace gh::game {

class WinCoinsEffect : public Component {
public:
    Ref<GameObject> coinPrefab;
    Ref<GameObject> coinTarget;
    float scale = 1;

    static constexpr int kCoinCount = 20;

    void Start() override;
    void showCoins();
    // Where the coins fly: the target, else the top-right corner as the UI camera sees it, else a
    // fixed point above the screen's middle.
    Vector3 TargetPoint() const;
};

class WinFX : public Component {};

} // namespace gh::game
