/*
 * Checks the event log and the remote configuration against real files, each test in its own
 * temporary folder. The log tests write events, either through the two analytics services of a
 * world or straight to AnalyticsLog, then read the file back line by line as JSON. The
 * configuration test writes a document and drives the service by hand: requests only queue their
 * answers, and Update delivers them, so the order of requests and updates matters.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/GameServices.h"
#include "game/services/LocalRemoteConfig.h"
#include "support/TempFolder.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <nlohmann/json.hpp>

using namespace gh;
using namespace gh::game;

namespace {
// Parses the file as one JSON document a line. parse throws on a blank or cut-off line, so a
// half-written event fails the test by itself. A file that can't be opened gives an empty list,
// which is why callers check the count or the content.
std::vector<nlohmann::json> ReadLines(const std::string& path)
{
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
    return out;
}
} // namespace

TEST(AnalyticsLog, BothServicesWriteOneLineAnEventWithTimeServiceNameAndParameters)
{
    gh::test::TempFolder folder;
    WorldOptions o;
    o.dataDir = folder.path();
    World world(o);
    auto& s = world.Sub<GameServices>();
    s.analytics().ProgressionEvent(ProgressionStatus::Complete, "level_3", 55);
    s.analytics().ResourceEvent(ResourceFlow::Source, "coins", 50, "reward", "levelComplete");
    s.analyticsSecond().Event("level_end_3", {{"is_fail", int64_t(0)}, {"coins", int64_t(55)}});
    s.analyticsSecond().Event("rv_start", "placement", std::string("DoubleCoins"));
    // Both services write to the same file, so the lines stand in call order: two from the first
    // service, then two from the second.
    auto lines = ReadLines(s.analyticsLog().path());
    ASSERT_EQ(lines.size(), 4u);
    for (auto& l : lines) {
        EXPECT_TRUE(l["time"].is_number());
        EXPECT_TRUE(l["parameters"].is_object());
    }
    EXPECT_EQ(lines[0]["service"], "analytics");
    EXPECT_EQ(lines[0]["name"], "level_3");
    EXPECT_EQ(lines[0]["parameters"]["status"], "complete");
    EXPECT_EQ(lines[0]["parameters"]["score"], 55);
    EXPECT_EQ(lines[1]["parameters"]["itemId"], "levelComplete");
    EXPECT_EQ(lines[2]["service"], "second");
    EXPECT_EQ(lines[2]["parameters"]["coins"], 55);
    EXPECT_EQ(lines[3]["parameters"]["placement"], "DoubleCoins");
}

TEST(AnalyticsLog, EveryEventHasAnIdUniqueAcrossRuns)
{
    gh::test::TempFolder folder;
    std::set<std::string> ids;
    for (int run = 0; run < 2; ++run) {
        // The log is local to the loop body, so the first run's is destroyed before the second
        // opens the same folder. The limit of 1u << 20 bytes (1 MiB) is far above six short
        // events, so nothing rotates away and all six ids are in one file.
        AnalyticsLog log({folder.path(), "", 1u << 20, 2}, nullptr);
        for (int i = 0; i < 3; ++i) log.Write("analytics", "e", nlohmann::json::object());
    }
    for (auto& l : ReadLines(folder / "events.jsonl")) {
        ASSERT_TRUE(l["id"].is_string());
        ids.insert(l["id"].get<std::string>());
    }
    EXPECT_EQ(ids.size(), 6u) << "a second run starts no id of the first again";
}

TEST(AnalyticsLog, RotatesAtItsSizeLimitAndKeepsAFewOldFiles)
{
    gh::test::TempFolder folder;
    // A limit of 400 bytes with 2 old files kept. Sixty events fill more than three files, so the
    // oldest must be dropped and no events.3.jsonl may appear.
    AnalyticsLog log({folder.path(), "", 400, 2}, nullptr);
    for (int i = 0; i < 60; ++i) log.Write("second", "event_" + std::to_string(i), nlohmann::json::object());
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::exists(folder.path() + "/events.1.jsonl"));
    EXPECT_TRUE(fs::exists(folder.path() + "/events.2.jsonl"));
    EXPECT_FALSE(fs::exists(folder.path() + "/events.3.jsonl"));
    // The 120 bytes on top leave room for one event that carries the file over the limit.
    EXPECT_LE(fs::file_size(log.path()), 400u + 120u);
    // The newest event is in the live file, whole.
    auto lines = ReadLines(log.path());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["name"], "event_59");
}

TEST(LocalRemoteConfig, FetchAndActivateAnswerOnLaterFramesFromTheDocument)
{
    // The document holds numbers as strings: "12" has to come back from GetLong as 12. The default
    // of 1 set below is what the other two rows fall back to.
    struct Case { const char* document; bool ok; int64_t intTimer; } cases[] = {
        {R"({"int_timer": "12"})", true, 12},
        {R"({"other": "1"})", true, 1},     // no value on the remote: the default
        {R"({"int_timer": )", false, 1},    // broken: the fetch fails, defaults stay
    };
    for (auto& c : cases) {
        gh::test::TempFolder folder;
        std::ofstream(folder.path() + "/rc.json") << c.document;
        LocalRemoteConfigService rc(nullptr, {{folder.path() + "/rc.json"}, "", 1000});
        bool defaultsSet = false, activated = false;
        // Starts at a value that no row expects, so a callback that did not run can't pass for an
        // answer.
        FetchOutcome outcome = FetchOutcome::Cancelled;
        rc.SetDefaultsAsync({{"int_timer", 1}}, [&] { defaultsSet = true; });
        EXPECT_FALSE(defaultsSet); // asynchronous
        rc.Update();
        EXPECT_TRUE(defaultsSet);
        rc.FetchAsync(0, [&](FetchOutcome o) {
            outcome = o;
            // Activation is requested from inside the fetch's callback, so it is answered by the
            // next Update: the first one below delivers the outcome, the second the activation. A
            // failed fetch does not ask for it.
            if (o == FetchOutcome::Completed) rc.ActivateAsync([&] { activated = true; });
        });
        EXPECT_EQ(rc.lastFetch().status, LastFetchStatus::Pending);
        rc.Update();
        EXPECT_EQ(outcome, c.ok ? FetchOutcome::Completed : FetchOutcome::Failed) << c.document;
        rc.Update();
        EXPECT_EQ(activated, c.ok) << c.document;
        EXPECT_EQ(rc.GetLong("int_timer"), c.intTimer) << c.document;
    }
}
