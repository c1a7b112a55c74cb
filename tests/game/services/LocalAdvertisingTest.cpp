/*
 * Steps LocalAdvertising through loading, showing and closing an advert and compares the names its
 * callbacks push into a list with the expected sequence. Most tests build an AdWorld from short
 * timings, call Initialize, let enough time pass for the load, ask for an advert and run more
 * frames before looking at the reports. The consent test builds its own worlds instead, two in a
 * row on one folder, so that the second finds what the first stored.
 */
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/render/Camera.h"
#include "game/services/AdvertCard.h"
#include "game/services/ConsentCard.h"
#include "support/TempFolder.h"
#include "game/services/LocalAdvertising.h"
#include <gtest/gtest.h>

using namespace gh;
using namespace gh::game;

namespace {

// The listeners capture this, so an AdWorld must stay where it was built. The world is declared
// before ads because ads is constructed from it and has to be destroyed first.
struct AdWorld {
    World world;
    LocalAdvertising ads;
    std::vector<std::string> reports;
    std::shared_ptr<ScriptedInput> input = std::make_shared<ScriptedInput>();

    explicit AdWorld(LocalAdvertising::Options o) : ads(world, o)
    {
        world.Sub<Input>().SetSource(input);
        ads.onInterstitialOpened.AddListener([this] { reports.push_back("int_opened"); });
        ads.onInterstitialClosed.AddListener([this] { reports.push_back("int_closed"); });
        ads.onInterstitialShowFailed.AddListener([this] { reports.push_back("int_failed"); });
        ads.onRewardedOpened.AddListener([this] { reports.push_back("rv_opened"); });
        ads.onRewarded.AddListener([this] { reports.push_back("rv_reward"); });
        ads.onRewardedClosed.AddListener([this] { reports.push_back("rv_closed"); });
    }
    // Steps whole frames of 1/60 s, with the count cut down to an integer: 2.5 s gives 150 frames,
    // and less than one frame's time gives none. The world does not update ads here, so each step
    // hands it the clock by hand before the frame.
    void Run(float seconds)
    {
        for (int i = 0; i < int(seconds * 60); ++i) {
            ads.Update(world.time.realtimeSinceStartup);
            world.Frame(1.0f / 60);
        }
    }
};

LocalAdvertising::Options Opts(AdProviderMode mode, bool autoClose = true)
{
    LocalAdvertising::Options o;
    o.mode = mode;
    o.loadSeconds = 0.5f;
    o.slowLoadSeconds = 4;
    o.interstitialSeconds = 1;
    o.rewardedSeconds = 2;
    o.autoClose = autoClose;
    o.askConsent = false;
    return o;
}

} // namespace

TEST(LocalAdvertising, LoadsThenShowsAnInterstitialCardThatTakesThePointerUntilClosed)
{
    AdWorld w(Opts(AdProviderMode::Normal));
    w.ads.Initialize();
    EXPECT_FALSE(w.ads.IsInterstitialReady());
    w.Run(0.7f);
    ASSERT_TRUE(w.ads.IsInterstitialReady());
    w.ads.ShowInterstitial();
    // The loaded advert is used up by the call itself, before another frame runs.
    EXPECT_FALSE(w.ads.IsInterstitialReady());
    w.Run(0.1f);
    ASSERT_TRUE(w.ads.showing());
    EXPECT_TRUE(w.world.Sub<Input>().overlayActive());
    EXPECT_EQ(w.reports, (std::vector<std::string>{"int_opened"}));
    w.Run(1.2f);
    EXPECT_FALSE(w.ads.showing());
    EXPECT_FALSE(w.world.Sub<Input>().overlayActive());
    EXPECT_EQ(w.reports, (std::vector<std::string>{"int_opened", "int_closed"}));
    // It loads the next one by itself.
    w.Run(0.7f);
    EXPECT_TRUE(w.ads.IsInterstitialReady());
}

TEST(LocalAdvertising, RewardedPaysWhenWatchedAndNotWhenSkipped)
{
    AdWorld w(Opts(AdProviderMode::Normal));
    w.ads.Initialize();
    w.Run(0.7f);
    w.ads.ShowRewarded();
    // Covers the 2 s video and its closing. Comparing the whole list also fixes the order, with
    // the reward before the close.
    w.Run(2.5f);
    EXPECT_EQ(w.reports, (std::vector<std::string>{"rv_opened", "rv_reward", "rv_closed"}));

    w.reports.clear();
    // The next video needs a load of its own before it can be shown.
    w.Run(0.7f);
    ASSERT_TRUE(w.ads.IsRewardedReady());
    w.ads.ShowRewarded();
    w.Run(0.2f);
    ASSERT_NE(w.ads.card(), nullptr);
    w.ads.card()->Close(); // the skip before the reward
    w.Run(0.1f);
    EXPECT_EQ(w.reports, (std::vector<std::string>{"rv_opened", "rv_closed"}));
}

