/*
 * Runs the skin shop: a grid paged by tabs, six cells to a page, a large preview hand, and three
 * offers. Coins unlock a random skin of page 0, a video unlocks one of page 1, and another video
 * pays coins. Both unlocks draw from Candidates, open the cell, put the skin on through the cell's
 * OnTouch and let updateBuyButtons retire the offer of a full page. They share the `lastBuyTime`
 * cool-down, while the coin video has its own.
 */
#include "game/rewards/ShopScene.h"
#include "engine/anim/Tween.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/GameManager.h"
#include "game/art/HandSkin.h"
#include "game/rewards/HandSkinsShopButton.h"
#include "game/rewards/SkinDisplay.h"
#include "game/services/GameServices.h"
#include "game/ui/MultiButtonsMenu.h"
#include "game/ui/UiTouchDispatch.h"

namespace gh::game {

GH_REFLECT(ShopScene)
{
    t.Field("handsMenu", &ShopScene::handsMenu);
    t.Field("tabsMenu", &ShopScene::tabsMenu);
    t.Field("gotItFX", &ShopScene::gotItFX);
    t.Field("handTransform", &ShopScene::handTransform);
    t.Field("sleeveMesh", &ShopScene::sleeveMesh);
    t.Field("handMesh", &ShopScene::handMesh);
    t.Field("coinButtonInactive", &ShopScene::coinButtonInactive);
    t.Field("rewardedButtonInactive", &ShopScene::rewardedButtonInactive);
    t.Field("moreCoinButtonInactive", &ShopScene::moreCoinButtonInactive);
    t.Field("commonTab", &ShopScene::commonTab);
    t.Field("rareTab", &ShopScene::rareTab);
    t.Field("legendaryTab", &ShopScene::legendaryTab);
    t.Field("epicTab", &ShopScene::epicTab);
    t.Field("unlockCommonButton", &ShopScene::unlockCommonButton);
    t.Field("unlockRareButton", &ShopScene::unlockRareButton);
    t.Field("moreCoinButton", &ShopScene::moreCoinButton);
    t.Field("AfterRewardedFX", &ShopScene::AfterRewardedFX);
    t.Field("EpicComingSoon", &ShopScene::EpicComingSoon);
    t.Field("EpicHelp", &ShopScene::EpicHelp);
    t.Field("lastBuyTime", &ShopScene::lastBuyTime);
    t.Field("lastMoreCoinTime", &ShopScene::lastMoreCoinTime);
    t.Field("UICamera", &ShopScene::UICamera);
    t.Method("UnlockRandomWithCoins", &ShopScene::UnlockRandomWithCoins);
    t.Method("UnlockRandomWithRV", &ShopScene::UnlockRandomWithRV);
    t.Method("GetMoreCoins", &ShopScene::GetMoreCoins);
    t.Method("GoBack", &ShopScene::GoBack);
    t.Method("UpdateSkin", &ShopScene::UpdateSkin);
    t.Method("updateBuyButtons", &ShopScene::updateBuyButtons);
}

// Unscaled, so the cool-downs keep running at normal speed when the game's time is slowed or
// stopped.
float ShopScene::Now() const { return time().unscaledTime; }

// Null when there is no grid, the index is past its end, or the button there is not a skin cell,
// so callers can walk fixed index ranges and just test the result.
HandSkinsShopButton* ShopScene::Cell(size_t index) const
{
    if (!handsMenu || index >= handsMenu->buttons.size()) return nullptr;
    return dynamic_cast<HandSkinsShopButton*>(handsMenu->buttons[index].get());
}

void ShopScene::Start()
{
    GameManager* gm = GameManager::Instance.get();
    UpdateSkin();
    if (gm && gm->handSkin && handsMenu) {
        for (size_t i = 0; i < handsMenu->buttons.size(); ++i) {
            HandSkinsShopButton* cell = Cell(i);
            // Skins are matched by id, not by pointer. With no skin worn, no cell is chosen here.
            if (!cell || !cell->skin || cell->skin->id != gm->handSkin->id) continue;
            cell->OnTouch();
            // The grids may start after this controller: the choice is made here, not left to their listeners.
            handsMenu->OnSelection(cell);
            // Opens the page that holds the worn skin: cell 8 lies on the second page, cell 13 on
            // the third. Cells 0 to 5 need no call, as they belong to the first page.
            if (i >= 6 && i <= 11) SelectTab(rareTab.get());
            else if (i >= 12 && i <= 17) SelectTab(legendaryTab.get());
            else if (i >= 18) SelectTab(epicTab.get());
        }
    }
    updateBuyButtons();
    unlockRVButton = nullptr;
    // Without `RVProgress` the legendary tab goes, and the row of the remaining tabs is set to x =
    // 1.75 with its height and depth kept.
    if (gm && !gm->RVProgress && legendaryTab) {
        legendaryTab->gameObject().SetActive(false);
        if (tabsMenu) {
            Transform& row = tabsMenu->transform();
            Vector3 p = row.localPosition();
            row.SetLocalPosition(Vector3(1.75f, p.y, p.z));
        }
    }
    bool keys = gm && gm->KeysInLevelsEnabled;
    ShowIfPresent(EpicHelp, keys);
    ShowIfPresent(EpicComingSoon, !keys);
}

// Chooses one tab as a touch would, then clears the other three by hand and redraws them, so that
// just one stays selected. A null tab changes nothing.
void ShopScene::SelectTab(SimpleButton* chosen)
{
    if (!chosen) return;
    chosen->OnTouch();
    if (tabsMenu) tabsMenu->OnSelection(chosen);
    for (SimpleButton* other : {commonTab.get(), rareTab.get(), legendaryTab.get(), epicTab.get()}) {
        if (!other || other == chosen) continue;
        other->isSelected = false;
        other->UpdateState();
    }
}

void ShopScene::Update()
{
    if (handsMenu && tabsMenu) {
        Transform& grid = handsMenu->transform();
        float x = grid.localPosition().x;
        float v = float(tabsMenu->value);
        // The grid heads for x = -kPageSpacing * value and covers 40% of the remaining way each
        // frame: with 10 units to go it moves 4, then 2.4. A step counts per frame, not per
        // second.
        grid.SetLocalPosition(Vector3(x + (kPageSpacing * v + x) * -0.4f, 0, 0));
    }
    // "GOT IT!" belongs to the skin just got: another page shows other skins.
    if (gotItFX && gotItFX->activeSelf() && tabsMenu) {
        if (gotItPage_ < 0) gotItPage_ = tabsMenu->value;
        else if (tabsMenu->value != gotItPage_) gotItFX->SetActive(false);
    }
    // -1 means no page is noted. It is reset whenever the effect is hidden, so the next skin won
    // notes its own page.
    if (!gotItFX || !gotItFX->activeSelf()) gotItPage_ = -1;
    GameManager* gm = GameManager::Instance.get();
    float now = Now();
    // One purchase greys out both unlock buttons, whichever of them was used.
    if (now - lastBuyTime < kCoolDown) {
        ShowIfPresent(coinButtonInactive, true);
        ShowIfPresent(rewardedButtonInactive, true);
    } else {
        ShowIfPresent(rewardedButtonInactive, false);
        if (gm && gm->coins >= kSkinPrice) ShowIfPresent(coinButtonInactive, false);
    }
    ShowIfPresent(moreCoinButtonInactive, now - lastMoreCoinTime < kCoolDown);
    if (UICamera) DispatchUiTouch(world(), UICamera.get(), UiTouchLog::None);
}

// Lists the cells of a page whose skin can still be won; page 1 covers indices 6 to 11. The
// default skin is left out by id, since it may be worn without a saved key.
std::vector<HandSkinsShopButton*> ShopScene::Candidates(int page) const
{
    std::vector<HandSkinsShopButton*> out;
    GameManager* gm = GameManager::Instance.get();
    PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
    for (size_t i = size_t(page) * 6; i < size_t(page) * 6 + 6; ++i) {
        HandSkinsShopButton* cell = Cell(i);
        if (!cell || !cell->skin) continue;
        if (prefs.HasKey(cell->skin->id)) continue;
        if (gm && gm->defaultHandSkin && gm->defaultHandSkin->id == cell->skin->id) continue;
        out.push_back(cell);
    }
    return out;
}

// Unlocks a cell and puts its skin on. `locked` is cleared first because SetSkin, reached through
// UpdateSkinState, tests it; that call makes the cell selectable before OnTouch chooses it. The
// effect restarts last, as UpdateSkin hides it and may be called by a listener of the choice.
void ShopScene::Grant(HandSkinsShopButton& cell)
{
    GameManager* gm = GameManager::Instance.get();
    cell.skin->locked = false;
    if (gm) gm->unlockSkin(cell.skin.get());
    cell.UpdateSkinState();
    cell.OnTouch();
    Restart(gotItFX.get());
    lastBuyTime = Now();
}

void ShopScene::UnlockRandomWithCoins()
{
    GameManager* gm = GameManager::Instance.get();
    // The conditions are tested here as well as shown by the greyed buttons, so a touch that still
    // arrives cannot buy too early or without the coins.
    if (!gm || gm->coins < kSkinPrice || Now() - lastBuyTime < kCoolDown) return;
    GameServices& s = world().Sub<GameServices>();
    s.analytics().DesignEvent("UI:Shop:UnlockCommon");
    std::vector<HandSkinsShopButton*> candidates = Candidates(0);
    // A page with nothing left ends here, before the random pick needs an entry and before any
    // coins are taken.
    if (candidates.empty()) return;
    HandSkinsShopButton* cell = candidates[size_t(world().Stream("shop").Range(0, int(candidates.size())))];
    Grant(*cell);
    gm->coins -= kSkinPrice;
    // Saved after the price is taken, so the stored balance includes it.
    gm->Save();
    s.analytics().ResourceEvent(ResourceFlow::Sink, "coins", float(kSkinPrice), "unlock", "randomUnlock");
    s.analyticsSecond().Event("sink_coins", "coins", int64_t(kSkinPrice));
    s.analyticsSecond().Event("random_unlock", {{"with_rv", int64_t(0)}, {"coins", int64_t(kSkinPrice)}});
    updateBuyButtons();
}

void ShopScene::UnlockRandomWithRV()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || Now() - lastBuyTime < kCoolDown) return;
    GameServices& s = world().Sub<GameServices>();
    s.analytics().DesignEvent("UI:Shop:UnlockRare");
    s.analyticsSecond().Event("random_unlock", {{"with_rv", int64_t(1)}, {"coins", int64_t(0)}});
    std::vector<HandSkinsShopButton*> candidates = Candidates(1);
    if (candidates.empty()) return;
    // The skin is drawn before the video starts and kept until giveSkinReward uses it. The
    // cool-down starts with the reward, so a video closed early costs no waiting time.
    unlockRVButton = candidates[size_t(world().Stream("shop").Range(0, int(candidates.size())))];
    skinVideo.Show(*this, [this] { giveSkinReward(); });
}

