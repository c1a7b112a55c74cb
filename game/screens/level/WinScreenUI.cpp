/*
 * Runs the win screen from showing the level's coins to leaving for the next level. Start lays out
 * the widgets by the game manager's flags; DoubleCoins starts the video, whose callback giveReward
 * pays and then schedules nextLevel. The flags paid_ and leaving_ are set once and not cleared
 * here, so neither the payment nor the exit happens twice. On the level that offers an ability,
 * the buttons stay hidden until ResetAfterTakeOver brings them back.
 */
#include "game/screens/level/WinScreenUI.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/rewards/AbilityOffer.h"
#include "game/rewards/UnlockHandProgressRV.h"
#include "game/rewards/UnlockScreen.h"
#include "game/services/GameServices.h"
#include "game/ui/ScreenLayout.h"

namespace gh::game {

GH_REFLECT(WinScreenUI)
{
    t.Field("CoinSpawnerSmall", &WinScreenUI::CoinSpawnerSmall);
    t.Field("doubleCoinsButton", &WinScreenUI::doubleCoinsButton);
    t.Field("coinUI", &WinScreenUI::coinUI);
    t.Field("AfterRewardedFX", &WinScreenUI::AfterRewardedFX);
    t.Field("buttonsContainer", &WinScreenUI::buttonsContainer);
    t.Field("unlockHands", &WinScreenUI::unlockHands);
    t.Field("unlockAbility", &WinScreenUI::unlockAbility);
    t.Field("abilityProgress", &WinScreenUI::abilityProgress);
    t.Field("winTextAnchor", &WinScreenUI::winTextAnchor);
    t.Method("DoubleCoins", &WinScreenUI::DoubleCoins);
    t.Method("nextLevel", &WinScreenUI::nextLevel);
    t.Method("showUnlockAbilityRV", &WinScreenUI::showUnlockAbilityRV);
    t.Method("ResetAfterTakeOver", &WinScreenUI::ResetAfterTakeOver);
}

namespace {
void Show(const Ref<GameObject>& o, bool on)
{
    if (o) o->SetActive(on);
}
void SetTextUnder(GameObject& root, const std::string& text)
{
    if (auto* t = root.GetComponentInChildren<TextRenderer>(true)) t->text = text;
}
// With no level loaded this is zero, so the label reads 0 and the doubling adds nothing.
int32_t LevelCoins(GameManager& gm) { return gm.level ? gm.level->coinsValue : 0; }
} // namespace

void WinScreenUI::Update()
{
    if (!unlockHands || !unlockHands->isClaiming || !unlockHands->claimBtn || !doubleCoinsButton) return;
    // Checked each frame, because isClaiming alone is not enough: the claim button must really be
    // visible before the doubling's parent is hidden.
    if (!unlockHands->claimBtn->activeInHierarchy()) return;
    if (Transform* p = doubleCoinsButton->transform().parent(); p && p->gameObject().activeSelf()) p->gameObject().SetActive(false);
}

void WinScreenUI::Start()
{
    Log::Info("winscreen start");
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    gm->RewardedWatchedInLevel = false;

    if (gm->RVFlow && CoinSpawnerSmall) Instantiate(*CoinSpawnerSmall, &transform());
    if (gm->RVFlow) {
        Show(doubleCoinsButton, true);
        Show(coinUI, true);
        if (coinUI) SetTextUnder(*coinUI, std::to_string(LevelCoins(*gm)));
        // A skin claim on offer takes the doubling's place once its button shows (see Update): hidden
        // now, the screen would offer nothing but the next level until then.
    } else {
        Show(doubleCoinsButton, false);
        Show(coinUI, false);
    }

    if (gm->PlayerAbilitiesEnabled) {
        // The offer belongs to one index alone. With abilityMinLevel 5, index 5 hides the buttons
        // and opens the offer after 1.8 seconds, while index 6 only moves the win text.
        if (gm->levelIndex == gm->abilityMinLevel) {
            Show(buttonsContainer, false);
            Invoke("showUnlockAbilityRV", [this] { showUnlockAbilityRV(); }, 1.8f);
        }
        if (gm->levelIndex > gm->abilityMinLevel && winTextAnchor) winTextAnchor->top = 3;
    }
    // Placed in every case: the ability bar's own place does not move the hand widget.
    if (unlockHands) {
        Transform& t = unlockHands->transform();
        Vector3 p = t.localPosition();
        // Only the height is fixed; x and z keep the values they had.
        t.SetLocalPosition(Vector3(p.x, 1.57f, p.z));
    }
}

void WinScreenUI::showUnlockAbilityRV()
{
    if (unlockHands) unlockHands->gameObject().SetActive(false);
    // The door progress's hand is drawn over the screens; it must not float over the offer.
    for (UnlockProgressUI* door : gameObject().GetComponentsInChildren<UnlockProgressUI>()) door->gameObject().SetActive(false);
    // The buttons were hidden by Start, so leaving without the reset would strand the player here.
    if (!unlockAbility) {
        Log::Warning("winscreen: no ability offer to show; the buttons come back");
        ResetAfterTakeOver();
        return;
    }
    AbilityUnlockRVTakeOver* offer = Instantiate(*unlockAbility);
    // The reference changes meaning: until now it held the template to copy, from here on the copy
    // on screen.
    unlockAbility = offer;
    if (offer) offer->OnNoThanks.AddListener(this, [this] { ResetAfterTakeOver(); });
}

void WinScreenUI::ResetAfterTakeOver()
{
    Show(buttonsContainer, true);
    if (abilityProgress) abilityProgress->gameObject().SetActive(false);
}

void WinScreenUI::nextLevel()
{
    // The next-level button and the paid doubling can both ask; the level is left once.
    if (leaving_) return;
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    // Set before the call, so a second request that comes in while the level is being left is
    // already refused.
    leaving_ = true;
    gm->StartNextLevel();
}

void WinScreenUI::DoubleCoins()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || paid_ || doubleVideo.rewarded()) return;
    // Takes the offer away as soon as the reward is reported. giveReward does the same two steps
    // itself, so the payment does not depend on this having run.
    doubleVideo.onRewarded = [this, gm] {
        HideOffer();
        gm->RewardedWatchedInLevel = true;
    };
    doubleVideo.Show(*this, [this] { giveReward(); });
}

