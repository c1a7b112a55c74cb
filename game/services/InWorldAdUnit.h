// One surface of the in-world advertising service: the object's renderer shows the advert the service
// puts on it. Units register with the world's service while they are active.
#pragma once
#include "engine/core/Component.h"

namespace gh::game {

class InWorldAdUnit : public Component {
public:
    float viewSeconds = 1.0f; // on screen this long, unbroken, counts as one view

    void OnEnable() override;
    void OnDisable() override;

    // Bookkeeping of the service.
    bool activated = false;
    bool failed = false;
    bool viewed = false;
    float seenFor = 0;
};

} // namespace gh::game
