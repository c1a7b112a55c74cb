// The shop scene as shipped: which cells show owned skins, the random unlocks for coins and for a
// video, the 250 coins for a video, choosing a skin, the tab of the worn skin and the grid's slide.
#include "engine/anim/FeedbackPlayer.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "game/rewards/HandSkinsShopButton.h"
#include "game/rewards/ShopScene.h"
#include "game/ui/MultiButtonsMenu.h"
#include "tests/game/rewards/RewardsWorld.h"
#include "engine/render/shapes/ShapeGroup.h"
#include "engine/render/text/TextRenderer.h"
#include "game/ui/SimpleButton.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// The tests build a Shop, drive it through the scene's handlers, advert reports or a screen tap,
// and read the outcome from the preferences, the coin count and the cells. A skin counts as owned
// when the preferences hold a key with its id, so Own() or the `before` callback is enough to hand
// one over. `before` runs while the core exists but the scene does not, which matters for whatever
// the shop settles on entry, such as the chosen cell and tab. Videos end only when a test calls
// Reward() and Close(), in the order it wants to try.
struct Shop : RewardsWorld {
    ShopScene* shop = nullptr;
    explicit Shop(const std::function<void(RewardsWorld&)>& before = {}, int coins = 0)
    {
        if (before) before(*this);
        gm->coins = coins;
        // EXPECT is used here because GoogleTest's fatal ASSERT returns from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(w.world->LoadSceneNow("Shop"));
        w.Frames(2);
        shop = w.world->FindObjectOfType<ShopScene>();
        EXPECT_NE(shop, nullptr);
    }
    HandSkinsShopButton* cell(size_t i) const { return shop->Cell(i); }
    // Writes the stored key and nothing else: cells already on screen are not refreshed by it.
    void Own(const std::string& id) { prefs().SetInt(id, 1); }
    // Lets the purchase cool-down run out.
    void Wait() { w.Seconds(1.1f); }
};

TEST(Shop, TheGridHoldsTheShippedSkinsSixToAPage)
{
    Shop s;
    ASSERT_EQ(s.shop->handsMenu->buttons.size(), 24u);
    for (size_t i = 0; i < 24; ++i) {
        ASSERT_NE(s.cell(i), nullptr) << i;
        ASSERT_TRUE(s.cell(i)->skin) << i;
        // Other tests lean on this order: page one is cells 0 to 5, page two 6 to 11, and a skin's
        // page is its index divided by six.
        EXPECT_EQ(s.cell(i)->skin->id, ShippedSkinIds()[i]) << "cell " << i;
    }
    EXPECT_TRUE(s.cell(0)->alwaysUnlocked) << "the default skin's cell";
}

TEST(Shop, CellsShowOwnershipByTheStoreKeyOfTheirSkin)
{
    struct Case {
        const char* id;
        bool stored;
        bool lockedField;
        bool owned;
    };
    // A cell is owned if it is always unlocked, if its key is stored, or if its skin is not
    // `locked`. Only the boxer row meets none of these, so it alone expects a locked cell.
    const Case cases[] = {
        {"skin_default", false, false, true}, // always unlocked
        {"skin_mint", true, true, true},      // the key decides, whatever `locked` says
        {"skin_boxer", false, true, false},
        {"skin_gold", false, false, true},    // not locked in memory: shown owned
        {"skin_neon", true, false, true},
    };
    Shop s([&](RewardsWorld& r) {
        for (const Case& c : cases)
            if (c.stored) r.prefs().SetInt(c.id, 1);
    });
    for (const Case& c : cases) {
        HandSkinsShopButton* cell = nullptr;
        for (size_t i = 0; i < 24; ++i)
            if (s.cell(i)->skin->id == c.id) cell = s.cell(i);
        ASSERT_NE(cell, nullptr);
        // `locked` is set on the loaded skin, after the scene has come up, so the cell has to be
        // told to work out its state again.
        cell->skin->locked = c.lockedField;
        cell->UpdateSkinState();
        EXPECT_EQ(cell->unlocked, c.owned) << c.id;
        EXPECT_EQ(cell->selectable, c.owned) << c.id;
        auto* collider = cell->gameObject().GetComponent<Collider2D>();
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(collider->enabled(), c.owned) << c.id << ": a locked cell cannot be touched";
        EXPECT_EQ(cell->activeState->activeSelf(), c.owned) << c.id;
    }
}

