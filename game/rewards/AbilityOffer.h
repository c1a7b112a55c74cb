// The gravity gun's two abilities (charge force and charge speed): the win screen's bar toward the
// level that offers them, the full-screen offer that unlocks both for a rewarded video, the start
// screen's panel that unlocks them later or upgrades each for coins or a video, and one upgrade button.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/rewards/RewardedVideo.h"
#include <cstdint>

namespace gh {
class ShapeRectangle;
class TextRenderer;
} // namespace gh

namespace gh::game {

class SimpleButton;

class UpgradeAbilityButton : public Component {
public:
    Ref<TextRenderer> levelText;
    Ref<TextRenderer> priceText;
    Ref<GameObject> priceButton;
    Ref<GameObject> rvButton;
    Ref<GameObject> maxButton;
    Ref<GameObject> priceArrow;
    int32_t currentPrice = 50;
    int32_t lvl = 0;

    void Update() override;
    void OnPress();
    void UpdateState(int32_t level);
};

class AbilityUI : public Component {
public:
    Ref<UpgradeAbilityButton> upgradeForceBtn;
    Ref<UpgradeAbilityButton> upgradeSpeedBtn;
    Ref<SimpleButton> unlockAbilityBtn;
    bool isUpgradeSpeedRV = false, isUpgradeForceRV = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void updateButtons();
    void buyAbility();
    void UpgradeForce();
    void UpgradeSpeed();
    void getAbility();

private:
    void ShowVideo(const char* placement);
    RewardedVideo video_{{"UpgradeCharge", "UpgradeSpeed", "UnlockAbilityHome"}};
};

class AbilityProgressUI : public Component {
public:
    Ref<TextRenderer> percentText;
    Ref<ShapeRectangle> progressRect;

    void Start() override;
    void Show(float value);
};

class AbilityUnlockRVTakeOver : public Component {
public:
    bool isCancelled = false;
    Ref<GameObject> AbilityUnlockedPrefab;
    EventList<> OnNoThanks;

    static constexpr const char* kPlacement = "UnlockAbilityProgression";

    void Start() override;
    void OnDestroy() override;
    void noThanks();
    void claim();
    void getAbility();

private:
    RewardedVideo video_{{kPlacement}};
    bool granted_ = false;
};

} // namespace gh::game
