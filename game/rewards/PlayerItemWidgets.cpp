/*
 * Runs three separate widgets that meet only in the GameManager, whose coins, level index and
 * state they read or change. The item panel redraws itself from the item's level and price, and a
 * purchase pays, saves, redraws and then holds the buttons back for two seconds. The bomb button
 * picks its coin or video face anew each frame. The countdown bar stands still until Activate
 * stamps its start time, and an empty bar fails the level.
 */
#include "game/rewards/PlayerItemWidgets.h"
#include "engine/anim/Tween.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include "engine/render/text/TextRenderer.h"
#include "engine/platform/Screen.h"
#include "game/core/GameManager.h"
#include "game/core/LevelContracts.h"
#include "game/core/PlayerItem.h"
#include "game/services/GameServices.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/SimpleButton.h"
#include <algorithm>

namespace gh::game {

GH_REFLECT(PlayerItemsUI)
{
    t.Field("buyText", &PlayerItemsUI::buyText);
    t.Field("priceText", &PlayerItemsUI::priceText);
    t.Field("levelText", &PlayerItemsUI::levelText);
    t.Field("minLevelText", &PlayerItemsUI::minLevelText);
    t.Field("upgradeButton", &PlayerItemsUI::upgradeButton);
    t.Field("maxLevel", &PlayerItemsUI::maxLevel);
    t.Field("cantAffordRect", &PlayerItemsUI::cantAffordRect);
    t.Field("tutorialArrow", &PlayerItemsUI::tutorialArrow);
    t.Field("backRect", &PlayerItemsUI::backRect);
    t.Field("backRectSmall", &PlayerItemsUI::backRectSmall);
    t.Field("buttonLayoutUpgrade", &PlayerItemsUI::buttonLayoutUpgrade);
    t.Field("buttonLayoutBuy", &PlayerItemsUI::buttonLayoutBuy);
    t.Field("starBurst", &PlayerItemsUI::starBurst);
    t.Field("upgradeFX", &PlayerItemsUI::upgradeFX);
    t.Field("item", &PlayerItemsUI::item);
    t.Field("inProgress", &PlayerItemsUI::inProgress);
    t.Method("Upgrade", &PlayerItemsUI::Upgrade);
    t.Method("sendItemChangeEvent", &PlayerItemsUI::sendItemChangeEvent);
}

GH_REFLECT(SmallBombButtonUI)
{
    t.Field("coinButton", &SmallBombButtonUI::coinButton);
    t.Field("RVbutton", &SmallBombButtonUI::RVbutton);
    t.Field("plus", &SmallBombButtonUI::plus);
    t.Field("minLevelText", &SmallBombButtonUI::minLevelText);
    t.Field("arrow", &SmallBombButtonUI::arrow);
    t.Field("priceText", &SmallBombButtonUI::priceText);
    t.Field("bombIcon", &SmallBombButtonUI::bombIcon);
}

GH_REFLECT(TimerUI)
{
    t.Field("rect", &TimerUI::rect);
    t.Field("startTime", &TimerUI::startTime);
    t.Field("extraTime", &TimerUI::extraTime);
    t.Method("Activate", &TimerUI::Activate);
}

// ---- the item panel ------------------------------------------------------------------------------

void PlayerItemsUI::Start()
{
    GameManager* gm = GameManager::Instance.get();
    // Without both the rewarded video flow and player items switched on, the whole object goes,
    // not just this component; the return keeps the rest of the setup off it.
    if (!gm || !gm->RVFlow || !gm->PlayerItemsEnabled) {
        world().Destroy(gameObject());
        return;
    }
    // The item in use comes first, else the first of the list. With an empty list `item` stays
    // null, and UpdatePanel and Upgrade both return early.
    item = gm->playerItem;
    if (!item && !gm->playerItems.empty()) item = gm->playerItems.front();
    if (upgradeButton) upgradeButton->onMouseDown.AddListener(this, [this] { Upgrade(); });
    UpdatePanel();
}

// Redraws the panel from the item's level, the coins and the level index. The blocks run from
// general to special and later ones override earlier ones: bought or not, then top level, then the
// lock of the early levels. Moving a block changes which rule wins.
void PlayerItemsUI::UpdatePanel()
{
    GameManager* gm = GameManager::Instance.get();
    if (!item || !gm) return;
    int32_t price = item->getPrice();
    // The icon and name of the item on offer: the panel's children named "Look_" and an item id.
    Transform& t = transform();
    // For an item with the id "glove" the child "Look_glove" is shown and the other "Look_"
    // children are hidden; children with other names are left alone. SetActive is called only
    // where the state differs.
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& c = t.GetChild(i)->gameObject();
        if (c.name.rfind("Look_", 0) == 0 && c.activeSelf() != (c.name == "Look_" + item->id)) c.SetActive(c.name == "Look_" + item->id);
    }
    if (levelText) levelText->text = "LVL" + std::to_string(item->level);
    if (priceText) priceText->text = std::to_string(price);
    // Level 0 means not bought yet: the buy layout replaces the upgrade layout, and the arrow
    // points at it once the coins suffice.
    if (item->level == 0) {
        ShowIfPresent(buyText, true);
        ShowIfPresent(buttonLayoutBuy, true);
        ShowIfPresent(buttonLayoutUpgrade, false);
        ShowIfPresent(levelText, false);
        if (gm->coins >= price) ShowIfPresent(tutorialArrow, true);
    } else {
        ShowIfPresent(buyText, false);
        ShowIfPresent(tutorialArrow, false);
        ShowIfPresent(buttonLayoutBuy, false);
        ShowIfPresent(levelText, true);
        ShowIfPresent(buttonLayoutUpgrade, true);
    }
    if (item->level >= GameManager::kMaxItemLevel) {
        ShowIfPresent(buttonLayoutBuy, false);
        ShowIfPresent(buttonLayoutUpgrade, false);
        ShowIfPresent(maxLevel, true);
    } else {
        ShowIfPresent(upgradeButton, true);
        ShowIfPresent(maxLevel, false);
    }
    Log::Info("CURRENT PRICE:" + std::to_string(price));
    // Having exactly the price is enough: at a price of 100, 99 coins show the cover and 100 hide
    // it.
    ShowIfPresent(cantAffordRect, gm->coins < price);
    // Has to stay last, since it hides parts that the blocks above may just have shown. Index 4 is
    // still locked, index 5 is open.
    if (gm->levelIndex < kItemsFirstLevelIndex) {
        ShowIfPresent(minLevelText, true);
        ShowIfPresent(buyText, false);
        ShowIfPresent(levelText, false);
        ShowIfPresent(upgradeButton, false);
        ShowIfPresent(tutorialArrow, false);
        ShowIfPresent(backRect, false);
        ShowIfPresent(cantAffordRect, false);
        ShowIfPresent(backRectSmall, true);
    }
}