TEST(Shop, TheCoinUnlockGrantsAnUnownedSkinOfPageOneAndChargesFiveHundred)
{
    // Enough for two unlocks: 1200 - 500 = 700, then 700 - 500 = 200.
    Shop s({}, 1200);
    s.Own("skin_summer");
    s.Own("skin_rose");
    s.shop->UnlockRandomWithCoins();
    // The pick is random, so the test finds out which key appeared instead of expecting a given
    // skin. The default skin and the two owned ones leave three candidates.
    std::vector<std::string> granted;
    for (const char* id : {"skin_mint", "skin_sky", "skin_lemon"})
        if (s.prefs().HasKey(id)) granted.push_back(id);
    ASSERT_EQ(granted.size(), 1u) << "one of the three not yet owned";
    EXPECT_EQ(s.gm->handSkin->id, granted[0]) << "a granted skin is worn";
    EXPECT_EQ(s.prefs().GetString("skin"), granted[0]);
    EXPECT_EQ(s.gm->coins, 700);
    // The fallback of -1 keeps a missing key from passing for a stored amount.
    EXPECT_EQ(s.prefs().GetInt("coins", -1), 700) << "stored at once";
    EXPECT_TRUE(s.w.analyticsSecond->Has("random_unlock{with_rv=0,coins=500}"));
    EXPECT_TRUE(s.w.analyticsSecond->Has("sink_coins{coins=500}"));

    // No time has passed since the first press, so the cool-down still holds, although coins and
    // unowned skins remain.
    s.shop->UnlockRandomWithCoins();
    EXPECT_EQ(s.gm->coins, 700) << "a second press within the second grants nothing";
    s.Wait();
    s.shop->UnlockRandomWithCoins();
    EXPECT_EQ(s.gm->coins, 200);
}

TEST(Shop, TheLastSkinOfPageOneHidesTheCoinUnlockAndMovesMoreCoinsToTheMiddle)
{
    // With these four and the default skin owned, skin_lemon is the only prize left, which makes
    // the random pick certain. The 500 coins are exactly the price, so this also covers paying
    // down to zero.
    Shop s([](RewardsWorld& r) {
        for (const char* id : {"skin_summer", "skin_mint", "skin_rose", "skin_sky"}) r.prefs().SetInt(id, 1);
    }, 500);
    s.Wait();
    s.shop->UnlockRandomWithCoins();
    EXPECT_TRUE(s.prefs().HasKey("skin_lemon"));
    EXPECT_EQ(s.gm->coins, 0);
    EXPECT_FALSE(s.shop->unlockCommonButton->activeSelf());
    EXPECT_FLOAT_EQ(s.shop->moreCoinButton->transform().localPosition().x, 0.0f);
}

TEST(Shop, WithPageOneOwnedTheCoinUnlockOnlyReportsThePress)
{
    Shop s({}, 900);
    // Stored after the scene has loaded: the press must go by the keys as they are at that moment,
    // not by what the cells showed on entry.
    for (const char* id : {"skin_summer", "skin_mint", "skin_rose", "skin_sky", "skin_lemon"}) s.Own(id);
    s.Wait();
    // Compared as a difference, so events already recorded do not matter.
    int before = s.w.analytics->Count("design:UI:Shop:UnlockCommon");
    s.shop->UnlockRandomWithCoins();
    EXPECT_EQ(s.w.analytics->Count("design:UI:Shop:UnlockCommon"), before + 1);
    EXPECT_EQ(s.gm->coins, 900) << "nothing to grant, nothing charged";
    EXPECT_FALSE(s.prefs().HasKey("skin_default")) << "the default skin is never a prize";
}

