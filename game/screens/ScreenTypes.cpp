// The reflected types of game/screens/, added to the type registry at start-up. A type left out
// here is unknown to content; the registration test names it.
#include "engine/reflect/TypeRegistry.h"

namespace gh {

namespace game {
GH_DECLARE_TYPE(FadeTransition)
GH_DECLARE_TYPE(GameCoreCall)
GH_DECLARE_TYPE(LevelProgressUI)
GH_DECLARE_TYPE(LevelSceneCall)
GH_DECLARE_TYPE(MainScene)
GH_DECLARE_TYPE(MainUI)
GH_DECLARE_TYPE(QuitQuestion)
GH_DECLARE_TYPE(StartScreen)
GH_DECLARE_TYPE(StateActivator)
GH_DECLARE_TYPE(Transition)
GH_DECLARE_TYPE(WinCoinsEffect)
GH_DECLARE_TYPE(WinFX)
GH_DECLARE_TYPE(WinScreenUI)
} // namespace game

void RegisterScreenTypes()
{
    game::RegisterFadeTransitionType();
    game::RegisterGameCoreCallType();
    game::RegisterLevelProgressUIType();
    game::RegisterLevelSceneCallType();
    game::RegisterMainSceneType();
    game::RegisterMainUIType();
    game::RegisterQuitQuestionType();
    game::RegisterStartScreenType();
    game::RegisterStateActivatorType();
    game::RegisterTransitionType();
    game::RegisterWinCoinsEffectType();
    game::RegisterWinFXType();
    game::RegisterWinScreenUIType();
}

} // namespace gh
