// A building of the base: a stack of level models of which one shows, a price per upgrade and a
// world-space button floating over the current model. Pressing the button only raises the building's
// upgrade request; the base's controller decides how it is paid and then calls `Upgrade`.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/reflect/Codecs.h"
#include <cstdint>
#include <vector>

namespace gh {
class FeedbackPlayer;
class ParticleSystem;
class ShapeRectangle;
class TextRenderer;
} // namespace gh

namespace gh::game {

enum class UpgradeBuildingButtonState : int32_t {
    FIRST_BUILD_TUTORIAL = 0, // free first build
    BUILD_COINS = 1,
    BUILD_RV = 2,
    BUILD_UPGRADE_COINS = 3,
    BUILD_UPGRADE_RV = 4,
};

// A bar whose rectangle grows from empty to `maxSize` wide.
class UpgradeProgressBar : public Component {
public:
    Ref<ShapeRectangle> progressBar;
    float maxSize = 1.78f;
    void UpdateProgress(float progress);
};

// The face, level, price and progress of a building's button; it follows its anchor on the model and
// turns its price red while the player cannot pay it.
class UpgradeBuildingButton : public Component {
public:
    EventList<> OnClickEvent;
    Ref<GameObject> anchor;
    std::vector<Ref<GameObject>> StatesGameObjects;
    std::vector<Ref<TextRenderer>> priceTexts;
    std::vector<Ref<TextRenderer>> levelTexts;
    std::vector<Ref<UpgradeProgressBar>> progressBars;

    UpgradeBuildingButtonState State() const { return state_; }
    void SetState(UpgradeBuildingButtonState s);
    int32_t Level() const { return level_; }
    void SetLevel(int32_t level);
    int32_t Price() const { return price_; }
    void SetPrice(int32_t price);
    int32_t MaxLevel = 1;

    void OnClick();
    void Update() override;

private:
    UpgradeBuildingButtonState state_ = UpgradeBuildingButtonState::FIRST_BUILD_TUTORIAL;
    int32_t level_ = 1;
    int32_t price_ = 1;
};

class UpgradableBuilding : public Component {
public:
    std::vector<Ref<GameObject>> buildingLevels; // entry i is the model of level i + 1
    std::vector<int32_t> priceToUpgrade;         // entry i pays for level i + 1 -> i + 2
    Ref<UpgradeBuildingButton> upgradeButton;
    Ref<ParticleSystem> explosionFX;
    Ref<FeedbackPlayer> AudioFeedback;
    Ref<GameObject> CameraAnchor;
    EventList<UpgradableBuilding&> UpgradeRequestEvent;

    int32_t MaxLevel() const { return int32_t(buildingLevels.size()); }
    int32_t Level() const { return level_; }
    // Kept within 1..MaxLevel: a stored level from an older town must neither read a price before the
    // first nor a model past the last.
    void SetLevel(int32_t level);
    bool EnablePurchase() const { return enablePurchase_; }
    void SetEnablePurchase(bool on);
    bool CanUpgradeWithRV() const { return canUpgradeWithRV_; }
    void SetCanUpgradeWithRV(bool on);

    // The price of the next level; a level without a price (broken content) cannot be bought.
    int32_t GetPriceToUpgrade() const;
    void Reset();
    void Upgrade();
    // The content problem that keeps this building from being sold, or "" when it is sound.
    std::string ContentError() const;

    void Awake() override;
    void Start() override;

    static constexpr int32_t kNoPrice = INT32_MAX;

private:
    void Refresh();
    void UpdateButton();
    void PlayUpgradeEffect();
    void OnUpgradeButtonClicked() { UpgradeRequestEvent.Invoke(*this); }

    bool canUpgradeWithRV_ = false;
    int32_t level_ = 1;
    bool enablePurchase_ = true;
    bool listening_ = false;
};

// The button state a building shows for its level, first price and video permission.
UpgradeBuildingButtonState ButtonStateFor(int32_t level, int32_t firstPrice, bool canUpgradeWithRV);

} // namespace gh::game

GH_ENUM_NAMES(gh::game::UpgradeBuildingButtonState,
              {{gh::game::UpgradeBuildingButtonState::FIRST_BUILD_TUTORIAL, "FIRST_BUILD_TUTORIAL"},
               {gh::game::UpgradeBuildingButtonState::BUILD_COINS, "BUILD_COINS"},
               {gh::game::UpgradeBuildingButtonState::BUILD_RV, "BUILD_RV"},
               {gh::game::UpgradeBuildingButtonState::BUILD_UPGRADE_COINS, "BUILD_UPGRADE_COINS"},
               {gh::game::UpgradeBuildingButtonState::BUILD_UPGRADE_RV, "BUILD_UPGRADE_RV"}});
