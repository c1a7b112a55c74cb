// The reflected types of game/ui/, added to the type registry at start-up. A type left out
// here is unknown to content; the registration test names it.
#include "engine/reflect/TypeRegistry.h"

namespace gh {

namespace game {
GH_DECLARE_TYPE(BackKeyButton)
GH_DECLARE_TYPE(BackgroundGradientPoly)
GH_DECLARE_TYPE(BackgroundGradientQuad)
GH_DECLARE_TYPE(ButtonLook)
GH_DECLARE_TYPE(ForceAspectRatio)
GH_DECLARE_TYPE(Localize)
GH_DECLARE_TYPE(MultiButtonsMenu)
GH_DECLARE_TYPE(NoScaleOrthographic)
GH_DECLARE_TYPE(NoScalePerspective)
GH_DECLARE_TYPE(OverlayCard)
GH_DECLARE_TYPE(Quit)
GH_DECLARE_TYPE(SceneSky)
GH_DECLARE_TYPE(ScreenAnchor)
GH_DECLARE_TYPE(SimpleButton)
GH_DECLARE_TYPE(TallScreenFit)
GH_DECLARE_TYPE(UiCameraFit)
GH_DECLARE_TYPE(UiTestScreen)
} // namespace game

void RegisterUiTypes()
{
    game::RegisterBackKeyButtonType();
    game::RegisterBackgroundGradientPolyType();
    game::RegisterBackgroundGradientQuadType();
    game::RegisterButtonLookType();
    game::RegisterForceAspectRatioType();
    game::RegisterLocalizeType();
    game::RegisterMultiButtonsMenuType();
    game::RegisterNoScaleOrthographicType();
    game::RegisterNoScalePerspectiveType();
    game::RegisterOverlayCardType();
    game::RegisterQuitType();
    game::RegisterSceneSkyType();
    game::RegisterScreenAnchorType();
    game::RegisterSimpleButtonType();
    game::RegisterTallScreenFitType();
    game::RegisterUiCameraFitType();
    game::RegisterUiTestScreenType();
}

} // namespace gh
