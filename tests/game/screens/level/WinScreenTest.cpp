// The win screen: what it shows, the double-coins handshake (paid once, only for its own placement),
// the ability hand-over, and the coin burst.
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/text/TextRenderer.h"
#include "game/rewards/AbilityOffer.h"
#include "game/art/HandSkin.h"
#include "game/rewards/UnlockHandProgressRV.h"
#include "game/rewards/WinCoinsEffect.h"
#include "game/screens/level/WinScreenUI.h"
#include "game/ui/ScreenLayout.h"
#include "tests/game/screens/level/ScreensWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

const char* kWin = "MainUI/WinSwitch/WinScreen";
const char* kDouble = "MainUI/WinSwitch/WinScreen/Buttons/DoubleCoins/DoubleCoinsButton";
const char* kEarned = "MainUI/WinSwitch/WinScreen/Rewards/Earned";

// The level won through the game core, the win screen up.
struct Won : ScreensWorld {
    // Plays the level through instead of setting State::Win, so the core pays the coins and moves
    // levelIndex on. extraCoins must be added before the kill, because the win pays out
    // coinsValue, and coinsBefore is read at the same point so that the difference is just the
    // pay. KillOne is enough, as the levels hold a single enemy.
    explicit Won(int levelIndex = 0, const std::function<void(GameManager&)>& configure = {}, int extraCoins = 0)
        : ScreensWorld(levelIndex, 20, true, configure)
    {
        PlaceScreens();
        gm->SetState(State::Start);
        w.Frames(2);
        gm->SetState(State::Playing);
        w.Frames(1);
        gm->level->coinsValue += extraCoins;
        coinsBefore = gm->coins;
        KillOne();
        w.Frames(2);
        EXPECT_EQ(gm->currentState(), State::Win);
    }
    WinScreenUI* win() const { return Find(kWin)->GetComponent<WinScreenUI>(); }
    // Reads the saved balance rather than the one in memory; -1 stands for no stored value, which
    // a real balance would not be mistaken for.
    int32_t storedCoins() { return w.prefs().GetInt("coins", -1); }
    int32_t coinsBefore = 0;
};

TEST(WinScreen, ShowsTheCoinsWonAndTheDoublingOffer)
{
    Won s(0, [](GameManager& g) { g.RVFlow = true; });
    EXPECT_TRUE(s.Shown(kDouble));
    EXPECT_TRUE(s.Shown(kEarned));
    // A level is worth 50 coins unless extraCoins raises it, so the label and the balance both
    // show 50.
    EXPECT_EQ(s.TextAt(std::string(kEarned) + "/Amount"), "50");
    EXPECT_EQ(s.gm->coins, s.coinsBefore + 50) << "the core pays the level at the win";
    EXPECT_NE(s.w.world->FindObjectOfType<WinCoinsEffect>(), nullptr);
    EXPECT_FALSE(s.gm->RewardedWatchedInLevel);
}

TEST(WinScreen, WithoutTheVideoFlowThereIsNoBurstNoOfferNoCoins)
{
    Won s(0, [](GameManager& g) { g.RVFlow = false; });
    s.gm->RVFlow = false; // the level order's assignment turns it on; this run has it off
    // A second screen copy starts with the flow off.
    GameObject* t = s.w.world->Sub<TemplateLibrary>().Get("templates/ui/MainScreens");
    s.w.world->Destroy(*s.screens);
    // `screens` must point at the new copy, because Find and Shown search under it. The game is
    // still in State::Win, so the new copy comes up as a win screen.
    s.screens = Instantiate(*t);
    s.w.Frames(2);
    EXPECT_FALSE(s.Shown(kDouble));
    EXPECT_FALSE(s.Shown(kEarned));
    EXPECT_EQ(s.w.world->FindObjectOfType<WinCoinsEffect>(), nullptr);
}

