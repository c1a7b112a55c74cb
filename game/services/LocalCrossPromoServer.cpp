/*
 * Serves a catalogue, video clips and tracking replies over loopback HTTP, and decides which
 * addresses the game uses. The constructor reads the catalogue, prepares the state shared with the
 * request handler, starts the server and then fills in the base address. The handler holds copies
 * and shared pointers instead of the object itself. server_ stays null when the catalogue cannot
 * be read or the port cannot be opened, and running() and both address getters follow from that.
 */
#include "game/services/LocalCrossPromoServer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/LoopbackHttpServer.h"
#include "engine/platform/Settings.h"
#include "game/art/PromoClips.h"
#include "game/services/CrossPromoCatalog.h"
#include <mutex>

namespace gh::game {
namespace {
constexpr const char* kCatalogPath = "/crosspromo/crosspromo.json";
constexpr const char* kVideoFolder = "/crosspromo/mp4/";

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not expanded again. The pattern must not be empty: it would match at every position and the
    // loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
    return text;
}
} // namespace

LocalCrossPromoServer::LocalCrossPromoServer(World& world)
{
    std::string error;
    if (!FileIO::Read(world.contentDir() + "/crosspromo/crosspromo.json", catalog_, error)) {
        Log::Warning("[CrossPromo] local server: " + error);
        return;
    }
    // Apart from the panel's own clips: the two never write the same file at once.
    clipFolder_ = FileIO::Join(PromoClips::FolderFor(world), "served");
    int port = world.Sub<Settings>().GetInt("crossPromoLocalPort", 0);
    if (port < 0 || port > 65535) {
        Log::Warning("setting crossPromoLocalPort: " + std::to_string(port) + " is not a port; a free one is used");
        port = 0;
    }
    std::string folder = clipFolder_;
    auto tracked = tracked_;
    // The catalogue names its own addresses once the port is known, so it is filled in per answer.
    auto catalog = std::make_shared<std::string>();
    // Requests are answered side by side (a stream and the download of the same clip): one clip is
    // made at a time, or two would write the same file.
    auto making = std::make_shared<std::mutex>();
    server_ = std::make_unique<LoopbackHttpServer>(
        [folder, tracked, catalog, making](const LoopbackHttpServer::Request& r) {
            if (r.method != "GET") return LoopbackHttpServer::Reply{405, "GET only"};
            if (r.path == kCatalogPath) return LoopbackHttpServer::Reply{200, *catalog, 0, -1, "application/json"};
            if (r.path.rfind(kVideoFolder, 0) == 0) {
                std::string file = r.path.substr(std::string(kVideoFolder).size());
                // A request for "/crosspromo/mp4/abc.mp4" gives the file "abc.mp4" and the name
                // "abc". Another ending, or a bare ".mp4" with nothing before it, leaves the name
                // empty for the check below.
                std::string name = file.size() > 4 && file.compare(file.size() - 4, 4, ".mp4") == 0 ? file.substr(0, file.size() - 4) : "";
                std::string error, bytes;
                // The name comes straight from the request path, so it must pass both checks
                // before it is used to make or read a file.
                if (!Fernquill::IsSafeGameName(name) || !PromoClips::Exists(name)) return LoopbackHttpServer::Reply{404, "no such video"};
                // Held through the read as well as the making, so a clip cannot be rewritten by
                // another request while its bytes are being loaded.
                std::lock_guard<std::mutex> one(*making);
                std::string path = PromoClips::Ensure(name, folder, error);
                if (path.empty() || !FileIO::Read(path, bytes, error)) return LoopbackHttpServer::Reply{500, "cannot make the video"};
                return LoopbackHttpServer::Reply{200, bytes, 0, -1, "video/mp4"};
            }
            // Any GET below this prefix counts, whatever follows it. The counter is atomic because
            // answers can run at the same time and trackingRequests() reads it from outside the
            // handler.
            if (r.path.rfind("/crosspromo/track/", 0) == 0) {
                ++*tracked;
                return LoopbackHttpServer::Reply{200, "ok"};
            }
            return LoopbackHttpServer::Reply{404, "not found"};
        },
        port);
    if (!server_->ok()) {
        Log::Warning("[CrossPromo] local server: cannot listen on 127.0.0.1:" + std::to_string(port));
        // Dropping the server makes running() false and both addresses empty, so
        // CrossPromoAddressesFor falls back to the settings alone.
        server_.reset();
        return;
    }
    *catalog = Replace(catalog_, "{BASE}", server_->url(""));
    catalog_ = *catalog;
    Log::Info("[CrossPromo] local server at " + server_->url("/crosspromo/"));
}

LocalCrossPromoServer::~LocalCrossPromoServer() = default;

bool LocalCrossPromoServer::running() const { return server_ != nullptr; }
// Empty when the server is not running, which has the same meaning as an unset address in the
// settings.
std::string LocalCrossPromoServer::catalogAddress() const { return server_ ? server_->url(kCatalogPath) : ""; }
std::string LocalCrossPromoServer::videoAddress() const { return server_ ? server_->url(kVideoFolder) : ""; }

CrossPromoAddresses CrossPromoAddressesFor(World& world)
{
    Settings& settings = world.Sub<Settings>();
    CrossPromoAddresses a{settings.GetString("crossPromoCatalogAddress"), settings.GetString("crossPromoVideoAddress")};
    if (!settings.GetBool("crossPromoLocalServer", false)) return a;
    LocalCrossPromoServer& local = world.Sub<LocalCrossPromoServer>();
    if (!local.running()) return a;
    // Each address is filled in on its own, so a catalogue address from the settings can be
    // combined with the local video folder, and the other way round. A set address is never
    // replaced.
    if (a.catalog.empty()) a.catalog = local.catalogAddress();
    if (a.videos.empty()) a.videos = local.videoAddress();
    return a;
}

} // namespace gh::game
