/*
 * Sells and grants the charge force and charge speed abilities, with the GameManager holding the
 * levels and coins that all the components here read. AbilityUI feeds the current levels to its
 * two buttons each frame, and each button turns its level into a price and a face to show. An
 * upgrade is paid in coins at once, or through a video whose reward arrives later in getAbility.
 * The win screen's bar and the full-screen offer lead up to the first unlock, which raises both
 * abilities together.
 */
#include "game/rewards/AbilityOffer.h"
#include "engine/core/Format.h"
#include "engine/anim/Tween.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/GameManager.h"
#include "game/rewards/UnlockHandProgressRV.h"
#include "game/services/GameServices.h"
#include "game/ui/SimpleButton.h"

namespace gh::game {

GH_REFLECT(UpgradeAbilityButton)
{
    t.Field("levelText", &UpgradeAbilityButton::levelText);
    t.Field("priceText", &UpgradeAbilityButton::priceText);
    t.Field("priceButton", &UpgradeAbilityButton::priceButton);
    t.Field("rvButton", &UpgradeAbilityButton::rvButton);
    t.Field("maxButton", &UpgradeAbilityButton::maxButton);
    t.Field("priceArrow", &UpgradeAbilityButton::priceArrow);
    t.Field("currentPrice", &UpgradeAbilityButton::currentPrice);
    t.Field("lvl", &UpgradeAbilityButton::lvl);
    t.Method("OnPress", &UpgradeAbilityButton::OnPress);
}

GH_REFLECT(AbilityUI)
{
    t.Field("upgradeForceBtn", &AbilityUI::upgradeForceBtn);
    t.Field("upgradeSpeedBtn", &AbilityUI::upgradeSpeedBtn);
    t.Field("unlockAbilityBtn", &AbilityUI::unlockAbilityBtn);
    t.Method("UpgradeForce", &AbilityUI::UpgradeForce);
    t.Method("UpgradeSpeed", &AbilityUI::UpgradeSpeed);
    t.Method("buyAbility", &AbilityUI::buyAbility);
}

GH_REFLECT(AbilityProgressUI)
{
    t.Field("percentText", &AbilityProgressUI::percentText);
    t.Field("progressRect", &AbilityProgressUI::progressRect);
}

GH_REFLECT(AbilityUnlockRVTakeOver)
{
    t.Field("AbilityUnlockedPrefab", &AbilityUnlockRVTakeOver::AbilityUnlockedPrefab);
    t.Field("OnNoThanks", &AbilityUnlockRVTakeOver::OnNoThanks);
    t.Method("claim", &AbilityUnlockRVTakeOver::claim);
    t.Method("noThanks", &AbilityUnlockRVTakeOver::noThanks);
}

// ---- one upgrade button --------------------------------------------------------------------------

void UpgradeAbilityButton::UpdateState(int32_t level)
{
    lvl = level;
    GameManager* gm = GameManager::Instance.get();
    int32_t start = gm ? gm->PRICING_UPGRADE_START : 50, step = gm ? gm->PRICING_UPGRADE_INCREASE : 50;
    // Level 1 costs the start price and each further level adds one step: with the fallback values
    // 50 and 50, level 3 costs 50 + 50 * 2 = 150.
    currentPrice = start + step * (lvl - 1);
    if (priceText) priceText->text = std::to_string(currentPrice);
    if (levelText) levelText->text = "LVL " + std::to_string(lvl);
}

// Picks one of three faces each frame: maximum, video or price. The test for the top level comes
// first, so neither coins nor a ready video can bring back an offer there.
void UpgradeAbilityButton::Update()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    if (lvl >= GameManager::kMaxAbilityLevel) {
        ShowIfPresent(rvButton, false);
        ShowIfPresent(priceButton, false);
        ShowIfPresent(maxButton, true);
        return;
    }
    ShowIfPresent(maxButton, false);
    bool afford = gm->coins >= currentPrice;
    // The price also stays up when the player is short of coins but no video is ready; the hidden
    // arrow then marks it as out of reach.
    if (afford || !gm->isRewardedAdReady()) {
        ShowIfPresent(rvButton, false);
        ShowIfPresent(priceButton, true);
        ShowIfPresent(priceArrow, afford);
    } else {
        ShowIfPresent(rvButton, true);
        ShowIfPresent(priceButton, false);
    }
}

