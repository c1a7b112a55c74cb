// The coin counter: shows the player's coins and, when they change, counts towards the new balance a
// step a frame (by hundreds, tens, then ones), so a win's coins visibly roll in.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include <cstdint>

namespace gh {
class TextRenderer;
}

namespace gh::game {

class CoinUI : public Component {
public:
    Ref<TextRenderer> txtCoins;
    int32_t coins = 0;

    void Start() override;
    void OnEnable() override;
    void Update() override;

    // The next number shown on the way from `shown` to `balance`.
    static int32_t StepToward(int32_t shown, int32_t balance);

private:
    void SyncNow();
    void Show();
};

} // namespace gh::game
