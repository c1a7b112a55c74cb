#include "game/play/LevelGroup.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/play/Level.h"

namespace gh::game {

GH_REFLECT(LevelGroup) { t.Field("levels", &LevelGroup::levels); }

} // namespace gh::game
