// The rewarded-video handshake every screen shares: reward and close in either order, repeats,
// another screen's placement, a video that is not marked as showing, a second request.
#include "game/rewards/RewardedVideo.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Stands in for a screen that offers a video: it asks through the shared helper and counts what
// comes back. The tests play the advert layer by setting the core's lastRewarded and raising its
// reward and close events themselves. A request normally pays once both reports have arrived for
// its placement, in either order; one not marked as showing pays on the reward alone. The helper
// listens to the core's events, so it has to be released when the component is destroyed.
class Offer : public Component {
public:
    RewardedVideo video{{"MoreKeys", "OtherKeys"}, "REWARD COMPLETED"};
    int paid = 0, rewardedCalls = 0;
    void Ask(const std::string& placement = {}, bool marksShowing = true)
    {
        video.onRewarded = [this] { ++rewardedCalls; };
        video.Show(*this, [this] { ++paid; }, placement, marksShowing);
    }
    void OnDestroy() override { video.Release(); }
};

TEST(RewardedVideo, PaysOncePerRequestForItsOwnPlacement)
{
    struct Case {
        const char* name;
        bool marksShowing;
        // A report without a colon is for MoreKeys, the placement used when none is named;
        // "reward:DoubleCoins" puts DoubleCoins into lastRewarded before the event.
        std::vector<std::string> reports; // "reward" / "closed", or "reward:PLACEMENT" for another one
        int paid;
    };
    const Case cases[] = {
        {"reward then close", true, {"reward", "closed"}, 1},
        {"close then reward", true, {"closed", "reward"}, 1},
        {"reward with no close yet", true, {"reward"}, 0},
        {"closed without a reward", true, {"closed"}, 0},
        {"everything twice", true, {"reward", "closed", "reward", "closed"}, 1},
        {"another screen's placement", true, {"reward:DoubleCoins", "closed:DoubleCoins"}, 0},
        {"not marked as showing: the reward pays", false, {"reward"}, 1},
        {"not marked as showing, repeated", false, {"reward", "reward", "closed"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row keeps listeners and requests of the previous one from
        // answering.
        CoreWorld w;
        GameManager* gm = w.CreateCore();
        auto* offer = w.world->CreateObject("Offer")->AddComponent<Offer>();
        LogCapture log;
        offer->Ask({}, c.marksShowing);
        EXPECT_EQ(gm->lastRewarded, "MoreKeys");
        for (const std::string& r : c.reports) {
            auto colon = r.find(':');
            // The events carry no placement of their own, so this field must be set before each
            // one is raised.
            gm->lastRewarded = colon == std::string::npos ? "MoreKeys" : r.substr(colon + 1);
            if (r.rfind("reward", 0) == 0) gm->OnRewardedReward.Invoke();
            else gm->OnRewardedClosed.Invoke();
        }
        EXPECT_EQ(offer->paid, c.paid);
        // The rewarded callback runs when the reward is accepted, even if payment still waits for
        // the close: "reward with no close yet" gives one call and nothing paid.
        EXPECT_EQ(offer->rewardedCalls, c.paid > 0 || offer->video.rewarded() ? 1 : 0);
        if (c.paid) {
            EXPECT_GE(log.Count("REWARD COMPLETED"), 1);
        }
        EXPECT_FALSE(offer->paid && offer->video.requested()) << "a paid request is over";
    }
}

TEST(RewardedVideo, EachRequestPaysAgainAndOnlyForThePlacementAskedFor)
{
    CoreWorld w;
    GameManager* gm = w.CreateCore();
    auto* offer = w.world->CreateObject("Offer")->AddComponent<Offer>();
    for (int round = 1; round <= 2; ++round) {
        // Ask writes MoreKeys to lastRewarded again, so the events below need no setup.
        offer->Ask();
        gm->OnRewardedReward.Invoke();
        gm->OnRewardedClosed.Invoke();
        EXPECT_EQ(offer->paid, round);
    }
    // Asked for the second placement: a report naming the first one (an older video) pays nothing.
    offer->Ask("OtherKeys");
    EXPECT_EQ(gm->lastRewarded, "OtherKeys");
    gm->lastRewarded = "MoreKeys";
    gm->OnRewardedReward.Invoke();
    gm->OnRewardedClosed.Invoke();
    EXPECT_EQ(offer->paid, 2);
    // The request for OtherKeys is still open after the foreign reports, so its own pair now pays.
    gm->lastRewarded = "OtherKeys";
    gm->OnRewardedReward.Invoke();
    gm->OnRewardedClosed.Invoke();
    EXPECT_EQ(offer->paid, 3);

    LogCapture log;
    offer->Ask("Unknown");
    EXPECT_EQ(log.Count("RewardedVideo: placement \"Unknown\" is not one this offer pays for"), 1);
    // The name is left over from the previous request: a refused placement must not overwrite it.
    EXPECT_EQ(gm->lastRewarded, "OtherKeys") << "no video is asked for";
}

TEST(RewardedVideo, ADestroyedScreenHearsNothing)
{
    CoreWorld w;
    GameManager* gm = w.CreateCore();
    GameObject* go = w.world->CreateObject("Offer");
    // The core may have listeners of its own, so the test compares with this count and not with
    // zero. It also serves for the close event below, which therefore has to start with as many
    // listeners.
    size_t before = gm->OnRewardedReward.listenerCount();
    go->AddComponent<Offer>()->Ask();
    EXPECT_EQ(gm->OnRewardedReward.listenerCount(), before + 1);
    w.world->Destroy(*go);
    // Gives the destruction a frame to take effect, including the Release in OnDestroy, before the
    // listeners are counted.
    w.world->RunFrames(1);
    EXPECT_EQ(gm->OnRewardedReward.listenerCount(), before);
    EXPECT_EQ(gm->OnRewardedClosed.listenerCount(), before);
    gm->OnRewardedReward.Invoke(); // reaches nothing freed
    gm->OnRewardedClosed.Invoke();
}

} // namespace
} // namespace gh::game::test