void UpgradeAbilityButton::OnPress()
{
    GameManager* gm = GameManager::Instance.get();
    // At the top level the button shows its maximum face; a press that still arrives buys nothing.
    if (!gm || lvl >= GameManager::kMaxAbilityLevel || gm->coins < currentPrice) return;
    gm->coins -= currentPrice;
    gm->upgradeAbilitySpeed(false);
    gm->Save();
}

// ---- the start screen's panel --------------------------------------------------------------------

void AbilityUI::Start()
{
    GameManager* gm = GameManager::Instance.get();
    if (gm && gm->PlayerAbilitiesEnabled) updateButtons();
    else gameObject().SetActive(false);
}

void AbilityUI::updateButtons()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    // Both abilities must be above 0 to count as unlocked. Until then the unlock button is the
    // only one that can show, and only from abilityMinLevel on.
    bool unlocked = gm->chargeAbilityForce > 0 && gm->chargeAbilitySpeed > 0;
    ShowIfPresent(upgradeForceBtn, unlocked);
    ShowIfPresent(upgradeSpeedBtn, unlocked);
    ShowIfPresent(unlockAbilityBtn, !unlocked && gm->levelIndex >= gm->abilityMinLevel);
}

void AbilityUI::Update()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || gm->chargeAbilityForce <= 0) return;
    // After an unlock the upgrade buttons are still hidden, so this notices it and swaps the
    // buttons without waiting for a call from the video's side.
    if ((upgradeForceBtn && !upgradeForceBtn->gameObject().activeSelf()) || (upgradeSpeedBtn && !upgradeSpeedBtn->gameObject().activeSelf()))
        updateButtons();
    if (upgradeForceBtn) upgradeForceBtn->UpdateState(gm->chargeAbilityForce);
    if (upgradeSpeedBtn) upgradeSpeedBtn->UpdateState(gm->chargeAbilitySpeed);
}

// The caller sets the two RV flags before this call, because getAbility reads them to learn what
// the video was for.
void AbilityUI::ShowVideo(const char* placement)
{
    // This callback captures nothing and looks the manager up again when it runs, so it does not
    // depend on the panel.
    video_.onRewarded = [] {
        if (GameManager* gm = GameManager::Instance.get()) gm->RewardedWatchedOnTitle = true;
    };
    video_.Show(*this, [this] { getAbility(); }, placement);
}

// The callback passed to Show captures this panel, so the video is released before the panel goes
// away.
void AbilityUI::OnDestroy() { video_.Release(); }

void AbilityUI::buyAbility()
{
    // With both flags cleared, getAbility takes its last branch, the first unlock.
    isUpgradeSpeedRV = false;
    isUpgradeForceRV = false;
    ShowVideo("UnlockAbilityHome");
}

void AbilityUI::UpgradeForce()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !upgradeForceBtn || upgradeForceBtn->lvl >= GameManager::kMaxAbilityLevel) return;
    gm->Haptic(HapticPreset::LightImpact);
    GameServices& s = world().Sub<GameServices>();
    // Read once, so the coins taken and the amounts reported below are the same number even when
    // the button's price moves on with the level.
    int32_t price = upgradeForceBtn->currentPrice;
    if (gm->coins < price) {
        // Setting one flag and clearing the other keeps an earlier video that was never finished
        // from steering this reward.
        isUpgradeForceRV = true;
        isUpgradeSpeedRV = false;
        ShowVideo("UpgradeCharge");
        s.analyticsSecond().Event("upgrade_power", {{"with_rv", int64_t(1)}, {"coins", int64_t(0)}});
        return;
    }
    gm->coins -= price;
    gm->upgradeAbilityForce();
    // The coins paid are stored with the level they bought: a quit must not keep one and refund the other.
    gm->Save();
    s.analytics().ResourceEvent(ResourceFlow::Sink, "coins", float(price), "upgrade", "Upgrade:Power");
    s.analyticsSecond().Event("sink_coins", "coins", int64_t(price));
    s.analyticsSecond().Event("upgrade_power", {{"with_rv", int64_t(0)}, {"coins", int64_t(price)}});
}

