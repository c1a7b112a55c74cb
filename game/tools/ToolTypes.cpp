// The reflected types of game/tools/, added to the type registry at start-up. A type left out
// here is unknown to content; the registration test names it.
#include "engine/reflect/TypeRegistry.h"

namespace gh {

namespace game {
GH_DECLARE_TYPE(BaseShotDirector)
GH_DECLARE_TYPE(ChallengeShotDirector)
GH_DECLARE_TYPE(InputReplay)
GH_DECLARE_TYPE(LevelTestCases)
GH_DECLARE_TYPE(RewardShots)
GH_DECLARE_TYPE(ShotDirector)
} // namespace game

void RegisterToolTypes()
{
    game::RegisterBaseShotDirectorType();
    game::RegisterChallengeShotDirectorType();
    game::RegisterInputReplayType();
    game::RegisterLevelTestCasesType();
    game::RegisterRewardShotsType();
    game::RegisterShotDirectorType();
}

} // namespace gh
