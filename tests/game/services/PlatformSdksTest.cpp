// The local device SDKs behind the start-up components: social callbacks, the crash reporter's check
// and its report of earlier crashes, the store-review record and the leaderboard file.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/CrashReporter.h"
#include "game/services/CorePlatform.h"
#include "game/core/StartupSdks.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/GameServices.h"
#include "game/services/PlatformSdks.h"
#include "support/TempFolder.h"
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <chrono>
#include <thread>

namespace gh::game {
namespace {

// Drives the device services through start-up components and direct calls, then checks the log,
// the files and the state they leave. Most tests make a World on a temporary folder, or with an
// empty dataDir for a run without storage, and step frames where an answer comes later. Lasting
// records are checked by ending one world and opening another on the same folder. A LogCapture
// must exist before the step whose lines it is to catch. The crash reporter's installation
// outlives a world, so the test on earlier crashes takes it down after each one.
std::unique_ptr<World> MakeWorld(const std::string& dataDir)
{
    WorldOptions o;
    o.dataDir = dataDir;
    return std::make_unique<World>(o);
}

// Runs frames until `done` or `seconds` of wall time: the crash reporter's check runs on its own thread.
bool RunFramesUntil(World& world, const std::function<bool()>& done, double seconds = 10)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tried first, so one that already holds costs no frame.
    while (!done() && std::chrono::steady_clock::now() < until) {
        world.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked once more, so a condition met just as time ran out still counts as success.
    return done();
}

std::string ReadAll(const std::string& path)
{
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(PlatformSdks, SocialInitialisesOnALaterFrameAndItsHideCallbackStopsTheClock)
{
    gh::test::TempFolder folder;
    auto world = MakeWorld(folder.path());
    LogCapture log;
    world->CreateObject("Sdks")->AddComponent<SocialSDK>();
    // The cast gives access to the local SDK's own counters; any other implementation would throw
    // std::bad_cast here.
    auto& social = dynamic_cast<LocalSocialSdk&>(world->Sub<PlatformSdks>().social());
    EXPECT_TRUE(log.Contains("SOCIAL Init"));
    EXPECT_FALSE(social.IsInitialized()) << "the answer comes later";
    world->RunFrames(1);
    EXPECT_TRUE(social.IsInitialized());
    EXPECT_EQ(social.locale(), "en_US");
    EXPECT_EQ(social.activations(), 1) << "the init callback activates the app";

    world->SendApplicationPause(true);
    EXPECT_EQ(world->time.timeScale, 0.0f);
    world->SendApplicationPause(false);
    EXPECT_EQ(world->time.timeScale, 1.0f);

    // A second start-up component finds it initialised and only activates.
    log.Clear();
    world->CreateObject("Again")->AddComponent<SocialSDK>();
    EXPECT_FALSE(log.Contains("SOCIAL Init"));
    EXPECT_EQ(social.activations(), 2);
}

TEST(PlatformSdks, SocialWithoutAnApplicationIdReportsTheFailure)
{
    gh::test::TempFolder folder;
    auto world = MakeWorld(folder.path());
    LocalSocialSdk::StoredSettings none;
    none.appId.clear();
    // Must come before the component is added, since adding it starts the initialisation on
    // whatever SDK is set by then.
    world->Sub<PlatformSdks>().SetSocial(std::make_unique<LocalSocialSdk>(nullptr, none));
    LogCapture log;
    world->CreateObject("Sdks")->AddComponent<SocialSDK>();
    world->RunFrames(2);
    EXPECT_TRUE(log.Contains("Failed to Initialize the social SDK"));
    world->SendApplicationPause(true);
    EXPECT_EQ(world->time.timeScale, 1.0f) << "an uninitialised SDK reports no hiding";
}

TEST(PlatformSdks, CrashReporterInitReportsTheCrashesOfEarlierRuns)
{
    gh::test::TempFolder folder;
    std::filesystem::create_directories(folder / "crashes");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a world looks for it.
    std::ofstream(folder / "crashes/crash-1766440000-42.txt")
        << "gravhand crash report\nsignal: SIGSEGV (invalid memory access)\ntime: 1766440000\nversion: 7\nbacktrace:\n  frame\n";
    {
        auto world = MakeWorld(folder.path());
        LogCapture log;
        world->CreateObject("Sdks")->AddComponent<CrashReporterInit>();
        auto& reporter = dynamic_cast<LocalCrashReporterPlatform&>(world->Sub<PlatformSdks>().crashReporter());
        ASSERT_TRUE(RunFramesUntil(*world, [&] { return reporter.hasDefaultInstance(); })) << "the dependency check never finished";
        EXPECT_TRUE(CrashReporter::installed());
        EXPECT_TRUE(log.Contains("previous run crashed: SIGSEGV (invalid memory access), version 7, time 1766440000"));
        EXPECT_EQ(reporter.reportedCrashes(), 1);
        world->Sub<GameServices>().analyticsLog().Update(0);
        std::string events = ReadAll(folder / "analytics/events.jsonl");
        EXPECT_NE(events.find("previous_run_crashed"), std::string::npos) << events;
        EXPECT_TRUE(std::filesystem::exists(folder / "crashes/reported/crash-1766440000-42.txt"));
    }
    // The world has ended with its block, but the installation is static; taking it down lets the
    // second start begin anew.
    CrashReporter::Uninstall();
    {
        // Reported once: the next start has nothing to say.
        auto world = MakeWorld(folder.path());
        LogCapture log;
        world->CreateObject("Sdks")->AddComponent<CrashReporterInit>();
        auto& reporter = dynamic_cast<LocalCrashReporterPlatform&>(world->Sub<PlatformSdks>().crashReporter());
        // Waiting for the check to finish gives the next line its meaning: a log read too early
        // would lack the message anyway.
        EXPECT_TRUE(RunFramesUntil(*world, [&] { return reporter.hasDefaultInstance(); }));
        EXPECT_FALSE(log.Contains("previous run crashed"));
    }
    CrashReporter::Uninstall();
}

TEST(PlatformSdks, CrashReporterWithoutAFolderLogsTheUnresolvedDependencies)
{
    auto world = MakeWorld("");
    LogCapture log;
    world->CreateObject("Sdks")->AddComponent<CrashReporterInit>();
    // The result is dropped because the next check fails on a timeout too, and with the full text.
    // The wait is on the log, as no default instance comes about without a folder.
    RunFramesUntil(*world, [&] { return log.Contains("Could not resolve"); });
    EXPECT_TRUE(log.Contains("Could not resolve all crash reporter dependencies: UnavailableMissing (there is no data folder to keep "
                             "crash reports in); crashes of this run will not be reported"));
    EXPECT_FALSE(dynamic_cast<LocalCrashReporterPlatform&>(world->Sub<PlatformSdks>().crashReporter()).hasDefaultInstance());
}

TEST(PlatformSdks, CrashReporterTesterRaisesOnTheFirstFrameAndEverySixtyFirst)
{
    auto world = MakeWorld("");
    LogCapture log;
    world->CreateObject("Tester")->AddComponent<CrashReporterTester>();
    world->RunFrames(1);
    EXPECT_TRUE(log.Contains("Crash Reporter Tester Active, do not publish with it!"));
    // The exception ends up in the log rather than leaving RunFrames, so the test can count it.
    EXPECT_EQ(log.Count("test exception please ignore"), 1);
    // These are frames 2 to 61. An interval of 60 would raise again on frame 61, so the count of 1
    // rules it out.
    world->RunFrames(60);
    EXPECT_EQ(log.Count("test exception please ignore"), 1);
    world->RunFrames(1);
    EXPECT_EQ(log.Count("test exception please ignore"), 2) << "frame 62 is the 61st after the first";
}

TEST(PlatformSdks, StoreReviewAndLeaderboardKeepTheirRecordsAcrossRuns)
{
    gh::test::TempFolder folder;
    {
        auto world = MakeWorld(folder.path());
        world->Sub<PlatformSdks>();
        CorePlatform& platform = world->Sub<CorePlatform>();
        EXPECT_TRUE(platform.gameServicesReady);
        LogCapture log;
        platform.RequestStoreReview();
        EXPECT_TRUE(log.Contains("[STORE REVIEW] prompt shown (1)"));
        LocalLeaderboard& board = world->Sub<PlatformSdks>().leaderboard();
        // Reported out of order, so that the listing 40, 12, 7 shows the scores are sorted highest
        // first.
        for (int64_t s : {12, 40, 7}) board.ReportScore("BasketballChallenge", s);
        platform.ShowLeaderboard("BasketballChallenge");
        EXPECT_TRUE(log.Contains("[LEADERBOARD] BasketballChallenge: 1. 40 2. 12 3. 7"));
        EXPECT_EQ(platform.leaderboardsShown.size(), 1u);
    }
    {
        auto world = MakeWorld(folder.path());
        PlatformSdks& sdks = world->Sub<PlatformSdks>();
        // A new world starts with nothing in memory, so the count and the scores must have been
        // read from the folder.
        EXPECT_EQ(sdks.storeReview().timesShown(), 1);
        EXPECT_EQ(sdks.leaderboard().Scores("BasketballChallenge"), (std::vector<int64_t>{40, 12, 7}));
    }
    // A damaged file is kept aside, not overwritten.
    std::ofstream(folder / "platform/leaderboards.json") << "{\"BasketballChallenge\": [4";
    {
        auto world = MakeWorld(folder.path());
        LogCapture log;
        PlatformSdks& sdks = world->Sub<PlatformSdks>();
        // The text breaks off after its first score, and the 4 is not salvaged: the board starts
        // empty.
        EXPECT_TRUE(sdks.leaderboard().Scores("BasketballChallenge").empty());
        EXPECT_TRUE(log.Contains("leaderboards.json"));
        EXPECT_TRUE(std::filesystem::exists(folder / "platform/leaderboards.json.broken"));
    }
    // Without a persistent folder there are no game services to show.
    auto world = MakeWorld("");
    world->Sub<PlatformSdks>();
    CorePlatform& platform = world->Sub<CorePlatform>();
    EXPECT_FALSE(platform.gameServicesReady);
    platform.ShowLeaderboard("BasketballChallenge");
    EXPECT_TRUE(platform.leaderboardsShown.empty());
}

TEST(PlatformSdks, ADamagedPromptCounterIsKeptAsideAndCountsFromZero)
{
    // The first and third cases are well-formed JSON with an unfit value, named by its path; the
    // other two stop the parser, which gives line and column. 1e400 starts at column 11 and is
    // beyond a double (about 1.8e308). In the last case the object is level 1 and the first '[',
    // in column 23, is level 2, so level 17, the first over 16, is at column 23 + 15 = 38.
    struct Case {
        std::string text, message;
    } cases[] = {
        {R"({"shown": "3"})", "store_review.json: /shown: expected a whole number, found \"3\""},
        {R"({"shown": 1e400})", "store_review.json:1:11: number overflow parsing '1e400'"},
        {R"({"shown": 99999999999})", "store_review.json: /shown: value 99999999999 is out of range"},
        {R"({"shown": 2, "extra": [[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]})", "store_review.json:1:38: nested deeper than 16 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        gh::test::TempFolder folder;
        std::filesystem::create_directories(folder / "platform");
        std::ofstream(folder / "platform/store_review.json") << c.text;
        LogCapture log;
        LocalStoreReview review(folder.path());
        EXPECT_EQ(review.timesShown(), 0);
        EXPECT_TRUE(log.Contains(c.message)) << (log.lines().empty() ? "" : log.lines()[0].text);
        EXPECT_TRUE(std::filesystem::exists(folder / "platform/store_review.json.broken"));
        review.Show();
        // A fresh object reads the file that Show has just written: 0 + 1 = 1, with nothing taken
        // over from the damaged one.
        EXPECT_EQ(LocalStoreReview(folder.path()).timesShown(), 1);
    }
}

TEST(PlatformSdks, AttributionGivesAHandleOnlyForAWellFormedKey)
{
    // The accepted keys are 32 capitals and digits long, 26 + 6 in the first. The others each miss
    // in one way: empty, 31 or 33 long, lower case, or a '-' as the 32nd character.
    struct Case {
        const char* key;
        bool valid;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", true}, {"0123456789ABCDEF0123456789ABCDEF", true},
        {"", false}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", false}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", false},
        {"abcdefghijklmnopqrstuvwxyz012345", false}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234-", false},
    };
    LocalAttribution attribution(nullptr);
    for (const Case& c : cases) EXPECT_EQ(attribution.GetInstance(c.key) != nullptr, c.valid) << c.key;
    EXPECT_EQ(attribution.GetInstance(cases[0].key), attribution.GetInstance(cases[0].key)) << "one shared handle per key";
}

} // namespace
} // namespace gh::game
