// The outside services of the game (adverts, both analytics, remote configuration), one set per world.
// Each starts as its local implementation, configured from the settings; a test may replace one before
// the game core starts using it.
#pragma once
#include "engine/core/Subsystem.h"
#include "game/services/Advertising.h"
#include "game/services/Analytics.h"
#include "game/services/InWorldAds.h"
#include "game/services/RemoteConfig.h"
#include <memory>

namespace gh {
class World;
}

namespace gh::game {

class AnalyticsLog;
class RemoteValueSource;
class LocalRemoteConfigService;
class LocalAdvertising;
class LocalInWorldAds;

class GameServices : public Subsystem {
public:
    explicit GameServices(World& world);
    ~GameServices() override;

    IAdvertising& advertising() { return *advertising_; }
    IAnalytics& analytics() { return *analytics_; }
    IAnalyticsSecond& analyticsSecond() { return *analyticsSecond_; }
    IRemoteConfigService& remoteConfig() { return *remoteConfig_; }
    AnalyticsLog& analyticsLog() { return *log_; }
    IInWorldAds& inWorldAds() { return *inWorldAds_; }

    void SetAdvertising(std::unique_ptr<IAdvertising> s);
    void SetAnalytics(std::unique_ptr<IAnalytics> s);
    void SetAnalyticsSecond(std::unique_ptr<IAnalyticsSecond> s) { analyticsSecond_ = std::move(s); }
    void SetRemoteConfig(std::unique_ptr<IRemoteConfigService> s);
    void SetInWorldAds(std::unique_ptr<IInWorldAds> s);

    // Delivers what the local services have received; runs before any component's Update.
    void BeginFrame(World& world) override;

private:
    std::unique_ptr<AnalyticsLog> log_;
    std::unique_ptr<RemoteValueSource> remoteValues_;
    std::unique_ptr<IAdvertising> advertising_;
    std::unique_ptr<IAnalytics> analytics_;
    std::unique_ptr<IAnalyticsSecond> analyticsSecond_;
    std::unique_ptr<IRemoteConfigService> remoteConfig_;
    std::unique_ptr<IInWorldAds> inWorldAds_;
    LocalAnalytics* localAnalytics_ = nullptr;
    LocalRemoteConfigService* localRemoteConfig_ = nullptr;
    LocalAdvertising* localAdvertising_ = nullptr;
    LocalInWorldAds* localInWorldAds_ = nullptr;
};

} // namespace gh::game
