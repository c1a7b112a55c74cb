// Turns the window library's events into PlatformEvents (pixel positions of the drawable, bottom-left
// origin, named keys). Used by the window layer; nothing else sees the window library's types.
#pragma once
#include "engine/platform/PlatformEvents.h"
#include <vector>

union SDL_Event;

namespace gh {

// Sets the hints that keep the window library from turning touches into mouse events and back; the
// input subsystem does that itself, once. Call before creating the window.
void ConfigureSdlInputHints();

// Appends what `e` means to `out` (nothing for events input does not care about). Mouse events the
// library synthesised from touches and auto-repeated key presses are dropped.
void TranslateSdlEvent(const SDL_Event& e, std::vector<PlatformEvent>& out);

} // namespace gh
