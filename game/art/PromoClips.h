// The short looping clips built into the game for its cross-promotion panel: each shows one of the
// maker's other games, drawn frame by frame by our own code and encoded on first use.
#pragma once
#include <string>
#include <vector>

namespace gh {
class World;
}

namespace gh::game {

namespace PromoClips {
// Names of the built-in clips; a clip is named like the game it shows.
const std::vector<std::string>& Names();
bool Exists(const std::string& name);
// Path of the clip's file, written under `folder` the first time; "" with `error` when it cannot be made.
std::string Ensure(const std::string& name, const std::string& folder, std::string& error);
// Where a world keeps generated clips: a cache folder below the persistent folder (never the folder
// itself, where any ".mp4" counts as a downloaded video), or a temporary folder without one.
std::string FolderFor(const World& world);
} // namespace PromoClips

} // namespace gh::game