// Pays the skin video: opens the cell remembered by UnlockRandomWithRV, in the same order as
// Grant. The cell is forgotten afterwards, and the buttons are updated last because they count the
// `unlocked` flag that UpdateSkinState sets.
void ShopScene::giveSkinReward()
{
    GameManager* gm = GameManager::Instance.get();
    if (gm) gm->RewardedWatchedInLevel = true;
    if (HandSkinsShopButton* cell = unlockRVButton.get(); cell && cell->skin) {
        cell->skin->locked = false;
        if (gm) gm->unlockSkin(cell->skin.get());
        cell->UpdateSkinState();
        cell->OnTouch();
    }
    Restart(gotItFX.get());
    lastBuyTime = Now();
    unlockRVButton = nullptr;
    updateBuyButtons();
}

void ShopScene::GetMoreCoins()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || Now() - lastMoreCoinTime < kCoolDown) return;
    Log::Info("GET MORE");
    // This cool-down starts with the request, not with the reward, so it runs even if the video
    // pays nothing.
    lastMoreCoinTime = Now();
    coinVideo.Show(*this, [this] { giveCoinReward(); });
}

void ShopScene::giveCoinReward()
{
    GameManager* gm = GameManager::Instance.get();
    if (gm) {
        gm->RewardedWatchedInLevel = true;
        gm->coins += kVideoCoins;
        // The new balance goes straight into the preferences under "coins" and is flushed at once,
        // so the reward does not wait for a later save.
        world().Sub<PlayerPrefs>().SetInt("coins", gm->coins);
        world().Sub<PlayerPrefs>().Save();
    }
    GameServices& s = world().Sub<GameServices>();
    s.analytics().ResourceEvent(ResourceFlow::Source, "coins", float(kVideoCoins), "reward", "shopRewardedAd");
    s.analyticsSecond().Event("source_purchased_coins", "coins", std::string("250"));
    if (AfterRewardedFX)
        if (GameObject* fx = Instantiate(*AfterRewardedFX)) {
            if (auto* text = fx->GetComponentInChildren<TextRenderer>(true)) text->text = "+" + std::to_string(kVideoCoins);
            fx->transform().SetPosition(Vector3(0, 3, 0));
        }
}

