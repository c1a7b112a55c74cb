// The reflected types of game/core/, added to the type registry at start-up. A type left out
// here is unknown to content; the registration test names it.
#include "engine/reflect/TypeRegistry.h"

namespace gh {

namespace game {
GH_DECLARE_TYPE(AttributionSDK)
GH_DECLARE_TYPE(BuildOrderRecord)
GH_DECLARE_TYPE(CrashReporterInit)
GH_DECLARE_TYPE(CrashReporterTester)
GH_DECLARE_TYPE(GameManager)
GH_DECLARE_TYPE(Level)
GH_DECLARE_TYPE(LevelGroup)
GH_DECLARE_TYPE(LevelTheme)
GH_DECLARE_TYPE(Loader)
GH_DECLARE_TYPE(LoadingBar)
GH_DECLARE_TYPE(MenuSceneEntry)
GH_DECLARE_TYPE(MusicLoop)
GH_DECLARE_TYPE(PlayerItem)
GH_DECLARE_TYPE(Preloader)
GH_DECLARE_TYPE(SceneTitle)
GH_DECLARE_TYPE(ScreenRectButton)
GH_DECLARE_TYPE(SocialSDK)
GH_DECLARE_TYPE(StartupSpinner)
GH_DECLARE_TYPE(StartupText)
} // namespace game

void RegisterCoreTypes()
{
    game::RegisterAttributionSDKType();
    game::RegisterBuildOrderRecordType();
    game::RegisterCrashReporterInitType();
    game::RegisterCrashReporterTesterType();
    game::RegisterGameManagerType();
    game::RegisterLevelType();
    game::RegisterLevelGroupType();
    game::RegisterLevelThemeType();
    game::RegisterLoaderType();
    game::RegisterLoadingBarType();
    game::RegisterMenuSceneEntryType();
    game::RegisterMusicLoopType();
    game::RegisterPlayerItemType();
    game::RegisterPreloaderType();
    game::RegisterSceneTitleType();
    game::RegisterScreenRectButtonType();
    game::RegisterSocialSDKType();
    game::RegisterStartupSpinnerType();
    game::RegisterStartupTextType();
}

} // namespace gh
