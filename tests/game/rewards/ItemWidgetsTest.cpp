// The item panel (buy, upgrade to the top level, the first levels' small look), the bomb button's
// faces, and the basket challenge's countdown bar.
#include "engine/render/shapes/ShapeRectangle.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/PlayerItem.h"
#include "game/play/PlayerItemKinds.h"
#include "engine/reflect/Templates.h"
#include "game/rewards/PlayerItemWidgets.h"
#include "game/ui/SimpleButton.h"
#include "tests/game/rewards/RewardsWorld.h"
#include "engine/render/shapes/ShapeGroup.h"
#include "engine/render/text/TextRenderer.h"
#include "game/ui/SimpleButton.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

struct ItemPanel : RewardsWorld {
    PlayerItem* item = nullptr;
    PlayerItemsUI* ui = nullptr;
    // The panel's child objects by name, so a test can ask for the visibility of a part without a
    // field for each.
    std::map<std::string, GameObject*> parts;
    ItemPanel(int levelIndex, int itemLevel, int coins) : RewardsWorld(levelIndex)
    {
        gm->RVFlow = true;
        gm->PlayerItemsEnabled = true;
        gm->coins = coins;
        item = w.world->CreateObject("Item")->AddComponent<PlayerItem>();
        item->id = "saw";
        item->level = itemLevel;
        gm->playerItems.push_back(Ref<PlayerItem>(item));
        GameObject* root = w.world->CreateObject("Panel");
        // Kept inactive while the parts are made and wired, so that the panel first comes alive at
        // SetActive(true) with its references filled in.
        root->SetActive(false);
        auto part = [&](const char* name) {
            GameObject* o = w.world->CreateObject(name, &root->transform());
            parts[name] = o;
            return o;
        };
        ui = root->AddComponent<PlayerItemsUI>();
        ui->buyText = part("Buy")->AddComponent<TextRenderer>();
        ui->priceText = part("Price")->AddComponent<TextRenderer>();
        ui->levelText = part("Level")->AddComponent<TextRenderer>();
        ui->minLevelText = part("MinLevel")->AddComponent<TextRenderer>();
        ui->upgradeButton = part("Button")->AddComponent<SimpleButton>();
        ui->maxLevel = part("Max");
        ui->cantAffordRect = part("CantAfford");
        ui->tutorialArrow = part("Arrow");
        ui->backRect = part("Back");
        ui->backRectSmall = part("BackSmall");
        ui->buttonLayoutUpgrade = part("Upgrade");
        ui->buttonLayoutBuy = part("BuyLayout");
        root->SetActive(true);
        // One frame with the panel active, so the tests start from a look that already fits the
        // level, the item and the coins.
        w.Frames(1);
    }
    // Takes only names created in the constructor. It reads the part's own flag, so it says what
    // the panel chose for that part, whatever its parents do.
    bool shown(const char* name) { return parts[name]->activeSelf(); }
};

TEST(PlayerItemsUI, LevelNineUpgradesToTenThenShowsItsMaximum)
{
    ItemPanel p(6, 9, 5000);
    // Read before the upgrade, because the price depends on the item's level: 200 + 50 * 9 = 650,
    // which leaves 4350 of the 5000 coins.
    int price = p.item->getPrice();
    EXPECT_EQ(price, 200 + 50 * 9);
    p.ui->Upgrade();
    EXPECT_EQ(p.item->level, 10);
    EXPECT_EQ(p.gm->coins, 5000 - price);
    EXPECT_EQ(p.prefs().GetInt("coins", -1), 5000 - price) << "coins and item saved together";
    EXPECT_TRUE(p.shown("Max"));
    EXPECT_FALSE(p.shown("Upgrade"));
    // Outlasts the two seconds in which a further purchase is held back, so the refusal below is
    // due to the top level and not to that wait.
    p.w.Seconds(2.1f);
    p.ui->Upgrade();
    EXPECT_EQ(p.item->level, 10) << "nothing sold past the top";
    EXPECT_FALSE(p.shown("Upgrade"));
}

