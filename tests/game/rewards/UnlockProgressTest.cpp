// The skin progress of the win screen (a third a win toward the next progress skin, with its claim),
// the door progress by level, and the unlock screen's three-second video offer.
#include "engine/core/Log.h"
#include "engine/render/text/TextRenderer.h"
#include "game/rewards/UnlockHandProgressRV.h"
#include "game/rewards/UnlockScreen.h"
#include "tests/game/rewards/RewardsWorld.h"
#include "engine/render/shapes/ShapeGroup.h"
#include "engine/render/text/TextRenderer.h"
#include "game/ui/SimpleButton.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// These tests check how progress toward a skin is chosen, shown and paid out. ChooseSkin() turns a
// win counter into a skin, and Choose() turns a level into a target with a start and an end
// fraction; both are called directly with tables of inputs. The widgets run in a live world
// instead, where moving its clock forward plays their fills, countdowns and delays. HandWidget
// wires its widget by hand, while SkinOffer spawns the shipped template. A grant is read back as
// the skin's key in the preferences.
TEST(UnlockProgress, PercentsRoundHalvesToEven)
{
    struct Case {
        float p;
        const char* text;
    };
    // 12.5 goes down to 12 and 13.5 up to 14, the even neighbour each time. The 0.125 row is the
    // one that tells this from rounding halves up, which would give 13.
    for (const Case c : {Case{0.0f, "0%"}, Case{0.084f, "8%"}, Case{0.334f, "33%"}, Case{0.125f, "12%"}, Case{0.135f, "14%"}, Case{1.0f, "100%"}})
        EXPECT_EQ(PercentText(c.p), c.text) << c.p;
}

TEST(UnlockProgress, TheHandWidgetOffersTheFirstNotOwnedProgressSkinOfItsPeriod)
{
    RewardsWorld r;
    // In shop order: gold, lava, ice, robot, tiger, alien.
    std::vector<Ref<HandSkin>> list = r.gm->progressSkins;
    struct Case {
        float counter;
        std::vector<std::string> owned;
        const char* expected; // "" for none
    };
    // The period is the counter rounded up, less one, modulo the six skins: 1.334 gives 1, lava;
    // 6.0 gives 5, alien; 6.334 gives 6, which wraps to 0, gold. A whole counter therefore still
    // belongs to the period it completes. From there the search passes over owned skins, wrapping
    // too, until it finds one or has tried them all.
    const Case cases[] = {
        {0.334f, {}, "skin_gold"},
        {1.0f, {}, "skin_gold"},          // the due skin of the period that just ended
        {1.334f, {}, "skin_lava"},
        {1.0f, {"skin_gold"}, "skin_lava"},
        {5.334f, {}, "skin_alien"},
        {6.0f, {}, "skin_alien"},
        {6.334f, {}, "skin_gold"},        // past the end it wraps
        {5.334f, {"skin_alien"}, "skin_gold"},
        {2.0f, {"skin_gold", "skin_lava", "skin_ice", "skin_robot", "skin_tiger", "skin_alien"}, ""},
    };
    for (const Case& c : cases) {
        HandSkin* s = UnlockHandProgressRV::ChooseSkin(c.counter, list, [&](const std::string& id) {
            return std::find(c.owned.begin(), c.owned.end(), id) != c.owned.end();
        });
        EXPECT_EQ(s ? s->id : std::string(), c.expected) << "counter " << c.counter;
    }
    EXPECT_EQ(UnlockHandProgressRV::ChooseSkin(1.0f, {}, [](const std::string&) { return false; }), nullptr) << "an empty list offers nothing";
}

struct HandWidget : RewardsWorld {
    UnlockHandProgressRV* widget = nullptr;
    explicit HandWidget(float counter)
    {
        gm->RVProgress = true;
        gm->unlockLevel = counter;
        GameObject* root = w.world->CreateObject("Widget");
        // The object stays inactive while its parts are wired and is switched on last, so the
        // widget comes alive with its text, its button and the manager's counter already set.
        root->SetActive(false);
        auto* text = w.world->CreateObject("Percent", &root->transform())->AddComponent<TextRenderer>();
        GameObject* claim = w.world->CreateObject("Claim", &root->transform());
        claim->SetActive(false);
        widget = root->AddComponent<UnlockHandProgressRV>();
        widget->percentText = text;
        widget->claimBtn = claim;
        root->SetActive(true);
    }
    std::string percent() const { return widget->percentText->text; }
};