// The claim's button comes 1.7 s into the screen; the doubling stays on offer until then, so the
// screen never offers nothing but the next level.
TEST(WinScreen, ASkinClaimTakesTheDoublingOffersPlaceWhenItShows)
{
    ScreensWorld s(0, 20, true);
    s.PlaceScreens();
    // The third win of a skin's period: the counter stands on a whole number and a progress skin is left.
    s.gm->RVProgress = true;
    s.gm->unlockLevel = 1.0f;
    s.gm->progressSkins.push_back(Ref<HandSkin>(s.w.world->Sub<AssetLibrary>().Get<HandSkin>("skins/skin_gold")));
    s.gm->SetState(State::Win);
    s.w.Frames(2);
    auto* claim = s.Find("MainUI/WinSwitch/WinScreen/Rewards/UnlockHands")->GetComponent<UnlockHandProgressRV>();
    ASSERT_TRUE(claim->isClaiming);
    ASSERT_TRUE(claim->claimBtn);
    s.w.Seconds(1.2f);
    EXPECT_FALSE(claim->claimBtn->activeInHierarchy());
    EXPECT_TRUE(s.Shown("MainUI/WinSwitch/WinScreen/Buttons/DoubleCoins")) << "before the claim shows";
    s.w.Seconds(0.8f);
    EXPECT_TRUE(claim->claimBtn->activeInHierarchy());
    EXPECT_FALSE(s.Shown("MainUI/WinSwitch/WinScreen/Buttons/DoubleCoins")) << "once the claim shows";
    EXPECT_TRUE(s.Shown("MainUI/WinSwitch/WinScreen/Buttons/NextLevelButton"));
}

// Every per cent the win screen shows says what it counts: its widget holds a caption beside it.
TEST(WinScreen, EveryPercentageHasItsCaption)
{
    Won s(1, [](GameManager& g) {
        g.RVFlow = true;
        g.RVProgress = true;
        g.PlayerAbilitiesEnabled = true;
    });
    s.gm->unlockLevel = 0.334f;
    s.gm->progressSkins.push_back(Ref<HandSkin>(s.w.world->Sub<AssetLibrary>().Get<HandSkin>("skins/skin_gold")));
    auto* doorSkin = s.w.world->Sub<AssetLibrary>().Get<HandSkin>("skins/skin_lava");
    ASSERT_NE(doorSkin, nullptr);
    doorSkin->unlockLevel = 8; // the door opens on it some levels on
    s.gm->sortedSkins.push_back(Ref<HandSkin>(doorSkin));
    GameObject* t = s.w.world->Sub<TemplateLibrary>().Get("templates/ui/MainScreens");
    s.w.world->Destroy(*s.screens);
    s.screens = Instantiate(*t);
    s.w.Seconds(2.5f);
    auto isNumber = [](const std::string& text) { return text.find_first_not_of("0123456789% ") == std::string::npos; };
    int percentages = 0;
    for (TextRenderer* text : s.Find(kWin)->GetComponentsInChildren<TextRenderer>()) {
        if (!text->gameObject().activeInHierarchy() || text->text.empty() || text->text.back() != '%') continue;
        ++percentages;
        Transform* widget = text->transform().parent();
        ASSERT_NE(widget, nullptr);
        bool captioned = false;
        for (TextRenderer* other : widget->gameObject().GetComponentsInChildren<TextRenderer>())
            captioned |= other != text && other->gameObject().activeInHierarchy() && !isNumber(other->text);
        EXPECT_TRUE(captioned) << "\"" << text->text << "\" (" << text->transform().PathFromRoot() << ") has no caption";
    }
    EXPECT_GE(percentages, 3) << "the ability bar, the hand ring and the door each show one";
}

// One order of advert reports and what it should earn. The reports are played from first to last,
// and extraPaid is what comes on top of the pay for the win itself.
struct HandshakeCase {
    const char* what;
    std::vector<std::string> reports; // "reward:PLACEMENT", "closed:PLACEMENT"
    int32_t extraPaid;
};

