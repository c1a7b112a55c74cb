// The game's procedural art handed to the engine's generic libraries: its props as named shapes
// ("crate", "barrel", "plank", "wall", "ground_tile", "railing", "stairs", "building", "hoop") and
// its synthesised sounds ("grab", "coin", "ambient_city" ...) and music loops ("music_menu" ...).
#pragma once

namespace gh {

void RegisterGameShapes();
void RegisterGameSounds();
// The music loops; part of RegisterGameSounds.
void RegisterGameMusic();
// Both of the above; safe to call more than once.
void RegisterGameArt();

} // namespace gh
