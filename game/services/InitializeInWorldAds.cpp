/*
 * Hands the in-world advert service its camera and then starts it from its stored settings, with a
 * viewer whose age segment and gender are both "unknown".
 */
#include "game/services/InitializeInWorldAds.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/services/GameServices.h"

namespace gh::game {

GH_REFLECT(InitializeInWorldAds) { t.Field("GameCamera", &InitializeInWorldAds::GameCamera); }

void InitializeInWorldAds::Start()
{
    Camera* camera = GameCamera ? GameCamera.get() : Camera::main(world());
    IInWorldAds& units = world().Sub<GameServices>().inWorldAds();
    units.SetCamera(camera);
    units.InitFromStoredSettings(InWorldAdsUser{});
}

} // namespace gh::game
