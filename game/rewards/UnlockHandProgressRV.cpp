#include "game/rewards/UnlockHandProgressRV.h"
#include "engine/reflect/TypeRegistry.h"

namespace gh::game {

GH_REFLECT(UnlockHandProgressRV) { t.Field("isClaiming", &UnlockHandProgressRV::isClaiming); }

} // namespace gh::game
