// What the services ask of the game core above them, filled in by the core when it wakes: whether
// in-world adverts may show, and word each time play begins. Without a core, in-world adverts stay off
// and play never begins.
#pragma once
#include "engine/core/EventList.h"
#include "engine/core/Subsystem.h"
#include <functional>

namespace gh {
class World;
}

namespace gh::game {

class ServiceHooks : public Subsystem {
public:
    explicit ServiceHooks(World&) {}

    std::function<bool()> inWorldAdsShown;
    // Invoked each time the game's state becomes Playing.
    EventList<> OnPlayBegins;

    bool InWorldAdsShown() const { return inWorldAdsShown && inWorldAdsShown(); }
};

} // namespace gh::game
