// The reflected types of game/tools/, added to the type registry at start-up. A type left out
// here is unknown to content; the registration test names it.
#include "engine/reflect/TypeRegistry.h"

namespace gh {

namespace game {
GH_DECLARE_TYPE(BaseShotDirector)
GH_DECLARE_TYPE(BuildDate)
GH_DECLARE_TYPE(ChallengeShotDirector)
GH_DECLARE_TYPE(DebugInfo)
GH_DECLARE_TYPE(DebugMenu)
GH_DECLARE_TYPE(FpsCounter)
GH_DECLARE_TYPE(InputReplay)
GH_DECLARE_TYPE(LevelDebugButton)
GH_DECLARE_TYPE(LevelScreenShotGenerator)
GH_DECLARE_TYPE(LevelTestCases)
GH_DECLARE_TYPE(LocalizationScreenShotGenerator)
GH_DECLARE_TYPE(RewardShots)
GH_DECLARE_TYPE(ScreenShot)
GH_DECLARE_TYPE(SecretDebugButton)
GH_DECLARE_TYPE(SimpleRecorder)
GH_DECLARE_TYPE(SkinsDebugButton)
} // namespace game

void RegisterToolTypes()
{
    game::RegisterBaseShotDirectorType();
    game::RegisterBuildDateType();
    game::RegisterChallengeShotDirectorType();
    game::RegisterDebugInfoType();
    game::RegisterDebugMenuType();
    game::RegisterFpsCounterType();
    game::RegisterInputReplayType();
    game::RegisterLevelDebugButtonType();
    game::RegisterLevelScreenShotGeneratorType();
    game::RegisterLevelTestCasesType();
    game::RegisterLocalizationScreenShotGeneratorType();
    game::RegisterRewardShotsType();
    game::RegisterScreenShotType();
    game::RegisterSecretDebugButtonType();
    game::RegisterSimpleRecorderType();
    game::RegisterSkinsDebugButtonType();
}

} // namespace gh
