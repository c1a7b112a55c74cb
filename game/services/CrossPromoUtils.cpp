/*
 * Keeps the panel's files and decides when its addresses may be fetched again. DownloadVideo asks
 * DownloadMemory whether an address is due, sends the request, and in the callback writes,
 * test-decodes and moves the file before noting the outcome. The memory sits behind a shared
 * pointer that callbacks hold weakly, so an answer can outlast the world without touching freed
 * state.
 */
#include "game/services/CrossPromoUtils.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/VideoPlayer.h"
#include "engine/platform/WebRequests.h"

namespace gh::game::Fernquill {

std::string Shorten(const std::string& text, size_t limit)
{
    std::string out = text.size() > limit ? text.substr(0, limit) + "..." : text;
    // Control characters become spaces so the answer stays on one log line. The unsigned cast
    // matters: where char is signed, UTF-8 bytes above 127 would be negative and be blanked as
    // well.
    for (char& c : out)
        if (c == '\n' || c == '\r' || (unsigned char)c < ' ') c = ' ';
    return out;
}

bool DownloadMemory::Due(const std::string& address, double now) const { return now >= DueAt(address); }

double DownloadMemory::DueAt(const std::string& address) const
{
    auto it = entries_->find(address);
    return it == entries_->end() ? 0.0 : it->second.dueAt;
}

namespace {
void Remember(std::map<std::string, DownloadMemory::Entry>& entries, const std::string& address, bool ok, double now, double validSeconds)
{
    auto& e = entries[address];
    if (ok) {
        e.retry = 0;
        e.dueAt = now + validSeconds;
        return;
    }
    // Repeated failures wait 60, 120, 240, 480, 960, 1920 and then 3600 seconds, since 3840
    // exceeds the cap. A success resets retry to 0, so the next failure starts at 60 again.
    e.retry = e.retry <= 0 ? DownloadMemory::kFirstRetrySeconds : std::min(DownloadMemory::kMaxRetrySeconds, e.retry * 2);
    e.dueAt = now + e.retry;
}
} // namespace

void DownloadMemory::Succeeded(const std::string& address, double now, double validSeconds) { Remember(*entries_, address, true, now, validSeconds); }

void DownloadMemory::Failed(const std::string& address, double now) { Remember(*entries_, address, false, now, 0); }

DownloadMemory::Note DownloadMemory::NoteFor(const std::string& address, double askedAt, double validSeconds)
{
    // Time counts from the request, not the answer: a first failure that took 50 seconds to arrive
    // leaves 10 of the 60 seconds to wait.
    std::weak_ptr<std::map<std::string, Entry>> entries = entries_;
    return [entries, address, askedAt, validSeconds](bool ok) {
        if (auto e = entries.lock()) Remember(*e, address, ok, askedAt, validSeconds);
    };
}

namespace Utils {

bool SaveData(World& world, const std::string& pDataToSave, const std::string& pPath)
{
    std::string error;
    if (world.Sub<Files>().WriteText(pPath, pDataToSave, error)) return true;
    Log::Warning("[CrossPromo] " + error);
    return false;
}

std::string LoadData(World& world, const std::string& pPath)
{
    std::string text, error;
    // The error is dropped, so a caller cannot tell a missing file from an empty one; BuildAndPlay
    // treats both as no catalogue.
    world.Sub<Files>().ReadText(pPath, text, error);
    return text;
}

// The action is taken by value so that it lives in the coroutine across the wait; a reference
// could dangle by then.
Routine DelayAction(std::function<void()> action, float delay)
{
    co_await Wait(delay);
    if (action) action();
}

void DownloadVideo(World& world, const std::string& pVideoUrl, const std::string& pPath, std::function<void(bool)> done,
                   size_t maxBytes)
{
    Files& files = world.Sub<Files>();
    if (!files.available()) {
        Log::Info("[CrossPromo] no persistent folder: the video is not cached");
        // On these early exits done runs inside this call, before DownloadVideo returns, rather
        // than from the web callback.
        if (done) done(false);
        return;
    }
    DownloadMemory& memory = world.Sub<DownloadMemory>();
    const double now = world.time.realtimeSinceStartup;
    if (!memory.Due(pVideoUrl, now)) {
        Log::Info("[CrossPromo] the video " + LoggableAddress(pVideoUrl) + " failed lately; asked again in " +
                  std::to_string(int(memory.DueAt(pVideoUrl) - now + 0.5)) + " s");
        if (done) done(false);
        return;
    }
    std::string finalPath = files.PathOf(pPath);
    WebRequest request;
    request.url = pVideoUrl;
    request.timeoutMs = 60000;
    request.maxResponseBytes = maxBytes;
    // The world may be gone when the answer comes: the callback holds only what it owns.
    DownloadMemory::Note note = memory.NoteFor(pVideoUrl, now, DownloadMemory::kCatalogValiditySeconds);
    world.Sub<WebRequests>().Send(std::move(request), [finalPath, url = pVideoUrl, done, note](const WebResponse& r) {
        auto finish = [&](bool ok) {
            // A cancelled request says nothing about the address, so it does not start a wait.
            // Other failures do, including a file that cannot be written.
            if (!r.cancelled) note(ok);
            if (done) done(ok);
        };
        if (r.cancelled) return finish(false);
        if (!r.ok()) {
            std::string why = r.error.empty() ? "status " + std::to_string(r.status) : r.error;
            Log::Warning("[CrossPromo] video download failed: " + LoggableAddress(url) + ": " + why + " (" + DescribeBody(r) + ")");
            return finish(false);
        }
        std::string temp = FileIO::TempPathFor(finalPath), error;
        if (!FileIO::WriteAtomic(temp, r.text, error)) {
            Log::Warning("[CrossPromo] " + error);
            return finish(false);
        }
        VideoDecoder check;
        double at = 0;
        // Decoding one frame is the test for a playable video. The decoder is closed before the
        // file is moved or removed, as some platforms refuse either on an open file.
        bool decodes = check.Open(temp, error) && check.Next(at, error) == 1;
        check.Close();
        if (!decodes) {
            Log::Warning("[CrossPromo] the downloaded video " + LoggableAddress(url) + " does not play (" + error + "); not cached");
            FileIO::Remove(temp);
            return finish(false);
        }
        if (!FileIO::Move(temp, finalPath, error)) {
            Log::Warning("[CrossPromo] " + error);
            FileIO::Remove(temp);
            return finish(false);
        }
        finish(true);
    });
}

} // namespace Utils
} // namespace gh::game::Fernquill
