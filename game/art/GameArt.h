// The game's procedural art handed to the engine's generic libraries: its props as named shapes
// ("crate", "barrel", "plank", "wall", "ground_tile", "railing", "stairs", "building", "hoop") and
// its synthesised sounds ("grab", "coin", "ambient_city" ...).
#pragma once

namespace gh {

void RegisterGameShapes();
void RegisterGameSounds();
// Both of the above; safe to call more than once.
void RegisterGameArt();

} // namespace gh