// Payment needs both the reward and the close, in either order, and both for the DoubleCoins
// placement. Half a pair pays nothing, and a repeated pair pays nothing more.
TEST(WinScreen, DoubleCoinsIsPaidOnceAfterTheRewardForItsOwnPlacement)
{
    const HandshakeCase cases[] = {
        {"reward then close", {"reward:DoubleCoins", "closed:DoubleCoins"}, 55},
        {"close then reward", {"closed:DoubleCoins", "reward:DoubleCoins"}, 55},
        {"closed without a reward", {"closed:DoubleCoins"}, 0},
        {"a reward with no close yet", {"reward:DoubleCoins"}, 0},
        {"reports twice", {"reward:DoubleCoins", "closed:DoubleCoins", "reward:DoubleCoins", "closed:DoubleCoins"}, 55},
        {"another placement's reward", {"reward:BuyBomb", "closed:BuyBomb"}, 0},
    };
    for (const HandshakeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The 5 extra coins make the level worth 55, so a payment that ignored the level's own
        // value and used the plain 50 would show up.
        Won s(0, [](GameManager& g) { g.RVFlow = true; }, 5);
        LogCapture log;
        int32_t afterWin = s.gm->coins;
        EXPECT_EQ(afterWin, s.coinsBefore + 55);
        s.win()->DoubleCoins();
        EXPECT_EQ(s.w.ads->rewardedShown, 1);
        EXPECT_EQ(s.gm->lastRewarded, "DoubleCoins");
        for (const std::string& r : c.reports) {
            std::string placement = r.substr(r.find(':') + 1);
            // The events carry no placement, so lastRewarded is how the screen tells whose report
            // it hears. It has to be set before the Invoke.
            s.gm->lastRewarded = placement; // another screen asked for its own video in between
            // rfind with position 0 is a starts-with test: "reward:..." fires the reward event,
            // and the other prefix in the table, "closed:...", fires the close.
            if (r.rfind("reward", 0) == 0) s.gm->OnRewardedReward.Invoke();
            else s.gm->OnRewardedClosed.Invoke();
            s.w.Frames(1);
        }
        EXPECT_EQ(s.gm->coins, afterWin + c.extraPaid);
        if (c.extraPaid > 0) {
            // The payment must also have reached the saved balance, not just the one in memory.
            EXPECT_EQ(s.storedCoins(), s.gm->coins);
            EXPECT_FALSE(s.Shown(kDouble));
            auto* pop = s.w.world->Find("DoubleCoinsPop");
            ASSERT_NE(pop, nullptr);
            // The pop shows the doubled total, 2 x 55 = 110, although the balance rises by just
            // the second 55.
            EXPECT_EQ(pop->transform().Find("Amount")->gameObject().GetComponent<TextRenderer>()->text, "+110");
            // A count of 1 also covers the row that reports twice: a second pair must not be
            // logged as another payment.
            EXPECT_EQ(s.w.analytics->Count("resource:source:coins:55:reward:doubleRewardedAd"), 1);
            EXPECT_TRUE(s.w.analyticsSecond->Has("source_purchased_coins{coins=55}"));
            // On to the next level 1.5 s later, once.
            // (the reports above took a frame each after the payment)
            s.w.Seconds(1.4f);
            // The rows spend one to three frames after the payment, so this check falls at about
            // 1.42 to 1.45 s, short of 1.5. The next falls at about 1.57 to 1.6 s, past it. The
            // last second shows that the move is not repeated.
            EXPECT_EQ(log.Count("START NEXT"), 0);
            s.w.Seconds(0.15f);
            EXPECT_EQ(log.Count("START NEXT"), 1);
            s.w.Seconds(1.0f);
            EXPECT_EQ(log.Count("START NEXT"), 1);
        } else if (std::find(c.reports.begin(), c.reports.end(), "reward:DoubleCoins") == c.reports.end()) {
            EXPECT_TRUE(s.Shown(kDouble)) << "the offer stays for another try";
        }
    }
}

TEST(WinScreen, NextLevelLeavesOnceEvenWhenAskedTwice)
{
    Won s;
    LogCapture log;
    s.win()->nextLevel();
    // No frame runs between the two calls, so the second arrives before the game has had a chance
    // to move on.
    s.win()->nextLevel();
    EXPECT_EQ(log.Count("START NEXT"), 1);
}

