// The local stand-in for the maker's cross-promotion host: a loopback server that answers the catalogue
// address with the sample catalogue (content/crosspromo/crosspromo.json), the video folder with clips
// made by our own code, and the tracking addresses with "ok". It runs when the setting
// "crossPromoLocalServer" is on; the catalogue and video addresses then point at it unless set.
#pragma once
#include "engine/core/Subsystem.h"
#include <atomic>
#include <memory>
#include <string>

namespace gh {
class World;
class LoopbackHttpServer;
}

namespace gh::game {

class LocalCrossPromoServer : public Subsystem {
public:
    explicit LocalCrossPromoServer(World& world);
    ~LocalCrossPromoServer() override;

    bool running() const;
    std::string catalogAddress() const;
    std::string videoAddress() const;
    int trackingRequests() const { return tracked_->load(); }

private:
    std::string clipFolder_;
    std::string catalog_;
    std::shared_ptr<std::atomic<int>> tracked_ = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<LoopbackHttpServer> server_;
};

// The addresses the panel uses: the settings, or the local server's when it runs and they are unset.
struct CrossPromoAddresses {
    std::string catalog, videos;
};
CrossPromoAddresses CrossPromoAddressesFor(World& world);

} // namespace gh::game
