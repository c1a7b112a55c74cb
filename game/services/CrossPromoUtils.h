// File and download operations of the cross-promotion panel, on the world's persistent folder.
#pragma once
#include "engine/core/Routine.h"
#include "engine/core/Subsystem.h"
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace gh {
class World;
class Component;
}

namespace gh::game::Fernquill {

// What this run remembers of the panel's downloads, so that a level start neither fetches again what is
// still fresh nor retries at once what has just failed. Times are real seconds.
class DownloadMemory : public Subsystem {
public:
    static constexpr double kCatalogValiditySeconds = 3600;
    static constexpr double kFirstRetrySeconds = 60, kMaxRetrySeconds = 3600;

    explicit DownloadMemory(World&) {}
    // True when `address` may be fetched at `now`: never asked, its last good answer has outlived its
    // validity, or the wait after its last failure is over.
    bool Due(const std::string& address, double now) const;
    // When `address` may be fetched again (0: now).
    double DueAt(const std::string& address) const;
    // Each failure doubles the wait, up to kMaxRetrySeconds; a success clears it.
    void Succeeded(const std::string& address, double now, double validSeconds);
    void Failed(const std::string& address, double now);

    // For an answer that may arrive after the world is gone: notes it, counted from `askedAt`, into
    // the same memory while that lives.
    using Note = std::function<void(bool ok)>;
    Note NoteFor(const std::string& address, double askedAt, double validSeconds);

    struct Entry {
        double dueAt = 0, retry = 0;
    };

private:
    std::shared_ptr<std::map<std::string, Entry>> entries_ = std::make_shared<std::map<std::string, Entry>>();
};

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
} // namespace Utils

// The first `limit` characters of a server's answer, for a log line.
std::string Shorten(const std::string& text, size_t limit = 120);

} // namespace gh::game::Fernquill
