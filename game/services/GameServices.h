// The outside services of the game (adverts, both analytics, remote configuration), one set per world.
// Each starts as its local implementation; a provider or a test may replace one before the game core
// starts using it.
#pragma once
#include "engine/core/Subsystem.h"
#include "game/services/Advertising.h"
#include "game/services/Analytics.h"
#include "game/services/RemoteConfig.h"
#include <memory>

namespace gh {
class World;
}

namespace gh::game {

class GameServices : public Subsystem {
public:
    explicit GameServices(World& world);

    IAdvertising& advertising() { return *advertising_; }
    IAnalytics& analytics() { return *analytics_; }
    IAnalyticsSecond& analyticsSecond() { return *analyticsSecond_; }
    IRemoteConfigService& remoteConfig() { return *remoteConfig_; }

    void SetAdvertising(std::unique_ptr<IAdvertising> s) { advertising_ = std::move(s); }
    void SetAnalytics(std::unique_ptr<IAnalytics> s) { analytics_ = std::move(s); }
    void SetAnalyticsSecond(std::unique_ptr<IAnalyticsSecond> s) { analyticsSecond_ = std::move(s); }
    void SetRemoteConfig(std::unique_ptr<IRemoteConfigService> s) { remoteConfig_ = std::move(s); }

private:
    std::unique_ptr<IAdvertising> advertising_;
    std::unique_ptr<IAnalytics> analytics_;
    std::unique_ptr<IAnalyticsSecond> analyticsSecond_;
    std::unique_ptr<IRemoteConfigService> remoteConfig_;
};

} // namespace gh::game
