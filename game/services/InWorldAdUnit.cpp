/*
 * Ties a surface's registration to its enabled state: enabling adds it to the world's in-world
 * advert service, disabling takes it out again.
 */
#include "game/services/InWorldAdUnit.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/services/GameServices.h"

namespace gh::game {

GH_REFLECT(InWorldAdUnit) { t.Field("viewSeconds", &InWorldAdUnit::viewSeconds); }

void InWorldAdUnit::OnEnable() { world().Sub<GameServices>().inWorldAds().Register(*this); }
void InWorldAdUnit::OnDisable() { world().Sub<GameServices>().inWorldAds().Unregister(*this); }

} // namespace gh::game
