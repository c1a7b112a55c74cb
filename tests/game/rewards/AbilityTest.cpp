// The gravity gun's abilities: the upgrade prices and faces, paying with coins or a video, the level-20
// cap, the unlock offer granting once, the win screen's bar, and coins spent stored with the level bought.
#include "engine/core/Log.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include "engine/render/text/TextRenderer.h"
#include "game/rewards/AbilityOffer.h"
#include "game/ui/SimpleButton.h"
#include "tests/game/rewards/RewardsWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// The start screen's panel as shipped, with both abilities at `force` and `speed`.
struct Panel : RewardsWorld {
    // Found in the instantiated screens by the constructor, and read by the tests for the two
    // upgrade buttons and the unlock button.
    AbilityUI* ui = nullptr;
    GameObject* screens = nullptr;
    // `levelIndex` defaults to 6, which is past the level where abilities become available. Tests
    // of the unlock threshold pass a lower one.
    Panel(int force, int speed, int coins, int levelIndex = 6)
        : RewardsWorld(levelIndex, [](GameManager& g) { g.PlayerAbilitiesEnabled = true; })
    {
        gm->PlayerAbilitiesEnabled = true;
        // The levels and the coins are set before the screens are created, so the buttons are
        // already laid out for them in the three frames below.
        gm->chargeAbilityForce = force;
        gm->chargeAbilitySpeed = speed;
        gm->coins = coins;
        screens = Instantiate(*w.world->Sub<TemplateLibrary>().Get("templates/ui/MainScreens"));
        gm->SetState(State::Start);
        w.Frames(3);
        ui = screens->GetComponentInChildren<AbilityUI>(true);
        EXPECT_NE(ui, nullptr);
    }
    // An empty reference counts as not shown, so a part missing from the template fails only the
    // checks that expect to see it.
    bool shown(const Ref<GameObject>& o) const { return o && o->activeSelf(); }
};

TEST(Abilities, ThePriceOfEachUpgradeIsFiftyTimesTheLevel)
{
    struct Case {
        int lvl, price;
    };
    // 19 is the highest level that still has a price, 19 * 50 = 950. At 20 the button shows its
    // maximum instead, as the next test checks.
    for (const Case c : {Case{1, 50}, Case{3, 150}, Case{4, 200}, Case{19, 950}}) {
        Panel p(c.lvl, c.lvl, 0);
        EXPECT_EQ(p.ui->upgradeForceBtn->currentPrice, c.price) << c.lvl;
        EXPECT_EQ(p.ui->upgradeForceBtn->priceText->text, std::to_string(c.price));
        EXPECT_EQ(p.ui->upgradeForceBtn->levelText->text, "LVL " + std::to_string(c.lvl));
    }
}

TEST(Abilities, TheButtonShowsCoinsWhenAffordableAVideoWhenNotAndMaxAtTwenty)
{
    struct Case {
        int lvl, coins;
        // Which parts of the button are expected to be active: the coin price, its arrow, the
        // video face and the maximum face.
        bool price, arrow, rv, max;
    };
    // An upgrade from level 3 costs 150. Exactly 150 coins is enough and 149 is not. At level 20
    // the maximum face shows however many coins there are.
    const Case cases[] = {
        {3, 150, true, true, false, false},
        {3, 149, false, false, true, false}, // the test adverts always have a video ready
        {20, 5000, false, false, false, true},
    };
    for (const Case& c : cases) {
        Panel p(c.lvl, 1, c.coins);
        UpgradeAbilityButton* b = p.ui->upgradeForceBtn.get();
        EXPECT_EQ(p.shown(b->priceButton), c.price) << c.lvl << "/" << c.coins;
        // The arrow is compared only when the price face is expected, so the `arrow` value in the
        // other rows has no effect.
        if (c.price) {
            EXPECT_EQ(p.shown(b->priceArrow), c.arrow);
        }
        EXPECT_EQ(p.shown(b->rvButton), c.rv) << c.lvl << "/" << c.coins;
        EXPECT_EQ(p.shown(b->maxButton), c.max) << c.lvl << "/" << c.coins;
    }
}