void ShopScene::OnDestroy()
{
    // Each helper has its own listeners in the game core, so both need releasing.
    skinVideo.Release();
    coinVideo.Release();
}

void ShopScene::GoBack()
{
    if (GameManager* gm = GameManager::Instance.get()) gm->StartGame();
}

// Dresses the preview hand in the worn skin and gives it a short punch. With no skin worn it
// returns at once and leaves the effect as it is.
void ShopScene::UpdateSkin()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->handSkin) return;
    if (handTransform) FindHandParts(*handTransform, handMesh, sleeveMesh);
    ShowSkin(gm->handSkin.get(), handMesh, sleeveMesh);
    if (handTransform) {
        Transform& t = handTransform->transform();
        // The running punch is ended before the next begins, so quick choices do not pile up on
        // the hand's scale.
        world().Sub<Tweens>().Kill(t, true);
        Tween::PunchScale(t, Vector3(4, 4, 4), 0.3f, 10, 1);
    }
    ShowIfPresent(gotItFX, false);
}

// Counts the open cells of the first two pages, 0 to 5 as common and 6 to 11 as rare, and hides
// the unlock button of a page when all six are open. With five open the button stays. It only
// hides buttons and does not bring them back.
void ShopScene::updateBuyButtons()
{
    int common = 0, rare = 0;
    for (size_t i = 0; i < 12; ++i)
        if (HandSkinsShopButton* cell = Cell(i); cell && cell->unlocked) (i < 6 ? common : rare) += 1;
    if (rare == 6) ShowIfPresent(unlockRareButton, false);
    if (common == 6) {
        ShowIfPresent(unlockCommonButton, false);
        // With the common button gone, the coin video button takes the middle at x = 0.
        if (moreCoinButton) {
            Transform& t = moreCoinButton->transform();
            Vector3 p = t.localPosition();
            t.SetLocalPosition(Vector3(0, p.y, p.z));
        }
    }
}

} // namespace gh::game