TEST(Shop, TheVideoUnlockPaysOnceWhicheverReportComesFirst)
{
    struct Case {
        const char* name;
        bool rewardBeforeClose;
    };
    // The advert layer may send its two reports in either order. The skin is due only when both
    // have arrived, so each case checks that the first report alone grants nothing.
    for (const Case c : {Case{"reward, then close", true}, Case{"close, then reward", false}}) {
        Shop s;
        s.shop->UnlockRandomWithRV();
        ASSERT_TRUE(s.shop->unlockRVButton) << c.name;
        // The skin is picked at the press, before the video ends. Its id is copied so that the
        // later checks still name that skin whatever the field holds by then.
        std::string chosen = s.shop->unlockRVButton->skin->id;
        if (c.rewardBeforeClose) {
            s.Reward();
            EXPECT_FALSE(s.prefs().HasKey(chosen)) << c.name << ": paid when the video closes";
            s.Close();
        } else {
            s.Close();
            EXPECT_FALSE(s.prefs().HasKey(chosen)) << c.name;
            s.Reward();
        }
        EXPECT_TRUE(s.prefs().HasKey(chosen)) << c.name;
        EXPECT_EQ(s.gm->handSkin->id, chosen) << c.name;
        int owned = 0;
        // Cells 6 to 11 are page two, where the video's prize comes from. Counting the whole page
        // catches a second skin granted beside the chosen one.
        for (size_t i = 6; i < 12; ++i) owned += s.prefs().HasKey(s.cell(i)->skin->id) ? 1 : 0;
        EXPECT_EQ(owned, 1) << c.name;
        // A full pair of reports with no new press must find nothing left to pay.
        s.Reward();
        s.Close();
        owned = 0;
        for (size_t i = 6; i < 12; ++i) owned += s.prefs().HasKey(s.cell(i)->skin->id) ? 1 : 0;
        EXPECT_EQ(owned, 1) << c.name << ": a repeated report grants nothing more";
    }
}

TEST(Shop, AVideoForAnotherPlacementOrClosedWithoutRewardGrantsNoSkin)
{
    Shop s;
    s.shop->UnlockRandomWithRV();
    s.Close();
    for (size_t i = 6; i < 12; ++i) EXPECT_FALSE(s.prefs().HasKey(s.cell(i)->skin->id));
    // After a close without a reward, the reward may still come late, as the test above shows.
    // Once a video for another placement starts, its reward must not be taken for the late one.
    s.gm->showRewarded("DoubleCoins");
    s.Reward();
    s.Close();
    for (size_t i = 6; i < 12; ++i) EXPECT_FALSE(s.prefs().HasKey(s.cell(i)->skin->id));
}

TEST(Shop, MoreCoinsPaysTwoHundredFiftyOnceAndStoresThem)
{
    Shop s({}, 40);
    s.shop->GetMoreCoins();
    AudioMixer& mixer = s.w.world->Sub<AudioMixer>();
    // Taken before the reports, so that a rise can only come from what follows them.
    size_t voices = mixer.voiceCount();
    s.Reward();
    s.Close();
    s.w.Frames(2);
    EXPECT_GT(mixer.voiceCount(), voices) << "the grant is heard";
    bool jingle = false;
    // The voice count shows that something sounds, but not what. This looks for a feedback player
    // in the scene with a sound step that names the coin clip.
    for (FeedbackPlayer* f : s.w.world->FindObjectsOfType<FeedbackPlayer>())
        for (const FeedbackStep& step : f->feedbacks) jingle |= step.kind == FeedbackKind::Sound && step.clip == "reward_coins";
    EXPECT_TRUE(jingle) << "coins pour in with their jingle";
    s.Close();
    // 40 + 250 = 290. Two more closes, one before this check and one after, must not pay again.
    EXPECT_EQ(s.gm->coins, 290);
    EXPECT_EQ(s.prefs().GetInt("coins", -1), 290);
    EXPECT_TRUE(s.w.analyticsSecond->Has("source_purchased_coins{coins=250}"));
    s.Close();
    EXPECT_EQ(s.gm->coins, 290);
}