TEST(PlayerItemsUI, LevelsBeforeTheItemsOpenShowOnlyTheSmallLook)
{
    // Run with no coins and with plenty, so that neither the arrow nor the sign for a price out of
    // reach appears before the items open.
    for (int coins : {0, 10000}) {
        ItemPanel p(kItemsFirstLevelIndex - 1, 0, coins);
        EXPECT_TRUE(p.shown("MinLevel"));
        EXPECT_TRUE(p.shown("BackSmall"));
        for (const char* hidden : {"Buy", "Level", "Button", "Arrow", "Back", "CantAfford"}) EXPECT_FALSE(p.shown(hidden)) << hidden << " with " << coins;
    }
    // The first level that opens the items, one index above the case in the loop, which pins the
    // boundary from both sides.
    ItemPanel p(kItemsFirstLevelIndex, 0, 10000);
    EXPECT_TRUE(p.shown("Buy"));
    EXPECT_TRUE(p.shown("Arrow")) << "affordable: the hint arrow";
}

TEST(PlayerItemsUI, WhilePurchasingASecondPurchaseWaitsTwoSeconds)
{
    // At levels 1 and 2 the prices are 250 and 300, so the coins cover both upgrades and only the
    // wait can stop the second call.
    ItemPanel p(6, 1, 5000);
    p.ui->Upgrade();
    p.ui->Upgrade();
    EXPECT_EQ(p.item->level, 2);
    p.w.Seconds(2.1f);
    p.ui->Upgrade();
    EXPECT_EQ(p.item->level, 3);
}

TEST(TimerUI, WithThreeSecondsExtraTheLevelFailsTwentyEightSecondsAfterActivate)
{
    RewardsWorld r;
    r.gm->SetState(State::Playing);
    GameObject* o = r.w.world->CreateObject("Timer");
    auto* bar = r.w.world->CreateObject("Bar", &o->transform())->AddComponent<ShapeRectangle>();
    auto* timer = o->AddComponent<TimerUI>();
    timer->rect = bar;
    // Half a second passes before Activate and must not be taken off the countdown.
    r.w.Seconds(0.5f);
    // Set before Activate: the 25 s of the bar and these 3 s make the 28 s until the level fails.
    timer->extraTime = 3;
    timer->Activate();
    r.w.Frames(1);
    EXPECT_EQ(bar->width, TimerUI::kFullWidth) << "time banked beyond the bar keeps it full, not longer than its track";
    r.w.Seconds(15.5f);
    // The extra 3 s run off first, then the bar shrinks from 5 to 0 over 25 s. After 15.5 s, 12.5
    // s of the bar are used, so half the width, 2.5, is left.
    EXPECT_NEAR(bar->width, 5 - 5 * (15.5f - 3) / 25, 0.05f);
    // Brings the time since Activate to about 27.8 s, just short of the end; the 0.4 s after it go
    // past 28 s.
    r.w.Seconds(12.3f);
    EXPECT_EQ(r.gm->currentState(), State::Playing);
    r.w.Seconds(0.4f);
    EXPECT_EQ(r.gm->currentState(), State::Fail);
}