TEST(Abilities, APaidUpgradeRaisesTheLevelAndStoresTheCoinsWithIt)
{
    // Force at level 3 costs 150, which is the whole balance, so the purchase must end at exactly
    // 0 coins.
    Panel p(3, 2, 150);
    p.ui->UpgradeForce();
    EXPECT_EQ(p.gm->chargeAbilityForce, 4);
    EXPECT_EQ(p.gm->coins, 0);
    // The default of -1 tells a key that was never stored from a stored 0, which matters for the
    // coins in the next check.
    EXPECT_EQ(p.prefs().GetInt("ab_charge_force", -1), 4);
    EXPECT_EQ(p.prefs().GetInt("coins", -1), 0) << "a quit must not keep the level and refund its price";
    // The button works out its new price on the next frame: level 4 * 50 = 200.
    p.w.Frames(1);
    EXPECT_EQ(p.ui->upgradeForceBtn->currentPrice, 200);
    EXPECT_TRUE(p.w.analyticsSecond->Has("upgrade_power{with_rv=0,coins=150}"));
    // Speed is at level 2 and costs 100, so this again spends everything. Each ability is priced
    // by its own level, not by the force level that has just risen.
    p.gm->coins = 100;
    p.ui->UpgradeSpeed();
    EXPECT_EQ(p.gm->chargeAbilitySpeed, 3);
    EXPECT_EQ(p.prefs().GetInt("coins", -1), 0);
}

TEST(Abilities, WithoutTheCoinsAVideoUpgradesOnceForNothing)
{
    // One coin short of the 150 that level 3 costs.
    Panel p(3, 2, 149);
    p.ui->UpgradeForce();
    // The press only asks for the video and records which upgrade it was for. The level stays at 3
    // until the reward arrives.
    EXPECT_EQ(p.gm->lastRewarded, "UpgradeCharge");
    EXPECT_EQ(p.gm->chargeAbilityForce, 3);
    // One reward followed by two closes must raise the level by one, and must leave the other
    // ability and the coins alone.
    p.Reward();
    p.Close();
    p.Close();
    EXPECT_EQ(p.gm->chargeAbilityForce, 4);
    EXPECT_EQ(p.gm->chargeAbilitySpeed, 2);
    EXPECT_EQ(p.gm->coins, 149);
    p.gm->coins = 40; // below the speed's 100
    p.ui->UpgradeSpeed();
    EXPECT_EQ(p.gm->lastRewarded, "UpgradeSpeed");
    // Closes the video with no reward before it. The earlier reward for force must not carry over
    // to this request.
    p.Close();
    EXPECT_EQ(p.gm->chargeAbilitySpeed, 2) << "closed without a reward";
}

TEST(Abilities, AtLevelTwentyPressesBuyNothing)
{
    {
        // The braces destroy this world before `q` builds its own, as only one may exist at a
        // time.
        Panel p(20, 20, 100000);
        p.ui->UpgradeForce();
        p.ui->UpgradeSpeed();
        // A second way to buy, through the button itself rather than the panel, which has to
        // respect the cap as well.
        p.ui->upgradeSpeedBtn->OnPress();
        EXPECT_EQ(p.gm->chargeAbilityForce, 20);
        EXPECT_EQ(p.gm->chargeAbilitySpeed, 20);
        EXPECT_EQ(p.gm->coins, 100000);
    }
    // One level below the cap and with plenty of coins, so the first press buys level 20 and only
    // the cap can stop the second.
    Panel q(19, 19, 100000);
    q.ui->upgradeSpeedBtn->OnPress();
    EXPECT_EQ(q.gm->chargeAbilitySpeed, 20);
    q.w.Frames(1);
    q.ui->upgradeSpeedBtn->OnPress();
    EXPECT_EQ(q.gm->chargeAbilitySpeed, 20) << "the button's own press stops at the cap too";
}

TEST(Abilities, LockedAbilitiesOfferTheUnlockFromTheAbilityLevelOn)
{
    // Level indices on both sides of the threshold: at 3 neither the upgrades nor the unlock are
    // on show, at 4 the unlock button appears.
    for (int level : {3, 4}) {
        Panel p(0, 0, 0, level);
        EXPECT_FALSE(p.ui->upgradeForceBtn->gameObject().activeSelf());
        EXPECT_EQ(p.ui->unlockAbilityBtn->gameObject().activeSelf(), level >= 4) << level;
    } // one world with a core at a time
    Panel p(0, 0, 0, 5);
    // The unlock is paid for with a video too. Its reward takes both abilities from 0, which means
    // locked, to 1.
    p.ui->buyAbility();
    p.Reward();
    p.Close();
    EXPECT_EQ(p.gm->chargeAbilityForce, 1);
    EXPECT_EQ(p.gm->chargeAbilitySpeed, 1);
    p.w.Frames(1);
    EXPECT_TRUE(p.ui->upgradeForceBtn->gameObject().activeSelf());
    EXPECT_FALSE(p.ui->unlockAbilityBtn->gameObject().activeSelf());
}

