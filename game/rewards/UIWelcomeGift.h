// The new player's coin gift shown over the level scene's first start. The level scene sets the coins
// and listens for the close, hiding its main screen meanwhile.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include <cstdint>

namespace gh::game {

class UIWelcomeGift : public Component {
public:
    int32_t coins = 0;
    EventList<> OnClose;
};

} // namespace gh::game
