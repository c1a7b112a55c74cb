// What a player presses to go on from the screen in front of them: the win screen's next level, the
// chests and their way on, the fail screen's restart, an advert's close button, a menu scene's way back
// to the levels, the challenge button past the last level, and a spot free of buttons for the tap that
// starts a level. Tools that play by themselves press these through the pointer like a finger would.
#pragma once
#include "engine/core/Math.h"
#include <string>
#include <string_view>

namespace gh {
class World;
}

namespace gh::game {

struct WayOn {
    std::string name; // the pressed object's name, for logs
    Vector2 at{0, 0}; // screen pixels, bottom-left origin
};

// The button that leads on from the current screen, pressable at `out.at`; false when none shows.
// An advert card goes first: while it is up it takes every tap; the chest screen opens its chests
// before its way on. With `toChallenge` the start screen's challenge button leads on first.
bool FindWayOn(World& world, WayOn& out, bool toChallenge = false);

// A screen point that no screen button covers, for the first tap of a level.
bool FreeTapPoint(World& world, Vector2& out);

// A button a tap reaches now whose object is named `what`, or whose press calls `what` (a wired
// "Type.Method" or a game-core call such as "OpenShop").
bool FindButton(World& world, std::string_view what, WayOn& out);

} // namespace gh::game