TEST(Shop, OnEntryTheWornSkinsCellAndItsPageAreChosen)
{
    struct Case {
        const char* id;
        int page;
    };
    // One skin from each page: indices 2, 8, 14 and 22 divided by six give pages 0, 1, 2 and 3.
    for (const Case c : {Case{"skin_mint", 0}, Case{"skin_zebra", 1}, Case{"skin_ice", 2}, Case{"skin_royal", 3}}) {
        Shop s([&](RewardsWorld& r) {
            r.prefs().SetInt(c.id, 1);
            // The worn skin must be in place before the scene loads, since the tab and the chosen
            // cell are picked on entry.
            r.gm->handSkin = r.Skin(c.id);
        });
        EXPECT_EQ(s.shop->tabsMenu->value, c.page) << c.id;
        HandSkinsShopButton* worn = nullptr;
        for (size_t i = 0; i < 24; ++i)
            if (s.cell(i)->skin->id == c.id) worn = s.cell(i);
        ASSERT_NE(worn, nullptr);
        EXPECT_TRUE(worn->isSelected) << c.id;
        // The grid closes 40 % of the way each frame and never passes its page.
        float target = -12.9f * float(c.page), last = s.shop->handsMenu->transform().localPosition().x;
        // Each frame leaves 60 % of the distance. Even from the full 38.7 units to the last page,
        // forty frames leave 38.7 * 0.6^40, about 5e-8, far inside the final tolerance.
        for (int f = 0; f < 40; ++f) {
            s.w.Frames(1);
            float x = s.shop->handsMenu->transform().localPosition().x;
            EXPECT_LE(std::abs(x - target), std::abs(last - target) + 1e-4f) << c.id;
            // Pages lie towards negative x, so an x below the target would mean that the grid had
            // slid past its page.
            EXPECT_GE(x, target - 1e-3f) << c.id;
            last = x;
        }
        EXPECT_NEAR(last, target, 1e-3f) << c.id;
    }
}

TEST(Shop, TouchingAnOwnedCellWearsAndSavesItsSkin)
{
    Shop s([](RewardsWorld& r) { r.prefs().SetInt("skin_rose", 1); });
    // Cell 3 holds skin_rose. Calling the handler directly leaves out the collider, which the
    // ownership test covers.
    s.cell(3)->OnTouch();
    EXPECT_EQ(s.gm->handSkin->id, "skin_rose");
    EXPECT_EQ(s.prefs().GetString("skin"), "skin_rose");
    EXPECT_TRUE(s.cell(3)->isSelected);
    EXPECT_FALSE(s.cell(0)->isSelected) << "one chosen cell at a time";
}

TEST(Shop, ItsBackButtonTakesAPlayerBackToTheLevel)
{
    Shop s;
    s.gm->showAds = false;
    GameObject* back = s.w.world->Find("BackButton");
    ASSERT_NE(back, nullptr);
    Camera* ui = Camera::ui(*s.w.world);
    ASSERT_NE(ui, nullptr);
    // The tap goes through the input layer at the button's place on screen, so the button has to
    // be visible to the UI camera and touchable there, not merely present.
    Vector3 p = ui->WorldToScreenPoint(back->transform().position());
    s.w.input->Tap(s.w.world->time.frameCount + 1, {p.x, p.y});
    s.w.Seconds(0.7f);
    EXPECT_EQ(s.w.world->activeScene().name(), "Main");
    // The manager outlives the scene change; a second core made by the level scene would show up
    // here as a different pointer.
    EXPECT_EQ(GameManager::Instance.get(), s.gm) << "the core is the one that came into the shop";
}

} // namespace
} // namespace gh::game::test