TEST(LocalAdvertising, ATapOnTheCloseButtonClosesTheCardOnceItMayBeClosed)
{
    AdWorld w(Opts(AdProviderMode::Normal, /*autoClose*/ false));
    w.ads.Initialize();
    w.Run(0.7f);
    w.ads.ShowInterstitial();
    w.Run(0.1f);
    AdvertCard* card = w.ads.card();
    ASSERT_NE(card, nullptr);
    Transform* close = card->transform().FindDeep("CloseButton");
    Camera* cam = card->transform().FindDeep("OverlayCamera")->gameObject().GetComponent<Camera>();
    ASSERT_TRUE(close && cam);
    // Taps are given in screen pixels, so the button's world position goes through the card's own
    // camera.
    Vector3 screen = cam->WorldToScreenPoint(close->position());
    int64_t f = w.world.time.frameCount;
    w.input->Tap(f + 2, Vector2(screen.x, screen.y)); // still counting down: ignored
    w.Run(0.2f);
    EXPECT_TRUE(w.ads.showing());
    // About 1.3 s have now passed since the show, beyond the 1 s countdown, yet without autoClose
    // the card stays up.
    w.Run(1.0f);
    EXPECT_TRUE(w.ads.showing()); // waits for the player
    // The earlier frame number is long past by now, so the second tap is scheduled from a fresh
    // one.
    f = w.world.time.frameCount;
    w.input->Tap(f + 2, Vector2(screen.x, screen.y));
    w.Run(0.2f);
    EXPECT_FALSE(w.ads.showing());
    EXPECT_EQ(w.reports.back(), "int_closed");
}

// NoFill has nothing to show, while Fail reports ready and then fails on showing. A rewarded
// request with nothing loaded stays silent, but one that fails on showing still reports its close,
// without a reward.
TEST(LocalAdvertising, ProviderModesTable)
{
    struct Case {
        AdProviderMode mode;
        float wait;
        bool readyAfterWait;
        std::vector<std::string> interstitialReports, rewardedReports;
    } cases[] = {
        {AdProviderMode::NoFill, 1.0f, false, {"int_failed"}, {}},
        {AdProviderMode::Fail, 1.0f, true, {"int_failed"}, {"rv_closed"}},
        {AdProviderMode::Slow, 1.0f, false, {"int_failed"}, {}},
        {AdProviderMode::Slow, 4.5f, true, {"int_opened", "int_closed"}, {"rv_opened", "rv_reward", "rv_closed"}},
    };
    for (auto& c : cases) {
        AdWorld w(Opts(c.mode));
        w.ads.Initialize();
        w.Run(c.wait);
        EXPECT_EQ(w.ads.IsInterstitialReady(), c.readyAfterWait) << int(c.mode);
        w.ads.ShowInterstitial();
        w.Run(1.5f);
        EXPECT_EQ(w.reports, c.interstitialReports) << int(c.mode);
        w.reports.clear();
        w.ads.ShowRewarded();
        // In the first Slow row the request comes 2.5 s after Initialize and this run ends at 5 s,
        // past the 4 s load. The empty list therefore also shows that an early request is not
        // played later.
        w.Run(2.5f);
        EXPECT_EQ(w.reports, c.rewardedReports) << int(c.mode);
    }
}

TEST(LocalAdvertising, TheConsentQuestionIsAskedOnceAndItsAnswerIsKept)
{
    gh::test::TempFolder folder;
    for (int run = 0; run < 2; ++run) {
        WorldOptions o;
        o.dataDir = folder.path();
        World world(o);
        // Default options, since Opts would switch the consent question off.
        LocalAdvertising::Options opts;
        LocalAdvertising ads(world, opts);
        ads.Initialize();
        world.RunFrames(2);
        auto cards = world.FindObjectsOfType<ConsentCard>();
        if (run == 0) {
            ASSERT_EQ(cards.size(), 1u);
            EXPECT_TRUE(world.Sub<Input>().overlayActive()) << "the game waits for the answer";
            EXPECT_EQ(ads.playerConsent(), -1);
            cards[0]->Answer(true);
            world.RunFrames(1);
            EXPECT_FALSE(world.Sub<Input>().overlayActive());
            // The player's answer and the granted consent are separate: consentGiven is checked
            // only after this call.
            ads.GrantConsent();
            EXPECT_TRUE(ads.consentGiven());
        } else {
            EXPECT_TRUE(cards.empty()) << "answered in the earlier run";
            EXPECT_EQ(ads.playerConsent(), 1);
        }
    }
}