TEST(WinScreen, TheAbilityOfferTakesOverOnTheAbilityLevel)
{
    auto abilities = [](GameManager& g) {
        g.PlayerAbilitiesEnabled = true;
        g.abilityMinLevel = 4;
    };
    Won s(3, abilities);
    ASSERT_EQ(s.gm->levelIndex, 4);
    // The offer comes from the screen's template field; give it one to create.
    GameObject* offerTmpl = s.w.world->CreateObject("AbilityOffer");
    offerTmpl->AddComponent<AbilityUnlockRVTakeOver>();
    s.w.world->Sub<TemplateLibrary>().AddObject("test/ability_offer", *offerTmpl);
    s.win()->unlockAbility = offerTmpl->GetComponent<AbilityUnlockRVTakeOver>();
    EXPECT_FALSE(s.Shown("MainUI/WinSwitch/WinScreen/Buttons"));
    s.w.Seconds(1.7f);
    EXPECT_EQ(s.w.world->FindObjectOfType<AbilityUnlockRVTakeOver>(), nullptr);
    s.w.Seconds(0.2f);
    AbilityUnlockRVTakeOver* offer = s.w.world->FindObjectOfType<AbilityUnlockRVTakeOver>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(s.win()->unlockAbility.get(), offer);
    EXPECT_FALSE(s.Shown("MainUI/WinSwitch/WinScreen/Rewards/UnlockHands"));
    offer->noThanks();
    EXPECT_TRUE(s.Shown("MainUI/WinSwitch/WinScreen/Buttons"));
}

TEST(WinScreen, PastTheAbilityLevelTheTitleMovesUpAndTheHandWidgetSitsAt157)
{
    Won s(4, [](GameManager& g) {
        g.PlayerAbilitiesEnabled = true;
        g.abilityMinLevel = 4;
    });
    ASSERT_EQ(s.gm->levelIndex, 5);
    EXPECT_FLOAT_EQ(s.Find("MainUI/WinSwitch/WinScreen/Title")->GetComponent<ScreenAnchor>()->top, 3.0f);
    EXPECT_FLOAT_EQ(s.Find("MainUI/WinSwitch/WinScreen/Rewards/UnlockHands")->transform().localPosition().y, 1.57f);
    EXPECT_TRUE(s.Shown("MainUI/WinSwitch/WinScreen/Buttons"));
}

TEST(WinScreen, TheCoinBurstFliesTwentyCoinsToTheCounter)
{
    Won s(0, [](GameManager& g) { g.RVFlow = true; });
    auto* burst = s.w.world->FindObjectOfType<WinCoinsEffect>();
    ASSERT_NE(burst, nullptr);
    ASSERT_EQ(burst->transform().childCount(), WinCoinsEffect::kCoinCount);
    // The first burst flies to the screen's top-right corner as the UI camera sees it; the counter
    // becomes the target of later bursts.
    EXPECT_EQ(burst->coinTarget.get(), s.Find("MainUI/UICoins"));
    const Screen& screen = s.w.world->Sub<Screen>();
    // The corner is taken 30 pixels in from the right edge and 25 down from the top, at depth 10
    // from the UI camera, then turned into world units.
    Vector3 target = Camera::ui(*s.w.world)->ScreenToWorldPoint(Vector3(float(screen.width) - 30, float(screen.height) - 25, 10));
    int uiLayer = s.w.world->layers().NameToLayer("UI");
    for (Transform* c : burst->transform().children()) EXPECT_EQ(c->gameObject().layer, uiLayer);
    // Longest flight: 0.25 s wait and 0.5 + scale / 2 s of flight.
    s.w.Seconds(0.3f + 0.5f + burst->scale / 2);
    for (Transform* c : burst->transform().children()) {
        // The coins come to rest 0.25 units left of the corner and at its height, shrunk to a
        // scale of 0.01.
        EXPECT_NEAR(c->position().x, target.x - 0.25f, 1e-3f);
        EXPECT_NEAR(c->position().y, target.y, 1e-3f);
        EXPECT_NEAR(c->localScale().x, 0.01f, 1e-6f);
    }
}

} // namespace
} // namespace gh::game::test