void PlayerItemsUI::Upgrade()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !item) return;
    // Read before `item->Upgrade()`, so the coins taken and the amount reported are the price the
    // player agreed to, even if the next level costs more.
    int32_t price = item->getPrice();
    // `inProgress` holds from one purchase until ResetButtons two seconds later, so quick taps buy
    // one level, not several.
    if (gm->coins < price || inProgress || item->level >= GameManager::kMaxItemLevel) return;
    gm->coins -= price;
    GameServices& s = world().Sub<GameServices>();
    s.analytics().ResourceEvent(ResourceFlow::Sink, "coins", float(price), "upgrade", "upgradeItem");
    s.analyticsSecond().Event("sink_coins", "coins", int64_t(price));
    item->Upgrade();
    // Coins, item level and the item in use are all changed before the save, so they are stored
    // together.
    gm->playerItem = item;
    gm->Save();
    // Comes before the layouts are hidden below; run after that, it would show them again during
    // the two-second pause.
    UpdatePanel();
    if (upgradeFX) {
        auto* life = dynamic_cast<PlayerLife*>(gm->player.get());
        // The effect appears at the player's item spawn point, or at the panel itself when there
        // is no such player or point.
        GameObject* spawn = life ? life->itemSpawnPoint() : nullptr;
        Vector3 at = spawn ? spawn->transform().position() : transform().position();
        if (GameObject* fx = Instantiate(*upgradeFX, at, kIdentityRotation))
            fx->transform().SetLocalScale(Vector3(2.0f + float(item->level) / 10.0f));
    }
    Invoke("sendItemChangeEvent", [this] { sendItemChangeEvent(); }, 0.25f);
    ShowIfPresent(buttonLayoutUpgrade, false);
    ShowIfPresent(buttonLayoutBuy, false);
    ShowIfPresent(cantAffordRect, false);
    if (levelText) Tween::ShakeRotation(levelText->transform(), 0.2f, 90.0f, 10, 90, true);
    if (starBurst) Tween::ShakeScale(starBurst->transform(), 0.4f, 1.0f, 10, 90, true);
    inProgress = true;
    Invoke("resetButtons", [this] { ResetButtons(); }, 2.0f);
}

