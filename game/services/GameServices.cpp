#include "game/services/GameServices.h"
#include "engine/core/World.h"

namespace gh::game {

GameServices::GameServices(World& world)
    : advertising_(std::make_unique<NoAdvertising>()),
      analytics_(std::make_unique<LocalAnalytics>(world.options().dataDir)),
      analyticsSecond_(std::make_unique<LocalAnalyticsSecond>(world.options().dataDir)),
      remoteConfig_(std::make_unique<NoRemoteConfigService>())
{
}

} // namespace gh::game
