/*
 * Registers the group's level list with reflection under "levels".
 */
#include "game/core/LevelGroup.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/Level.h"

namespace gh::game {

GH_REFLECT(LevelGroup) { t.Field("levels", &LevelGroup::levels); }

} // namespace gh::game
