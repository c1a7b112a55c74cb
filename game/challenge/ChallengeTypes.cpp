// The reflected types of game/challenge/, added to the type registry at start-up. A type left out
// here is unknown to content; the registration test names it.
#include "engine/reflect/TypeRegistry.h"

namespace gh {

namespace game {
GH_DECLARE_TYPE(BasketChallengeLevel)
GH_DECLARE_TYPE(BasketChallengeScene)
GH_DECLARE_TYPE(BasketHoop)
GH_DECLARE_TYPE(ButtonChallengeMode)
GH_DECLARE_TYPE(ChallengeCountdown)
GH_DECLARE_TYPE(NetRenderer)
} // namespace game

void RegisterChallengeTypes()
{
    game::RegisterBasketChallengeLevelType();
    game::RegisterBasketChallengeSceneType();
    game::RegisterBasketHoopType();
    game::RegisterButtonChallengeModeType();
    game::RegisterChallengeCountdownType();
    game::RegisterNetRendererType();
}

} // namespace gh
