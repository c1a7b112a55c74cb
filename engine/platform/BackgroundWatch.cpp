/*
 * Folds hide and focus events into two flags and tells the world only when the combined away state
 * flips, so losing focus and then being hidden pauses once.
 */
#include "engine/platform/BackgroundWatch.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformEvents.h"

namespace gh {

void BackgroundWatch::Observe(const PlatformEvent& e, World& world)
{
    const bool wasAway = away();
    switch (e.type) {
    case PlatformEventType::Hidden: hidden_ = true; break;
    case PlatformEventType::Shown: hidden_ = false; break;
    case PlatformEventType::FocusLost: unfocused_ = true; break;
    case PlatformEventType::FocusGained: unfocused_ = false; break;
    default: return;
    }
    if (away() != wasAway) world.SendApplicationPause(away());
}

} // namespace gh
