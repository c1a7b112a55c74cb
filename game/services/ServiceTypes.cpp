// The reflected types of game/services/, added to the type registry at start-up. A type left out
// here is unknown to content; the registration test names it.
#include "engine/reflect/TypeRegistry.h"

namespace gh {

namespace game {
GH_DECLARE_TYPE(AdvertBanner)
GH_DECLARE_TYPE(AdvertCard)
GH_DECLARE_TYPE(AdvertPromotion)
GH_DECLARE_TYPE(ConsentCard)
GH_DECLARE_TYPE(InGameAd)
GH_DECLARE_TYPE(InGameMenuAd)
GH_DECLARE_TYPE(InWorldAdUnit)
GH_DECLARE_TYPE(InitializeInWorldAds)
} // namespace game
namespace game::Fernquill {
GH_DECLARE_TYPE(CrossPromo)
GH_DECLARE_TYPE(CrossPromoButton)
GH_DECLARE_TYPE(JsonUpdator)
} // namespace game::Fernquill
void RegisterPlatformPromptTypes();

void RegisterServiceTypes()
{
    game::RegisterAdvertBannerType();
    game::RegisterAdvertPromotionType();
    game::RegisterAdvertCardType();
    game::RegisterConsentCardType();
    game::RegisterInGameAdType();
    game::RegisterInGameMenuAdType();
    game::RegisterInWorldAdUnitType();
    game::RegisterInitializeInWorldAdsType();
    game::Fernquill::RegisterCrossPromoType();
    game::Fernquill::RegisterCrossPromoButtonType();
    game::Fernquill::RegisterJsonUpdatorType();
    RegisterPlatformPromptTypes();
}

} // namespace gh
