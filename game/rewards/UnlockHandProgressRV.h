// The win screen's skin unlock progress with its claim offer. The win screen reads only whether a claim
// is offered on this win (`isClaiming`); the progress itself is the skin unlock feature's to show.
#pragma once
#include "engine/core/Component.h"

namespace gh::game {

class UnlockHandProgressRV : public Component {
public:
    // A skin claim is offered on this win; decided before the win screen starts.
    bool isClaiming = false;
};

} // namespace gh::game