TEST(SmallBombButtonUI, PaysWithCoinsWhenItCanElseOffersAVideo)
{
    struct Case {
        int levelIndex, coins;
        bool coinFace, videoFace, waiting;
    };
    const int open = kItemsFirstLevelIndex;
    // One level too early shows neither face even with 1000 coins, the first open level with coins
    // shows the coin face, and a later one without coins shows the video face.
    const Case cases[] = {{open - 1, 1000, false, false, true}, {open, 1000, true, false, false}, {open + 1, 0, false, true, false}};
    for (const Case& c : cases) {
        RewardsWorld r(c.levelIndex);
        r.gm->coins = c.coins;
        GameObject* root = r.w.world->CreateObject("Bomb");
        // Inactive until all the parts and the button component are in place, as with the item
        // panel above.
        root->SetActive(false);
        auto part = [&](const char* name) { return r.w.world->CreateObject(name, &root->transform()); };
        auto* ui = root->AddComponent<SmallBombButtonUI>();
        ui->coinButton = part("Coins");
        ui->RVbutton = part("Video");
        ui->minLevelText = part("Later");
        ui->minLevelText->SetActive(false); // the scene shows it only on the first levels
        ui->priceText = part("Price")->AddComponent<TextRenderer>();
        root->AddComponent<SimpleButton>();
        root->SetActive(true);
        r.w.Frames(2);
        EXPECT_EQ(ui->priceText->text, std::to_string(r.gm->bombPrice));
        EXPECT_EQ(ui->coinButton->activeSelf(), c.coinFace) << c.levelIndex << "/" << c.coins;
        EXPECT_EQ(ui->RVbutton->activeSelf(), c.videoFace) << c.levelIndex << "/" << c.coins;
        EXPECT_EQ(ui->minLevelText->activeSelf(), c.waiting);
    }
}

// The item records the game core keeps are the shipped item templates; a copy placed in a level (the
// level templates were copied before the store was read) takes the stored level, and an upgrade from
// the item panel swaps it for a copy of the new level.
TEST(PlayerItems, ALevelsItemTakesItsStoredLevelAndIsSwappedWhenUpgraded)
{
    RewardsWorld r(8);
    GameObject* tmpl = r.w.world->Sub<TemplateLibrary>().Get("templates/weapons/bomb_item");
    ASSERT_NE(tmpl, nullptr);
    // The component on the template itself, not on a copy, so writes to it change what later
    // copies start from.
    auto* record = tmpl->GetComponent<PlayerItemBomb>();
    ASSERT_NE(record, nullptr);
    record->level = 0; // the placed copy is made from this state, as the level templates are
    GameObject* placed = Instantiate(*tmpl, Vector3(0, 0.7f, 1.5f), kIdentityRotation, nullptr);
    // Switched off before the stored level arrives, so that the copy takes its level only when it
    // is activated below, after the record is registered.
    placed->SetActive(false);
    record->level = 4; // then the store is read
    r.gm->playerItems.push_back(Ref<PlayerItem>(record));
    placed->SetActive(true);
    r.w.Frames(2);
    // The copy was made at level 0, so a 4 here can only have come from the registered record.
    EXPECT_EQ(placed->GetComponent<PlayerItemBomb>()->level, 4);
    EXPECT_NEAR(placed->transform().localScale().x, PlayerItemBomb::ScaleFor(4), 1e-5f);

    r.gm->coins = 5000;
    record->Upgrade();
    // Upgrading the record does not by itself announce the change here, so the test raises the
    // event that makes the placed copy react.
    r.gm->OnPlayerItemChange.Invoke();
    // Gives the swap time to finish, with the new copy made and the old one gone, before the bombs
    // are counted.
    r.w.Frames(2);
    std::vector<PlayerItemBomb*> bombs = r.w.world->FindObjectsOfType<PlayerItemBomb>();
    // Exactly one also means that the template's own component is not among the objects found.
    ASSERT_EQ(bombs.size(), 1u) << "the old copy gives way to the new one";
    EXPECT_NE(&bombs[0]->gameObject(), placed);
    EXPECT_EQ(bombs[0]->level, 5);
    EXPECT_NEAR(bombs[0]->transform().localScale().x, PlayerItemBomb::ScaleFor(5), 1e-5f);
    // The new copy has to stand where the old one stood, and 1.5 is the depth the first was placed
    // at.
    EXPECT_NEAR(bombs[0]->transform().position().z, 1.5f, 1e-4f);
    // Puts the template's level back, since the test has been writing to the template itself.
    record->level = 0;
}

} // namespace
} // namespace gh::game::test
