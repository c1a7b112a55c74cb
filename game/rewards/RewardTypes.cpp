// The reflected types of game/rewards/, added to the type registry at start-up. A type left out
// here is unknown to content; the registration test names it.
#include "engine/reflect/TypeRegistry.h"

namespace gh {

namespace game {
// Puts the reward types into the type registry so that content can refer to them. The declarations
// at the top name the types, and RegisterRewardTypes calls one Register...Type function for each
// of them, in the same alphabetical order. The two lists have to stay in step: a type that is
// declared but has no call below compiles and stays unregistered. Each function is called once per
// run of RegisterRewardTypes, which keeps no state and has no guard against being run a second
// time.
GH_DECLARE_TYPE(AbilityProgressUI)
GH_DECLARE_TYPE(AbilityUI)
GH_DECLARE_TYPE(AbilityUnlockRVTakeOver)
GH_DECLARE_TYPE(ChestButton)
GH_DECLARE_TYPE(ChestScreen)
GH_DECLARE_TYPE(CoinUI)
GH_DECLARE_TYPE(HandSkin)
GH_DECLARE_TYPE(HandSkinsShopButton)
GH_DECLARE_TYPE(KeysUI)
GH_DECLARE_TYPE(PlayerItemsUI)
GH_DECLARE_TYPE(SettingsMenu)
GH_DECLARE_TYPE(ShopScene)
GH_DECLARE_TYPE(SkinsAfterRewardedUI)
GH_DECLARE_TYPE(SmallBombButtonUI)
GH_DECLARE_TYPE(TimerUI)
GH_DECLARE_TYPE(UIWelcomeGift)
GH_DECLARE_TYPE(UnlockHandProgressRV)
GH_DECLARE_TYPE(UnlockProgressUI)
GH_DECLARE_TYPE(UnlockScreen)
GH_DECLARE_TYPE(UpgradeAbilityButton)
} // namespace game

void RegisterRewardTypes()
{
    game::RegisterAbilityProgressUIType();
    game::RegisterAbilityUIType();
    game::RegisterAbilityUnlockRVTakeOverType();
    game::RegisterChestButtonType();
    game::RegisterChestScreenType();
    game::RegisterCoinUIType();
    game::RegisterHandSkinType();
    game::RegisterHandSkinsShopButtonType();
    game::RegisterKeysUIType();
    game::RegisterPlayerItemsUIType();
    game::RegisterSettingsMenuType();
    game::RegisterShopSceneType();
    game::RegisterSkinsAfterRewardedUIType();
    game::RegisterSmallBombButtonUIType();
    game::RegisterTimerUIType();
    game::RegisterUIWelcomeGiftType();
    game::RegisterUnlockHandProgressRVType();
    game::RegisterUnlockProgressUIType();
    game::RegisterUnlockScreenType();
    game::RegisterUpgradeAbilityButtonType();
}

} // namespace gh
