/*
 * Raises an item's level, reports the new level to analytics and stores it in the player
 * preferences.
 */
#include "game/play/PlayerItem.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/services/GameServices.h"

namespace gh::game {

GH_REFLECT(PlayerItem)
{
    t.Field("id", &PlayerItem::id);
    t.Field("level", &PlayerItem::level);
    t.Field("startPrice", &PlayerItem::startPrice);
    t.Method("Upgrade", &PlayerItem::Upgrade);
}

void PlayerItem::Upgrade()
{
    // Raised first, so that going from 0 to 1 reports Level1 and saves 1.
    level += 1;
    world().Sub<GameServices>().analytics().DesignEvent("UI:PowerUp1:Level" + std::to_string(level));
    Save();
}

void PlayerItem::Save() { world().Sub<PlayerPrefs>().SetInt(id, level); }

} // namespace gh::game
