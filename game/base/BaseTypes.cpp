// The reflected types of game/base/, added to the type registry at start-up. A type left out
// here is unknown to content; the registration test names it.
#include "engine/reflect/TypeRegistry.h"

namespace gh {

namespace game {
GH_DECLARE_TYPE(BaseCameraFit)
GH_DECLARE_TYPE(BaseUpgradeCameraBehavior)
GH_DECLARE_TYPE(BaseUpgradeManager)
GH_DECLARE_TYPE(CurveKey)
GH_DECLARE_TYPE(EaseCurve)
GH_DECLARE_TYPE(UpgradableBuilding)
GH_DECLARE_TYPE(UpgradeBuildingButton)
GH_DECLARE_TYPE(UpgradeProgressBar)
} // namespace game

void RegisterBaseTypes()
{
    game::RegisterBaseCameraFitType();
    game::RegisterBaseUpgradeCameraBehaviorType();
    game::RegisterBaseUpgradeManagerType();
    game::RegisterCurveKeyType();
    game::RegisterEaseCurveType();
    game::RegisterUpgradableBuildingType();
    game::RegisterUpgradeBuildingButtonType();
    game::RegisterUpgradeProgressBarType();
}

} // namespace gh