TEST(UnlockProgress, TheHandWidgetFillsFromAQuarterBelowToTheCounter)
{
    struct Case {
        float counter;
        const char* start;
        const char* end;
        bool claiming;
    };
    // The start is the counter less 0.25: 0.334 gives 8.4 %, shown as 8 %, and 0.668 gives 41.8 %,
    // shown as 42 %. A whole counter reads as a full bar with a claim, not as an empty one.
    for (const Case c : {Case{0.334f, "8%", "33%", false}, Case{0.668f, "42%", "67%", false}, Case{1.0f, "75%", "100%", true}}) {
        HandWidget h(c.counter);
        EXPECT_EQ(h.percent(), c.start) << c.counter;
        EXPECT_EQ(h.widget->isClaiming, c.claiming) << c.counter;
        h.w.Seconds(0.7f);
        EXPECT_EQ(h.percent(), c.start) << c.counter << ": the fill waits 0.8 s";
        // 0.7 + 1.2 = 1.9 s in all, past both the end of the fill and the 1.7 s at which the claim
        // appears.
        h.w.Seconds(1.2f);
        EXPECT_EQ(h.percent(), c.end) << c.counter;
        EXPECT_EQ(h.widget->claimBtn->activeSelf(), c.claiming) << c.counter << ": the claim comes 1.7 s after the widget";
    }
}

TEST(UnlockProgress, TheClaimGrantsItsSkinOnceForItsOwnPlacementAndMovesOn)
{
    HandWidget h(1.0f);
    h.w.Seconds(1.8f);
    ASSERT_TRUE(h.widget->claimBtn->activeSelf());
    // A complete video for another placement, reported while the claim is on offer, must leave the
    // skin alone.
    h.gm->showRewarded("DoubleCoins");
    h.Reward();
    h.Close();
    EXPECT_FALSE(h.prefs().HasKey("skin_gold")) << "another screen's video";
    // Capture starts after the other placement's video, so the counts below cover only the claim.
    LogCapture log;
    h.widget->ClaimSkin();
    h.Reward();
    EXPECT_FALSE(h.prefs().HasKey("skin_gold")) << "paid when the video closes";
    h.Close();
    EXPECT_TRUE(h.prefs().HasKey("skin_gold"));
    EXPECT_EQ(h.prefs().GetString("skin"), "skin_gold");
    EXPECT_FALSE(h.widget->claimBtn->activeSelf());
    // The reports come again, in the other order, before the delayed next level starts. Neither
    // the grant nor the start may happen twice.
    h.Close();
    h.Reward();
    h.w.Seconds(1.2f);
    EXPECT_EQ(log.Count("Rewarded AD COMPLETED - SKIN"), 1);
    EXPECT_EQ(log.Count("START NEXT"), 1) << "the next level starts once, a second after the grant";
}