TEST(Abilities, TheOfferUnlocksBothOnceAndDecliningLeavesThemLocked)
{
    {
        RewardsWorld r;
        auto* offer = r.Spawn<AbilityUnlockRVTakeOver>("templates/ui/ability_offer");
        ASSERT_NE(offer, nullptr);
        r.w.Frames(1);
        // Started before the first claim, so the count at the end covers both claims.
        LogCapture log;
        offer->claim();
        r.Reward();
        r.Close();
        // A second full round of claim, reward and close. It must neither raise the abilities to 2
        // nor start the next level again.
        offer->claim();
        r.Reward();
        r.Close();
        EXPECT_EQ(r.gm->chargeAbilityForce, 1);
        EXPECT_EQ(r.gm->chargeAbilitySpeed, 1);
        EXPECT_EQ(r.prefs().GetInt("ab_charge_force", -1), 1);
        EXPECT_FALSE(offer->gameObject().activeSelf());
        // The next level starts some time after the claim, so the clock has to run before its log
        // line is counted.
        r.w.Seconds(2.6f);
        EXPECT_EQ(log.Count("START NEXT"), 1);
    }
    {
        RewardsWorld r;
        auto* offer = r.Spawn<AbilityUnlockRVTakeOver>("templates/ui/ability_offer");
        ASSERT_NE(offer, nullptr);
        int declined = 0;
        offer->OnNoThanks.AddListener([&] { ++declined; });
        r.w.Frames(1);
        // Declining reaches listeners through `OnNoThanks` and marks the offer as cancelled, and
        // force stays at 0.
        offer->noThanks();
        EXPECT_TRUE(offer->isCancelled);
        EXPECT_EQ(declined, 1);
        EXPECT_EQ(r.gm->chargeAbilityForce, 0);
    }
}

TEST(Abilities, TheWinScreenBarFillsAQuarterALevelUntilTheAbilityLevel)
{
    struct Case {
        int levelIndex;
        bool shown;
        const char* start;
        const char* end;
    };
    // The bar runs from (index - 1) / 4 to index / 4: index 1 goes from 0% to 25%, index 4 from
    // 75% to 100%. From index 5 on there is nothing left to fill and the bar hides itself.
    for (const Case c : {Case{1, true, "0%", "25%"}, Case{4, true, "75%", "100%"}, Case{5, false, "", ""}}) {
        RewardsWorld r(c.levelIndex, [](GameManager& g) { g.PlayerAbilitiesEnabled = true; });
        r.gm->PlayerAbilitiesEnabled = true;
        GameObject* o = r.w.world->CreateObject("Bar");
        auto* text = r.w.world->CreateObject("Percent", &o->transform())->AddComponent<TextRenderer>();
        auto* rect = r.w.world->CreateObject("Fill", &o->transform())->AddComponent<ShapeRectangle>();
        auto* bar = o->AddComponent<AbilityProgressUI>();
        // The text and the rectangle are handed over before the first frame, in which the bar
        // writes its starting percentage.
        bar->percentText = text;
        bar->progressRect = rect;
        r.w.Frames(1);
        EXPECT_EQ(o->activeSelf(), c.shown) << c.levelIndex;
        if (!c.shown) continue;
        EXPECT_EQ(text->text, c.start);
        // Outlasts the fill animation, so both the text and the width are read at their final
        // values.
        r.w.Seconds(2.1f);
        EXPECT_EQ(text->text, c.end);
        // A full bar is 3 units wide, so index 1 ends at 0.75 and index 4 at 3.
        EXPECT_NEAR(rect->width, 3.0f * float(c.levelIndex) / 4.0f, 1e-4f);
    }
}

} // namespace
} // namespace gh::game::test
