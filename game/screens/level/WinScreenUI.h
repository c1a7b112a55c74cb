// The win screen: the coins the level paid with a burst of flying coins, the offer to double them with
// a rewarded video (paid once, for its own placement only), the skin unlock widgets, the hand-over to
// the ability offer on the level that reaches it, and the way on to the next level.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/rewards/RewardedVideo.h"

namespace gh::game {

class UnlockHandProgressRV;
class AbilityUnlockRVTakeOver;
class AbilityProgressUI;
class ScreenAnchor;

class WinScreenUI : public Component {
public:
    Ref<GameObject> CoinSpawnerSmall;
    Ref<GameObject> doubleCoinsButton;
    Ref<GameObject> coinUI;
    Ref<GameObject> AfterRewardedFX;
    Ref<GameObject> buttonsContainer;
    Ref<UnlockHandProgressRV> unlockHands;
    Ref<AbilityUnlockRVTakeOver> unlockAbility;
    Ref<AbilityProgressUI> abilityProgress;
    Ref<ScreenAnchor> winTextAnchor;
    static constexpr const char* kPlacement = "DoubleCoins";
    RewardedVideo doubleVideo{{kPlacement}};

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void DoubleCoins();
    void nextLevel();
    void showUnlockAbilityRV();
    void ResetAfterTakeOver();
    void giveReward();

private:
    void HideOffer();
    bool leaving_ = false;
    bool paid_ = false;
};

} // namespace gh::game