// Ends the pause after a purchase. Only the upgrade layout returns, up to level 9, because the
// item is already bought; the cover is worked out again with the new price.
void PlayerItemsUI::ResetButtons()
{
    inProgress = false;
    GameManager* gm = GameManager::Instance.get();
    if (!item || !gm) return;
    if (item->level <= 9) ShowIfPresent(buttonLayoutUpgrade, true);
    ShowIfPresent(cantAffordRect, gm->coins < item->getPrice());
}

void PlayerItemsUI::sendItemChangeEvent()
{
    if (GameManager* gm = GameManager::Instance.get()) gm->OnPlayerItemChange.Invoke();
}

// ---- the bomb button -----------------------------------------------------------------------------

void SmallBombButtonUI::Start()
{
    GameManager* gm = GameManager::Instance.get();
    // From index 5 on there is nothing to set up here, as Update chooses the faces. Below it
    // Update leaves them alone, so the locked look set here stays.
    if (!gm || gm->levelIndex >= kItemsFirstLevelIndex) return;
    ShowIfPresent(minLevelText, true);
    ShowIfPresent(coinButton, false);
    ShowIfPresent(RVbutton, false);
    ShowIfPresent(plus, false);
    if (auto* b = gameObject().GetComponent<SimpleButton>()) {
        b->SetEnabled(false);
        b->NoDefaultFeedback = true;
    }
}

void SmallBombButtonUI::Update()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    std::string price = std::to_string(gm->bombPrice);
    if (priceText && priceText->text != price) priceText->text = price;
    if (gm->levelIndex < kItemsFirstLevelIndex) return;
    // Coins go before the video, and the coin face is also the fallback. At a price of 50, a
    // player with 30 coins sees the video face if an ad is ready, else the coin face.
    if (gm->coins >= gm->bombPrice || !gm->isRewardedAdReady()) {
        ShowIfPresent(RVbutton, false);
        ShowIfPresent(coinButton, true);
    } else {
        ShowIfPresent(RVbutton, true);
        ShowIfPresent(coinButton, false);
    }
    ShowIfPresent(arrow, !gm->playerBoughtBomb);
}

// ---- the countdown bar ---------------------------------------------------------------------------

bool TimerUI::AtTheTop(const Screen& screen) { return screen.height > 0 && float(screen.width) / float(screen.height) > 0.66f; }

// A 1080x1920 screen (0.56) keeps its layout, a 1536x2048 one (0.75) moves the timer up. The limit
// of 0.66 lies just under 2:3, so a screen of exactly 2:3 moves too.
void TimerUI::PlaceForWideScreens()
{
    if (AtTheTop(world().Sub<Screen>()))
        if (auto* anchor = gameObject().GetComponent<ScreenAnchor>()) anchor->top = 0.6f;
}

void TimerUI::Start() { PlaceForWideScreens(); }

void TimerUI::Activate()
{
    PlaceForWideScreens();
    startTime = time().time;
    Log::Info("W/H:" + std::to_string(world().Sub<Screen>().width));
}

void TimerUI::Update()
{
    // `startTime` begins at -1, so the bar neither shrinks nor fails the level before Activate.
    if (startTime <= 0 || !rect) return;
    // The bar loses 5 / 25 = 0.2 units a second. Ten seconds in it is 3 wide; with 5 seconds of
    // `extraTime` it is 4 wide, and it runs out after 30 seconds instead of 25.
    float width = kFullWidth - kFullWidth * (time().time - (startTime + extraTime)) / kSeconds;
    // Points scored faster than the clock runs bank time beyond the bar: it stays full, inside its track.
    rect->width = std::clamp(width, 0.0f, kFullWidth);
    if (width <= 0)
        if (GameManager* gm = GameManager::Instance.get()) gm->SetState(State::Fail);
}

} // namespace gh::game
