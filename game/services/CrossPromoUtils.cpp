#include "game/services/CrossPromoUtils.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/VideoPlayer.h"
#include "engine/platform/WebRequests.h"
#include "game/core/BuildOrder.h"

namespace gh::game::Fernquill {

std::string Shorten(const std::string& text, size_t limit)
{
    std::string out = text.size() > limit ? text.substr(0, limit) + "..." : text;
    for (char& c : out)
        if (c == '\n' || c == '\r' || (unsigned char)c < ' ') c = ' ';
    return out;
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
    world.Sub<Files>().ReadText(pPath, text, error);
    return text;
}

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
        if (done) done(false);
        return;
    }
    std::string finalPath = files.PathOf(pPath);
    WebRequest request;
    request.url = pVideoUrl;
    request.timeoutMs = 60000;
    request.maxResponseBytes = maxBytes;
    // The world may be gone when the answer comes: the callback holds only what it owns.
    world.Sub<WebRequests>().Send(std::move(request), [finalPath, url = pVideoUrl, done](const WebResponse& r) {
        auto finish = [&](bool ok) {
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

void LoadScene(World& world, int sceneId)
{
    std::string name = world.Sub<BuildOrder>().SceneAt(sceneId);
    if (!name.empty()) world.LoadScene(name);
}

} // namespace Utils
} // namespace gh::game::Fernquill
