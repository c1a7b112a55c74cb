// File and download operations of the cross-promotion panel, on the world's persistent folder.
#pragma once
#include "engine/core/Routine.h"
#include <functional>
#include <string>

namespace gh {
class World;
class Component;
}

namespace gh::game::Fernquill {

namespace Utils {
constexpr size_t kMaxVideoBytes = 30u << 20;

// Writes the text to persistent folder + `pPath`, replacing the file whole; false when it cannot.
bool SaveData(World& world, const std::string& pDataToSave, const std::string& pPath);
// The file's text; "" when it is missing or unreadable.
std::string LoadData(World& world, const std::string& pPath);
// Waits `delay` seconds of game time, then calls `action` if it is set.
Routine DelayAction(std::function<void()> action, float delay);
// Downloads `pVideoUrl` into persistent folder + "/" + `pPath`. The bytes go to a temporary file first
// and replace the cache file only when a whole 2xx answer under the size cap arrived and it decodes
// as a video; anything else is logged and leaves no file. `done(ok)` runs on the main thread.
void DownloadVideo(World& world, const std::string& pVideoUrl, const std::string& pPath, std::function<void(bool)> done = {},
                   size_t maxBytes = kMaxVideoBytes);
// Loads the scene at `sceneId` in the build order.
void LoadScene(World& world, int sceneId);
} // namespace Utils

// The first `limit` characters of a server's answer, for a log line.
std::string Shorten(const std::string& text, size_t limit = 120);

} // namespace gh::game::Fernquill
