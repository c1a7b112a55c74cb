// A headless session of two levels with the analytics collector on a loopback address: every level
// start, level complete and rewarded event arrives there with its parameters.
#include "game/services/AnalyticsLog.h"
#include "game/services/LocalAdvertising.h"
#include "support/LoopbackHttpServer.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>

namespace gh::game::test {
namespace {

// A quarter has an exact binary form, so it survives the trip through JSON text and can be
// compared with == in the counts at the end.
constexpr double kRewardedRevenue = 0.25;

TEST(CollectorSession, TwoLevelsOfEventsReachTheCollectorWithTheirParameters)
{
    // Declared before the server and so destroyed after it, which keeps the mutex and the list
    // alive for as long as the handler that uses them.
    std::mutex m;
    std::vector<nlohmann::json> received;
    gh::test::LoopbackHttpServer server([&](const auto& r) {
        // With exceptions turned off, a body that is not JSON comes back as a discarded value.
        // That is no object, so it is answered with 400 like any other wrong document.
        auto doc = nlohmann::json::parse(r.body, nullptr, false);
        if (!doc.is_object() || !doc["events"].is_array()) return gh::test::LoopbackHttpServer::Reply{400, "bad"};
        std::lock_guard<std::mutex> l(m);
        for (auto& e : doc["events"]) received.push_back(e);
        return gh::test::LoopbackHttpServer::Reply{200, "{}"};
    });
    // The server has to be running first, because its address goes into the world's settings here.
    CoreWorld w(false, {{"TEST_SETTING_ANALYTICS_COLLECTOR_ADDRESS", server.url("/collect")}});
    auto& s = w.world->Sub<GameServices>();
    // The real local services this time, not the recorders.
    s.SetAnalytics(std::make_unique<LocalAnalytics>(s.analyticsLog(), nullptr));
    s.SetAnalyticsSecond(std::make_unique<LocalAnalyticsSecond>(s.analyticsLog()));
    LocalAdvertising::Options ao;
    // The waits in the session depend on these times: 0.3 s covers a load of 0.1 s, and 0.6 s
    // covers a video of 0.3 s that closes itself.
    ao.loadSeconds = 0.1f;
    ao.rewardedSeconds = 0.3f;
    ao.autoClose = true;
    ao.askConsent = false;
    ao.rewardedRevenue = kRewardedRevenue;
    s.SetAdvertising(std::make_unique<LocalAdvertising>(*w.world, ao));
    auto* ads = static_cast<LocalAdvertising*>(&s.advertising());

    ASSERT_TRUE(w.world->LoadSceneNow("Main"));
    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    w.AddLevelTemplate("collector_round", 2);
    for (int round = 0; round < 2; ++round) {
        w.Frames(2);
        // Each round plays a new copy of the template, so the enemies killed in the first round
        // are there again in the second.
        gm->level = Instantiate(*w.world->Sub<TemplateLibrary>().Get("collector_round")->GetComponent<Level>());
        gm->SetState(State::Start);
        w.TapNextFrame();
        w.Frames(2);
        ASSERT_EQ(gm->currentState(), State::Playing) << round;
        for (TestEnemy* e : EnemiesOf(*gm->level)) e->Die();
        w.Frames(1);
        ASSERT_EQ(gm->currentState(), State::Win) << round;
        w.Seconds(0.3f);
        ASSERT_TRUE(ads->IsRewardedReady()) << round;
        gm->showRewarded("DoubleCoins");
        w.Seconds(0.6f);
        gm->StartNextLevel();
        w.Seconds(0.6f);
    }
    // The uploads run in the background; give them a bounded while.
    for (int i = 0; i < 600; ++i) {
        {
            // The lock covers only the look at the list. Held through the frame and the sleep, it
            // would keep the handler from adding the events being waited for.
            std::lock_guard<std::mutex> l(m);
            // Sixteen is only a lower mark: the checks below look for ten events a level, twenty
            // in all. The empty outbox is what shows that nothing is still waiting to be sent.
            if (received.size() >= 16 && s.analyticsLog().outbox()->size() == 0) break;
        }
        w.Frames(1);
        usleep(5000);
    }
    // Held to the end of the test, so all counts are taken from the same list.
    std::lock_guard<std::mutex> l(m);
    // The counts are compared for equality, so an event delivered twice fails just as a lost one
    // does.
    auto count = [&](const std::string& service, const std::string& name, const std::function<bool(const nlohmann::json&)>& ok) {
        int n = 0;
        for (auto& e : received)
            if (e["service"] == service && e["name"] == name && ok(e["parameters"])) ++n;
        return n;
    };
    auto any = [](const nlohmann::json&) { return true; };
    for (int level = 1; level <= 2; ++level) {
        std::string n = std::to_string(level);
        EXPECT_EQ(count("second", "level_start_" + n, any), 1) << n;
        // Start and complete share the name level_1 or level_2, and only the status parameter
        // tells them apart.
        EXPECT_EQ(count("analytics", "level_" + n, [](const auto& p) { return p["status"] == "start"; }), 1) << n;
        EXPECT_EQ(count("analytics", "level_" + n, [](const auto& p) { return p["status"] == "complete" && p.contains("score"); }), 1) << n;
        EXPECT_EQ(count("second", "level_end_" + n, [](const auto& p) { return p["is_fail"] == 0 && p.contains("coins"); }), 1) << n;
    }
    EXPECT_EQ(count("second", "rv_start", [](const auto& p) { return p["placement"] == "DoubleCoins"; }), 2);
    EXPECT_EQ(count("second", "rv_complete", [](const auto& p) { return p["placement"] == "DoubleCoins"; }), 2);
    EXPECT_EQ(count("analytics", "levelComplete", [](const auto& p) { return p["amount"] == 50; }), 2);
    // The local provider earns for each video shown; both services hear of it.
    auto rewardedRevenue = [](const auto& p) { return p["value"] == kRewardedRevenue && p["currency"] == "USD"; };
    EXPECT_EQ(count("second", "ad_revenue", rewardedRevenue), 2);
    EXPECT_EQ(count("second", "ad_revenue_rewarded", rewardedRevenue), 2);
    EXPECT_EQ(count("analytics", "ad_impression", [](const auto& p) { return p["adFormat"] == "rewarded" && p["revenue"] == kRewardedRevenue; }), 2);
    EXPECT_EQ(s.analyticsLog().outbox()->size(), 0u) << "every event was accepted";
}

} // namespace
} // namespace gh::game::test
