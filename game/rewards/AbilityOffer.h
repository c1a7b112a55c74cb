// The gravity-gun ability offer that takes over the win screen on the level that reaches the ability
// level, and the ability progress bar beside the win title. The win screen creates the offer and
// listens for its "no thanks"; declining hands the screen back.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace gh::game {

class AbilityUnlockRVTakeOver : public Component {
public:
    EventList<> OnNoThanks;
    // The decline button's operation: the offer goes and the screen it took over comes back.
    void NoThanks();
};

class AbilityProgressUI : public Component {};

} // namespace gh::game