void WinScreenUI::HideOffer()
{
    Show(doubleCoinsButton, false);
    Show(coinUI, false);
}

void WinScreenUI::giveReward()
{
    GameManager* gm = GameManager::Instance.get();
    // A repeated report (a second close, a late reward) must not pay the level again.
    if (!gm || paid_) return;
    paid_ = true;
    HideOffer();
    int32_t value = LevelCoins(*gm);
    // One share of the level's coins is added, while the effect's text shows both: for a level
    // worth 50, AddCount is given 50 and the text reads +100.
    gm->coins = GameManager::AddCount(gm->coins, value);
    world().Sub<PlayerPrefs>().SetInt("coins", gm->coins);
    GameServices& s = world().Sub<GameServices>();
    s.analytics().ResourceEvent(ResourceFlow::Source, "coins", float(value), "reward", "doubleRewardedAd");
    s.analyticsSecond().Event("source_purchased_coins", "coins", int64_t(value));
    gm->RewardedWatchedInLevel = true;
    if (AfterRewardedFX) {
        if (GameObject* fx = Instantiate(*AfterRewardedFX, Vector3(0, -1.3f, 0), kIdentityRotation))
            SetTextUnder(*fx, "+" + std::to_string(2 * value));
    }
    // The wait leaves the effect time to be seen. If the player taps the next-level button first,
    // leaving_ turns this later call into nothing.
    Invoke("nextLevel", [this] { nextLevel(); }, 1.5f);
}

// The video's callbacks capture this screen, so the video is released as the screen goes.
void WinScreenUI::OnDestroy() { doubleVideo.Release(); }

} // namespace gh::game
