/*
 * Keeps a building's level, the model shown for it and its purchase button in step. The setters
 * and Upgrade change one piece of state and then call Refresh, which shows the matching model and
 * passes level, price and face on to the button. A click travels back the other way, through the
 * button's OnClickEvent to the building, which listens from Start on. Content that fails
 * ContentError leaves the building visible but hides its button.
 */
#include "game/base/UpgradableBuilding.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/anim/TweenAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/GameManager.h"
#include "game/ui/SimpleButton.h"
#include <algorithm>

namespace gh::game {

GH_REFLECT(UpgradeProgressBar)
{
    t.Field("progressBar", &UpgradeProgressBar::progressBar);
    t.Field("maxSize", &UpgradeProgressBar::maxSize);
}

GH_REFLECT(UpgradeBuildingButton)
{
    t.Field("OnClickEvent", &UpgradeBuildingButton::OnClickEvent);
    t.Field("anchor", &UpgradeBuildingButton::anchor);
    t.Field("StatesGameObjects", &UpgradeBuildingButton::StatesGameObjects);
    t.Field("MaxLevel", &UpgradeBuildingButton::MaxLevel);
    t.Field("priceTexts", &UpgradeBuildingButton::priceTexts);
    t.Field("levelTexts", &UpgradeBuildingButton::levelTexts);
    t.Field("progressBars", &UpgradeBuildingButton::progressBars);
    t.Method("OnClick", &UpgradeBuildingButton::OnClick);
}

GH_REFLECT(UpgradableBuilding)
{
    t.Field("buildingLevels", &UpgradableBuilding::buildingLevels);
    t.Field("priceToUpgrade", &UpgradableBuilding::priceToUpgrade);
    t.Field("upgradeButton", &UpgradableBuilding::upgradeButton);
    t.Field("explosionFX", &UpgradableBuilding::explosionFX);
    t.Field("AudioFeedback", &UpgradableBuilding::AudioFeedback);
    t.Field("CameraAnchor", &UpgradableBuilding::CameraAnchor);
    t.Method("Upgrade", &UpgradableBuilding::Upgrade);
    t.Method("Reset", &UpgradableBuilding::Reset);
}

// ---- progress bar ---------------------------------------------------------------------------------

void UpgradeProgressBar::UpdateProgress(float progress)
{
    // Progress outside 0 to 1 is clamped, so the bar never grows past `maxSize` or gets a negative
    // width.
    if (progressBar) progressBar->width = maxSize * std::clamp(progress, 0.0f, 1.0f);
}

// ---- button ---------------------------------------------------------------------------------------

void UpgradeBuildingButton::SetState(UpgradeBuildingButtonState s)
{
    state_ = s;
    for (auto& face : StatesGameObjects)
        if (face) face->SetActive(false);
    // The state's number is the index of its face, so the list in the scene must follow the enum's
    // order. A missing or empty entry leaves all faces hidden.
    size_t i = size_t(s);
    if (i < StatesGameObjects.size() && StatesGameObjects[i]) StatesGameObjects[i]->SetActive(true);
}

void UpgradeBuildingButton::SetLevel(int32_t level)
{
    level_ = level;
    for (auto& text : levelTexts)
        if (text) text->text = "LVL " + std::to_string(level);
    // One level has no progress to show (and nothing to divide by).
    if (MaxLevel <= 1) return;
    // Level 1 is an empty bar and the last level a full one: level 3 of 5 gives 2 / 4 = 0.5.
    // `MaxLevel` has to be up to date before this call.
    float progress = float(level - 1) / float(MaxLevel - 1);
    for (auto& bar : progressBars)
        if (bar) bar->UpdateProgress(progress);
}

void UpgradeBuildingButton::SetPrice(int32_t price)
{
    price_ = price;
    for (auto& text : priceTexts)
        if (text) text->text = std::to_string(price);
}

void UpgradeBuildingButton::OnClick() { OnClickEvent.Invoke(); }

void UpgradeBuildingButton::Update()
{
    // Followed every frame, so the button stays with an anchor that moves.
    if (anchor) transform().SetPosition(anchor->transform().position());
    GameManager* gm = GameManager::Instance.get();
    int32_t coins = gm ? gm->coins : 0;
    for (auto& text : priceTexts) {
        if (!text) continue;
        if (coins < price_) {
            text->color = Color(1.0f, 0.32f, 0.3f, 1.0f);
            if (auto* button = gameObject().GetComponent<SimpleButton>()) button->ClickFeedback = nullptr;
        } else {
            text->color = Color(1, 1, 1, 1);
        }
    }
}

// ---- building -------------------------------------------------------------------------------------

UpgradeBuildingButtonState ButtonStateFor(int32_t level, int32_t firstPrice, bool canUpgradeWithRV)
{
    using S = UpgradeBuildingButtonState;
    // Level 1 still has to be built, so it gets the "build" faces. A first price of exactly 0
    // picks the tutorial face even when a video is on offer.
    if (level <= 1) {
        if (firstPrice == 0) return S::FIRST_BUILD_TUTORIAL;
        return canUpgradeWithRV ? S::BUILD_RV : S::BUILD_COINS;
    }
    return canUpgradeWithRV ? S::BUILD_UPGRADE_RV : S::BUILD_UPGRADE_COINS;
}

// Returns the first problem found, or an empty string when the building can be sold. UpdateButton
// asks again on each refresh, so this decides about the button as well as the log message.
std::string UpgradableBuilding::ContentError() const
{
    if (buildingLevels.empty()) return "it has no level models";
    for (size_t i = 0; i < buildingLevels.size(); ++i)
        if (!buildingLevels[i]) return "buildingLevels[" + std::to_string(i) + "] names no model";
    // The last level has no upgrade, so five models need at least four prices; extra prices are
    // accepted.
    if (int32_t(priceToUpgrade.size()) < MaxLevel() - 1)
        return std::to_string(MaxLevel()) + " level models but " + std::to_string(priceToUpgrade.size()) +
               " prices; every level below the last needs the price of its upgrade";
    for (size_t i = 0; i < priceToUpgrade.size(); ++i)
        if (priceToUpgrade[i] < 0) return "priceToUpgrade[" + std::to_string(i) + "] is negative";
    return {};
}

void UpgradableBuilding::Awake()
{
    std::string problem = ContentError();
    if (!problem.empty()) Log::Error("building \"" + gameObject().name + "\": " + problem + "; it cannot be upgraded");
}

void UpgradableBuilding::Start()
{
    // The flag keeps a second Start from adding another listener, which would turn one click into
    // two requests.
    if (upgradeButton && !listening_) {
        upgradeButton->OnClickEvent.AddListener(this, [this] { OnUpgradeButtonClicked(); });
        listening_ = true;
    }
    Refresh();
}

void UpgradableBuilding::SetLevel(int32_t level)
{
    // The inner max matters for a building without models: std::clamp needs an upper bound no
    // smaller than the lower one.
    level = std::clamp(level, 1, std::max(1, MaxLevel()));
    if (level == level_) return;
    level_ = level;
    Refresh();
}

void UpgradableBuilding::SetEnablePurchase(bool on)
{
    // The manager calls these setters often, the video one every frame; an unchanged value returns
    // before the models and button are worked through again.
    if (on == enablePurchase_) return;
    enablePurchase_ = on;
    Refresh();
}

void UpgradableBuilding::SetCanUpgradeWithRV(bool on)
{
    if (on == canUpgradeWithRV_) return;
    canUpgradeWithRV_ = on;
    Refresh();
}

int32_t UpgradableBuilding::GetPriceToUpgrade() const
{
    // Prices are indexed by the level being left: level 1 reads entry 0. At level 5 with four
    // prices the index 4 is past the end and gives `kNoPrice`.
    size_t i = size_t(std::max(0, level_ - 1));
    return i < priceToUpgrade.size() ? priceToUpgrade[i] : kNoPrice;
}

void UpgradableBuilding::Reset() { SetLevel(1); }

void UpgradableBuilding::Upgrade()
{
    if (level_ >= MaxLevel()) return;
    level_ += 1;
    // The refresh comes before the effect, so that the new level's model is already showing when
    // its tween restarts.
    Refresh();
    PlayUpgradeEffect();
}

void UpgradableBuilding::Refresh()
{
    for (size_t i = 0; i < buildingLevels.size(); ++i) {
        GameObject* model = buildingLevels[i].get();
        // Levels count from 1 and models from 0, so level 3 shows entry 2 and hides the rest.
        // SetActive is called just for models whose state changes.
        bool show = level_ == int32_t(i) + 1;
        if (model && model->activeSelf() != show) model->SetActive(show);
    }
    UpdateButton();
}

void UpgradableBuilding::UpdateButton()
{
    if (!upgradeButton) return;
    UpgradeBuildingButton& button = *upgradeButton;
    int32_t firstPrice = priceToUpgrade.empty() ? kNoPrice : priceToUpgrade[0];
    button.SetState(ButtonStateFor(level_, firstPrice, canUpgradeWithRV_));
    // Set before SetLevel, which divides by it to work out the progress bars.
    button.MaxLevel = MaxLevel();
    button.SetLevel(level_);
    button.SetPrice(GetPriceToUpgrade());

    bool sellable = ContentError().empty();
    // Shown only while purchases are on, a higher level exists and the content is sound.
    bool show = enablePurchase_ && level_ < MaxLevel() && sellable;
    if (button.gameObject().activeSelf() != show) button.gameObject().SetActive(show);

    // Cleared first, because the old anchor sits in the previous level's model. If the new model
    // has no "btn_anchor", the button stays where it is.
    button.anchor = nullptr;
    size_t current = size_t(level_ - 1);
    if (current < buildingLevels.size() && buildingLevels[current])
        if (Transform* a = buildingLevels[current]->transform().FindDeep("btn_anchor")) {
            button.anchor = &a->gameObject();
            // Moves the button at once instead of leaving it at the old spot until its next
            // Update.
            button.transform().SetPosition(a->position());
        }
}

void UpgradableBuilding::PlayUpgradeEffect()
{
    if (explosionFX) {
        // The effect's object may be inactive in the scene, so it is switched on before playing.
        explosionFX->gameObject().SetActive(true);
        explosionFX->Play();
    }
    if (AudioFeedback) AudioFeedback->PlayFeedbacks();
    // `level_` is already the new level here, so the tween searched for is the one in the model
    // just revealed; a model without a "Tween" object simply appears.
    size_t current = size_t(level_ - 1);
    if (current < buildingLevels.size() && buildingLevels[current])
        if (Transform* t = buildingLevels[current]->transform().FindDeep("Tween"))
            if (auto* anim = t->gameObject().GetComponent<TweenAnimation>()) anim->Restart();
}

} // namespace gh::game