void AbilityUI::UpgradeSpeed()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !upgradeSpeedBtn || upgradeSpeedBtn->lvl >= GameManager::kMaxAbilityLevel) return;
    gm->Haptic(HapticPreset::LightImpact);
    GameServices& s = world().Sub<GameServices>();
    int32_t price = upgradeSpeedBtn->currentPrice;
    if (gm->coins < price) {
        isUpgradeSpeedRV = true;
        isUpgradeForceRV = false;
        ShowVideo("UpgradeSpeed");
        s.analyticsSecond().Event("upgrade_speed", {{"with_rv", int64_t(1)}, {"coins", int64_t(0)}});
        return;
    }
    gm->coins -= price;
    gm->upgradeAbilitySpeed(false);
    gm->Save();
    s.analytics().ResourceEvent(ResourceFlow::Sink, "coins", float(price), "upgrade", "Upgrade:Charge");
    s.analyticsSecond().Event("upgrade_speed", {{"with_rv", int64_t(0)}, {"coins", int64_t(price)}});
}

// Runs when the video's reward is due and grants exactly one of three things: a force level, a
// speed level or the first unlock of both. Levels are tested again here because they may have
// changed since the button was pressed.
void AbilityUI::getAbility()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    if (isUpgradeForceRV) {
        if (gm->chargeAbilityForce < GameManager::kMaxAbilityLevel) gm->upgradeAbilityForce();
    } else if (isUpgradeSpeedRV) {
        if (gm->chargeAbilitySpeed < GameManager::kMaxAbilityLevel) gm->upgradeAbilitySpeed(false);
    } else if (gm->chargeAbilityForce <= 0) {
        gm->upgradeAbilityForce();
        gm->upgradeAbilitySpeed(false);
    }
    // Cleared after the grant, so the next reward does not repeat this choice.
    isUpgradeSpeedRV = false;
    isUpgradeForceRV = false;
    gm->Save();
}

// ---- the win screen's bar ------------------------------------------------------------------------

void AbilityProgressUI::Start()
{
    GameManager* gm = GameManager::Instance.get();
    // The bar is for levels up to abilityMinLevel only. Rejecting a minimum of 0 or less also
    // keeps the divisions below from dividing by zero.
    if (!gm || !gm->PlayerAbilitiesEnabled || gm->levelIndex > gm->abilityMinLevel || gm->abilityMinLevel <= 0) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    float target = float(gm->levelIndex) / float(gm->abilityMinLevel);
    // The bar starts where the previous level left it: with abilityMinLevel 4 and levelIndex 3 it
    // grows from 2/4 = 0.5 to 3/4 = 0.75.
    float start = float(gm->levelIndex - 1) / float(gm->abilityMinLevel);
    // Drawn now because the tween waits a second before its first step, and the bar would show its
    // authored state until then.
    Show(start);
    Log::Info("ABILITY:" + FormatFloat(start));
    Log::Info("ABILITYTARGET:" + FormatFloat(target));
    Tween::To<float>(*this, start, target, 1.0f, [this](float v) { Show(v); }).SetDelay(1.0f);
}

void AbilityProgressUI::Show(float value)
{
    if (percentText) percentText->text = PercentText(value);
    // A full bar is 3 units wide, so 0.5 gives 1.5.
    if (progressRect) progressRect->width = 3 * value;
}

// ---- the unlock offer ----------------------------------------------------------------------------

void AbilityUnlockRVTakeOver::Start() { isCancelled = false; }

void AbilityUnlockRVTakeOver::noThanks()
{
    isCancelled = true;
    // The offer is hidden before the listeners run, so they find it already closed.
    gameObject().SetActive(false);
    OnNoThanks.Invoke();
}

void AbilityUnlockRVTakeOver::claim()
{
    if (granted_) return;
    video_.onRewarded = [] {
        if (GameManager* gm = GameManager::Instance.get()) gm->RewardedWatchedOnTitle = true;
    };
    video_.Show(*this, [this] { getAbility(); });
}

void AbilityUnlockRVTakeOver::OnDestroy() { video_.Release(); }

void AbilityUnlockRVTakeOver::getAbility()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || granted_) return;
    // Set before anything is granted, so a second reward callback or another claim stops at the
    // checks on this flag.
    granted_ = true;
    // If the ability was already unlocked by other means, the levels stay as they are, but the
    // offer still closes and the next level still starts.
    if (gm->chargeAbilityForce <= 0) {
        gm->upgradeAbilityForce();
        gm->upgradeAbilitySpeed(false);
    }
    gm->RewardedWatchedInLevel = true;
    gm->Save();
    if (AbilityUnlockedPrefab) Instantiate(*AbilityUnlockedPrefab);
    gameObject().SetActive(false);
    // The offer's object is hidden: the next level is started from the game core's side.
    gm->Invoke("StartNextLevel", [] {
        if (GameManager* core = GameManager::Instance.get()) core->StartNextLevel();
    }, 2.5f);
}

} // namespace gh::game
