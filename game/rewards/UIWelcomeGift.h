// The new player's coin gift shown over the level scene's first start: the claim pays the coins (stored
// at once) with a celebration and closes. The level scene sets the coins and listens for the close,
// hiding its main screen meanwhile.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include <cstdint>

namespace gh {
class TextRenderer;
}

namespace gh::game {

class UIWelcomeGift : public Component {
public:
    EventList<> OnClose;
    Ref<GameObject> button;
    Ref<GameObject> AfterRewardedFX;
    Ref<TextRenderer> coinText;
    Ref<GameObject> FXRoot;
    int32_t coins = 250;

    void Start() override;
    void Close();

private:
    void AddCoins();
    void Finish();
    bool claimed_ = false;
};

} // namespace gh::game
