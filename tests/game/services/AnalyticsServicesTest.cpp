/*
 * Checks the analytics event log and the remote configuration read from a file, using real
 * temporary folders and reading the results back from disk or from the captured log. The log tests
 * cover the form of a line, ids that stay distinct when the log is opened again, rotation, and a
 * disk that counts as full. The configuration tests write the document first, then set defaults,
 * fetch and activate in that order. Those answers come through callbacks on later frames or
 * updates, so the tests have to step the world or the service before they look at a value.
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
// Parses each line by itself, so one blank or half-written line throws and fails the calling test.
// A file that cannot be opened gives an empty list, which the callers notice through their count
// checks.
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
    // The world is still alive here, so the events must already be in the file and not wait for
    // the services to shut down.
    auto lines = ReadLines(s.analyticsLog().path());
    ASSERT_EQ(lines.size(), 4u);
    for (auto& l : lines) {
        EXPECT_TRUE(l["time"].is_number());
        EXPECT_TRUE(l["parameters"].is_object());
    }
    // The indices follow the order of the calls above across both services, because they write to
    // one shared log.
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
    // Each pass builds a new log on the same folder and destroys it at the end, as a restart of
    // the game would. Ids that began again at the same value would leave three in the set, not
    // six.
    for (int run = 0; run < 2; ++run) {
        AnalyticsLog log({folder.path(), "", 1u << 20, 2}, nullptr);
        for (int i = 0; i < 3; ++i) log.Write("analytics", "e", nlohmann::json::object());
    }
    for (auto& l : ReadLines(folder / "events.jsonl")) {
        // Must stop the test, since get<std::string>() throws on a value that is not a string.
        ASSERT_TRUE(l["id"].is_string());
        ids.insert(l["id"].get<std::string>());
    }
    EXPECT_EQ(ids.size(), 6u) << "a second run starts no id of the first again";
}

TEST(AnalyticsLog, RotatesAtItsSizeLimitAndKeepsAFewOldFiles)
{
    gh::test::TempFolder folder;
    AnalyticsLog log({folder.path(), "", 400, 2}, nullptr);
    // Sixty lines pass the 400-byte limit many times over, so old files have to be dropped as well
    // as made.
    for (int i = 0; i < 60; ++i) log.Write("second", "event_" + std::to_string(i), nlohmann::json::object());
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::exists(folder.path() + "/events.1.jsonl"));
    EXPECT_TRUE(fs::exists(folder.path() + "/events.2.jsonl"));
    EXPECT_FALSE(fs::exists(folder.path() + "/events.3.jsonl"));
    // The extra 120 bytes leave room for one line that crosses the limit, so the live file may
    // reach 520 bytes.
    EXPECT_LE(fs::file_size(log.path()), 400u + 120u);
    // The newest event is in the live file, whole.
    auto lines = ReadLines(log.path());
    // back() on an empty vector is undefined, so an empty live file has to end the test here.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["name"], "event_59");
}

TEST(AnalyticsLog, KeepsNoEventsWhileTheDiskIsTooFull)
{
    gh::test::TempFolder folder;
    LogCapture capture;
    {
        // Half the range of a 64-bit count is more free space than a real disk has, so the disk
        // counts as too full from the first event.
        AnalyticsLog log({folder.path(), "", 1u << 20, 2, 20, UINT64_MAX / 2}, nullptr);
        for (int i = 0; i < 50; ++i) log.Write("second", "event_" + std::to_string(i), nlohmann::json::object());
        // The count takes in events that were not kept: it reaches 50 while the file stays empty.
        EXPECT_EQ(log.written(), 50);
    }
    // Measured after the scope has destroyed the log, so anything held back until then would show.
    // file_size throws if the file is absent, so it must exist and be empty.
    EXPECT_EQ(std::filesystem::file_size(folder.path() + "/events.jsonl"), 0u);
    int warnings = 0;
    for (auto& l : capture.lines()) warnings += l.text.find("is nearly full; events are not kept") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

// A machine's remote document with a value of the wrong form or range: both remote services warn once
// naming the key and keep the value the game ships with, instead of the code's fallback.
TEST(RemoteValues, AMalformedOrOutOfRangeValueKeepsTheShippedOne)
{
    // An empty problem marks the one good document, which must give no warning and its own value.
    // A %s stands for the document's path, known only once the folder exists.
    struct Case {
        const char* json;
        const char* key;
        const char* problem;
    } cases[] = {
        {R"({"int_timer": "30.0"})", "int_timer", "\"30.0\" from %s is not a whole number in 0..86400; the shipped value 30 is used"},
        {R"({"int_timer": "30 "})", "int_timer", "is not a whole number in 0..86400"},
        {R"({"int_timer": 4294967296})", "int_timer", "\"4294967296\" from %s is outside 0..86400"},
        {R"({"int_timer": -1})", "int_timer", "\"-1\" from %s is outside 0..86400"},
        {R"({"int_timer": 9223372036854775807})", "int_timer", "is outside 0..86400"},
        {R"({"int_timer": "99999999999999999999999"})", "int_timer", "is outside 0..86400"},
        {R"({"int_timer": 30.5})", "int_timer", "is not a whole number in 0..86400"},
        {R"({"IntLvl": "-3"})", "IntLvl", "\"-3\" from %s is outside 0..100000; the shipped value 2 is used"},
        {R"({"minBaseLevel": "twelve"})", "minBaseLevel", "is not a whole number in 0..100000; the shipped value 26 is used"},
        {R"({"new_reward": "1e9"})", "new_reward", "is not a whole number in 0..1000000"},
        {R"({"int_timer": "45"})", "int_timer", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        gh::test::TempFolder data;
        const std::string doc = data.path() + "/remote_config.json";
        std::ofstream(doc) << c.json;
        World world(WorldOptions{true, 1, "", data.path()});
        // Capturing starts before the services are created, so a warning given during their
        // construction is counted too.
        LogCapture log;
        GameServices& s = world.Sub<GameServices>();
        IRemoteConfigService& rc = s.remoteConfig();
        bool activated = false;
        // The default of 1 differs from the shipped 30, so the value read later shows which of the
        // two won.
        rc.SetDefaultsAsync({{"int_timer", 1}}, [&] {
            rc.FetchAsync(0, [&](FetchOutcome) { rc.ActivateAsync([&] { activated = true; }); });
        });
        s.analytics().Initialize();
        // Two separate answers are awaited, the activation and the readiness of the first service.
        // The limit of 200 frames ends the wait if either never comes.
        for (int i = 0; i < 200 && !(activated && s.analytics().IsRemoteConfigsReady()); ++i) world.RunFrames(1);
        ASSERT_TRUE(activated);
        ASSERT_TRUE(s.analytics().IsRemoteConfigsReady());
        std::string value = s.analytics().GetRemoteConfigsValue(c.key, "code default");
        if (std::string(c.key) == "int_timer") {
            EXPECT_EQ(rc.GetLong("int_timer"), *c.problem ? 30 : 45);
        }
        int warnings = 0;
        std::string expected = c.problem;
        if (size_t at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, doc);
        for (auto& l : log.lines())
            if (l.text.find("\"" + std::string(c.key) + "\"") != std::string::npos) {
                ++warnings;
                EXPECT_NE(l.text.find(expected), std::string::npos) << l.text;
            }
        // Both services read the document; its fault is told once.
        EXPECT_EQ(warnings, *c.problem ? 1 : 0);
        // The shipped value depends on the key: 30, 2, 26, and 0 for new_reward. Getting "code
        // default" back would mean that the shipped value was passed over.
        EXPECT_EQ(value, *c.problem ? (std::string(c.key) == "int_timer" ? "30" : std::string(c.key) == "IntLvl" ? "2" : std::string(c.key) == "minBaseLevel" ? "26" : "0") : "45");
    }
}

TEST(LocalRemoteConfig, FetchAndActivateAnswerOnLaterFramesFromTheDocument)
{
    struct Case { const char* document; bool ok; int64_t intTimer; } cases[] = {
        {R"({"int_timer": "12"})", true, 12},
        {R"({"other": "1"})", true, 1},     // no value on the remote: the default
        {R"({"int_timer": )", false, 1},    // broken: the fetch fails, defaults stay
    };
    for (auto& c : cases) {
        gh::test::TempFolder folder;
        std::ofstream(folder.path() + "/rc.json") << c.document;
        // No world steps this service, so the test's own Update() calls decide when each callback
        // comes.
        LocalRemoteConfigService rc(nullptr, {{folder.path() + "/rc.json"}, "", 1000});
        bool defaultsSet = false, activated = false;
        // Starts as an outcome that no row expects, so a callback that never runs fails the check.
        FetchOutcome outcome = FetchOutcome::Cancelled;
        rc.SetDefaultsAsync({{"int_timer", 1}}, [&] { defaultsSet = true; });
        EXPECT_FALSE(defaultsSet); // asynchronous
        rc.Update();
        EXPECT_TRUE(defaultsSet);
        rc.FetchAsync(0, [&](FetchOutcome o) {
            outcome = o;
            // Activation is asked for only after a good fetch. In the broken row nothing is
            // activated and the default of 1 stays.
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