TEST(UnlockProgress, TheDoorPicksItsTargetAndProgressFromTheLevel)
{
    RewardsWorld r;
    auto skin = [&](const char* id, int level) {
        HandSkin* s = r.Skin(id);
        s->unlockLevel = level;
        s->locked = true;
        return Ref<HandSkin>(s);
    };
    // Listed by rising unlock level; the cases below count progress from one entry's level to the
    // next.
    std::vector<Ref<HandSkin>> sorted = {skin("skin_mint", 3), skin("skin_rose", 7)};
    struct Case {
        int L;
        const char* target;
        float start, percent;
        bool due;
    };
    // Up to the last skin, progress runs between neighbouring unlock levels and starts from the
    // previous level's share. At level 5, between 3 and 7, that is (5 - 3) / 4 = 0.5, starting
    // from (4 - 3) / 4 = 0.25. Past the last skin the bar starts 0.2 below its end instead, as in
    // 0.25 - 0.2 = 0.05 at level 9.
    const Case cases[] = {
        {1, "skin_mint", 0.0f, 1.0f / 3, false},
        {3, "skin_mint", 2.0f / 3, 1.0f, true},
        {5, "skin_rose", 0.25f, 0.5f, false},
        {7, "skin_rose", 0.75f, 1.0f, true},
        {9, "skin_mint", 0.05f, 0.25f, false}, // past the last: a quarter a level, one skin every four
        {11, "skin_rose", 0.55f, 0.75f, false},
        {12, "skin_rose", 0.8f, 1.0f, true},
    };
    UnlockProgressUI& door = *r.w.world->CreateObject("Door")->AddComponent<UnlockProgressUI>();
    for (const Case& c : cases) {
        ASSERT_TRUE(door.Choose(c.L, sorted)) << c.L;
        ASSERT_TRUE(door.target) << c.L;
        EXPECT_EQ(door.target->id, c.target) << "L " << c.L;
        EXPECT_NEAR(door.unlockStartPercent, c.start, 1e-5f) << "L " << c.L;
        EXPECT_NEAR(door.unlockPercent, c.percent, 1e-5f) << "L " << c.L;
        EXPECT_EQ(door.willUnlock, c.due) << "L " << c.L;
    }
    EXPECT_FALSE(door.Choose(4, {})) << "no skins: nothing to read, nothing shown";
    // Clearing `locked` is what makes both skins count as owned here; no key is stored.
    for (auto& s : sorted) s->locked = false;
    EXPECT_FALSE(door.Choose(9, sorted)) << "past the last with every skin owned";
}

struct SkinOffer : RewardsWorld {
    UnlockScreen* screen = nullptr;
    SkinOffer()
    {
        screen = Spawn<UnlockScreen>("templates/ui/unlock_screen");
        EXPECT_NE(screen, nullptr);
        // The skin is set right after the spawn, before the first frame runs, so the screen has
        // its prize from the start.
        if (screen) screen->handSkin = Skin("skin_lava");
        w.Frames(1);
    }
};

TEST(UnlockScreen, LeftAloneItCountsThreeTwoOneAndGoes)
{
    SkinOffer o;
    ASSERT_NE(o.screen, nullptr);
    EXPECT_EQ(o.screen->countDownText->text, "3");
    o.w.Seconds(1.3f);
    EXPECT_EQ(o.screen->countDownText->text, "2");
    o.w.Seconds(2.5f);
    EXPECT_TRUE(o.screen->gameObject().activeSelf()) << "still shrinking at 3.8 s";
    // 1.3 + 2.5 + 0.4 = 4.2 s, just past the moment the screen hides.
    o.w.Seconds(0.4f);
    EXPECT_FALSE(o.screen->gameObject().activeSelf()) << "hidden about 4.05 s after it opened";
    EXPECT_FALSE(o.prefs().HasKey("skin_lava"));
}

TEST(UnlockScreen, GetStopsTheCountdownAndOnlyItsOwnVideoGrantsEvenAfterADecline)
{
    SkinOffer o;
    ASSERT_NE(o.screen, nullptr);
    o.screen->getSkin();
    EXPECT_FALSE(o.screen->countDownText->gameObject().activeSelf());
    // Longer than the whole countdown, so a timer still running would have hidden the screen by
    // now.
    o.w.Seconds(5.0f);
    EXPECT_TRUE(o.screen->gameObject().activeSelf()) << "waiting for the video, the screen stays";
    o.screen->onNoThanks();
    EXPECT_FALSE(o.screen->gameObject().activeSelf());
    o.gm->showRewarded("MoreKeys");
    o.Reward();
    EXPECT_FALSE(o.prefs().HasKey("skin_lava"));
    o.gm->showRewarded("UnlockSkin");
    // The reward alone is enough here, with no close report, unlike the win screen's claim. The
    // video is started by its placement name, not by the screen, which is already hidden.
    o.Reward();
    EXPECT_TRUE(o.prefs().HasKey("skin_lava")) << "the reward reaches the hidden screen";
    EXPECT_EQ(o.prefs().GetString("skin"), "skin_lava");
    EXPECT_EQ(o.gm->handSkin->id, "skin_lava");
}

} // namespace
} // namespace gh::game::test
