// The start-up scenes as shipped: the loading scene's wait for remote values, the attribution
// connection and the minimum time on screen decide when "Main" opens.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "game/core/BuildOrder.h"
#include "game/core/GameManager.h"
#include "game/core/Startup.h"
#include "game/core/StartupSdks.h"
#include "game/services/GameServices.h"
#include "game/services/PlatformSdks.h"
#include "game/ui/LayoutCheck.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempFolder.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace gh::game {
namespace {

// A key in the form the attribution wrapper accepts: 32 characters, capital letters and digits.
// The refused keys further down each break one part of that: one has the same 32 characters in
// lower case, the other stops at 31.
constexpr const char* kGoodKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

// Remote values that arrive when the test says so.
struct ScriptedAnalytics : IAnalytics {
    // Two separate states: Initialize() sets only the first, so a test can hold the loader in the
    // stage where analytics runs but no values have come.
    bool initialized = false, ready = false;
    std::map<std::string, std::string> values;
    void Initialize() override { initialized = true; }
    bool isInitialized() const override { return initialized; }
    void DesignEvent(const std::string&) override {}
    void ProgressionEvent(ProgressionStatus, const std::string&) override {}
    void ProgressionEvent(ProgressionStatus, const std::string&, int32_t) override {}
    void ResourceEvent(ResourceFlow, const std::string&, float, const std::string&, const std::string&) override {}
    bool IsRemoteConfigsReady() const override { return ready; }
    std::string GetRemoteConfigsValue(const std::string& key, const std::string& def) const override
    {
        // Until Deliver() has run the caller's default comes back even for a key that is in the
        // map, so code that reads too early does not see the scripted value.
        auto it = values.find(key);
        return ready && it != values.end() ? it->second : def;
    }
    // Sets the ready flag before raising the event, because listeners run inside Invoke() and read
    // the values there; the other way round they would get defaults. A second call raises the
    // event again, which is how a repeated notification is played.
    void Deliver()
    {
        ready = true;
        OnRemoteConfigsUpdated.Invoke();
    }
};

// A world with its own data folder, a chosen attribution key and, unless told otherwise, scripted
// analytics. The folder is declared before the world so that it outlives it.
struct StartupWorld {
    gh::test::TempFolder folder;
    std::unique_ptr<World> world;
    // Not owned: the services hold the object. It stays null when the world is made with scripted
    // = false, so those tests must not use it.
    ScriptedAnalytics* analytics = nullptr;

    // The order matters: the key and the remote address go into the settings first, then the
    // services are fetched and their advertising and analytics replaced, all before a test loads
    // its first scene.
    explicit StartupWorld(const std::string& key = kGoodKey, bool scripted = true, const std::string& contentDir = "",
                          const std::string& remoteAddress = "")
    {
        WorldOptions o;
        o.dataDir = folder.path();
        o.contentDir = contentDir;
        world = std::make_unique<World>(o);
        world->Sub<Settings>().Set("attributionApiKey", key, "test");
        // The services read their settings when they are made.
        if (!remoteAddress.empty()) world->Sub<Settings>().Set("remoteConfigAddress", remoteAddress, "test");
        auto& services = world->Sub<GameServices>();
        services.SetAdvertising(std::make_unique<NoAdvertising>());
        if (scripted) {
            auto a = std::make_unique<ScriptedAnalytics>();
            // The plain pointer is taken before the object is moved into the services; after the
            // move the local variable is empty.
            analytics = a.get();
            a->values["forceATT"] = "true";
            services.SetAnalytics(std::move(a));
        }
    }
    ~StartupWorld() { world.reset(); }

    std::string scene() const { return world->activeScene().name(); }
    // The cast is to a reference, so a world whose attribution is not the local one throws
    // std::bad_cast here instead of giving a wrong count.
    int connects() { return dynamic_cast<LocalAttribution&>(world->Sub<PlatformSdks>().attribution()).connects(); }
    // Runs frames until "Main" is the active scene; the game time it opened at, or -1.
    float RunUntilMain(float limitSeconds)
    {
        // The limit is a point on the world's clock, not a length of time from now:
        // RunUntilMain(8) called at about 5 s leaves some 3 s. The scene is looked at after each
        // frame, so the returned time is exact to one frame of 1/60 s. Callers check against a
        // lower bound, which -1 fails.
        while (world->time.time < limitSeconds) {
            world->Frame(1.0f / 60.0f);
            if (scene() == "Main") return world->time.time;
        }
        return -1;
    }
    float Now() const { return world->time.time; }
};

TEST(Startup, BuildOrderPutsTheSplashFirstAndTheLoaderSecond)
{
    StartupWorld w;
    BuildOrder& order = w.world->Sub<BuildOrder>();
    // Stops the test here if the list is short, since positions 0 and 2 are read directly below.
    ASSERT_GE(order.scenes().size(), 3u);
    EXPECT_EQ(order.scenes()[0], "Preloader");
    EXPECT_EQ(order.SceneAt(1), "Loader");
    EXPECT_EQ(order.scenes()[2], "Main");
    LogCapture log;
    EXPECT_EQ(order.SceneAt(99), "");
    EXPECT_TRUE(log.Contains("no scene at position 99"));
    // A name in the list is not enough: its scene must also pass the load check, and the reason is
    // printed when it does not.
    for (const std::string& name : order.scenes()) {
        std::string error;
        EXPECT_TRUE(w.world->CanLoadScene(name, error)) << name << ": " << error;
    }
}

TEST(Startup, BuildOrderRefusesABrokenList)
{
    gh::test::TempFolder content;
    std::filesystem::create_directories(content / "scenes");
    struct Case {
        const char* text;
        // A piece of the message, not the whole of it. Where it ends in line and column, both
        // count from 1: in the 1e400 case the number starts at character 29, and in the unclosed
        // object the text ends at 17, so the error is at 18.
        const char* expected;
    } cases[] = {
        {"[1, 2]", "expected a JSON object, found [1,2]"},
        {"{\"format\": 1}", "/scenes: expected a non-empty list of scene names"},
        {"{\"scenes\": []}", "/scenes: expected a non-empty list of scene names"},
        {"{\"scenes\": [\"Preloader\", 3]}", "/scenes/1: expected a string, found 3"},
        {"{\"scenes\": [\"Preloader\", \"\"]}", "/scenes/1: expected a scene name"},
        {"{\"format\": 9, \"scenes\": [\"A\"]}", "newer"},
        {"{\"format\": \"1\", \"scenes\": [\"A\"]}", "/format: expected a whole number, found \"1\""},
        {"{\"scenes\": [\"A\"], \"format\": 1e400}", "build_order.json:1:29: number overflow parsing '1e400'"},
        {"{\"scenes\": \"Main\"", "build_order.json:1:18: syntax error"},
    };
    for (const Case& c : cases) {
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before Read() opens it. Opening it also empties it, so nothing of the
        // previous case is left.
        std::ofstream(content / "scenes/build_order.json") << c.text;
        std::vector<std::string> scenes;
        std::string error;
        EXPECT_FALSE(BuildOrder::Read(content.path(), scenes, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
        EXPECT_NE(error.find("build_order.json"), std::string::npos) << "the error names the file";
    }
}

TEST(Startup, RemoteValuesAtOneSecondWithThreeSecondsOnScreenOpenMainAtThree)
{
    StartupWorld w;
    LogCapture log;
    ASSERT_TRUE(w.world->LoadSceneNow("Loader"));
    // One second is well inside both waits, so the zero connections below show that the loader is
    // really holding back for the values.
    w.world->RunFor(1.0f);
    EXPECT_TRUE(w.analytics->initialized) << "the loader initialises analytics";
    EXPECT_EQ(w.connects(), 0);
    w.analytics->Deliver();
    EXPECT_TRUE(log.Contains("ANALYTICS: gotRemoteConfig! REMOTE"));
    EXPECT_TRUE(log.Contains("FORCEATT:true"));
    // Checked with no frame in between: the connection is made inside the notification itself, not
    // on a later update.
    EXPECT_EQ(w.connects(), 1) << "the first notification connects at once";
    EXPECT_EQ(w.world->time.targetFrameRate, 60);

    // The time is counted from the start of the world, where the loader was opened. The values
    // came at 1 s, so it is the 3 s minimum that decides; the upper bound of 3.1 s leaves about
    // six frames for the change of scene.
    float opened = w.RunUntilMain(10);
    EXPECT_GE(opened, 3.0f);
    EXPECT_LT(opened, 3.1f);
    EXPECT_FALSE(log.Contains("DIDN'T GET REMOTE CONFIG IN TIME"));
    EXPECT_NE(GameManager::Instance.get(), nullptr) << "the game core comes with Main";
    ASSERT_NE(AttributionSDK::Instance.get(), nullptr) << "the wrapper is kept across the load";
    EXPECT_TRUE(AttributionSDK::Instance->Inited);
}

TEST(Startup, WithoutRemoteValuesTheConnectionStartsJustAfterFiveSecondsAndMainFollows)
{
    StartupWorld w;
    LogCapture log;
    ASSERT_TRUE(w.world->LoadSceneNow("Loader"));
    w.world->RunFor(4.95f);
    EXPECT_EQ(w.connects(), 0);
    EXPECT_FALSE(log.Contains("DIDN'T GET REMOTE CONFIG IN TIME"));
    float connectedAt = -1;
    // Steps one frame at a time to catch the frame in which the connection appears; the window of
    // 0.05 s below is three frames wide. If none appears by 6 s the value stays -1 and the first
    // check fails.
    while (w.Now() < 6 && connectedAt < 0) {
        w.world->Frame(1.0f / 60.0f);
        if (w.connects() > 0) connectedAt = w.Now();
    }
    EXPECT_GT(connectedAt, 5.0f);
    EXPECT_LT(connectedAt, 5.05f);
    EXPECT_EQ(log.Count("DIDN'T GET REMOTE CONFIG IN TIME. INITING ANYWAY"), 1);
    // The minimum time on screen ran out at 3 s, so nothing but the connection is still holding
    // Main back.
    float opened = w.RunUntilMain(8);
    EXPECT_GT(opened, connectedAt);
    EXPECT_LT(opened, connectedAt + 0.1f) << "Main opens right after the connection";

    // Values that come late are the game core's business; the loader is gone and connects no more.
    w.analytics->Deliver();
    // A few frames give a late reaction the chance to show itself before the count is checked.
    w.world->RunFrames(3);
    EXPECT_EQ(w.connects(), 1);
    EXPECT_FALSE(log.Contains("ANALYTICS: gotRemoteConfig!"));
}

TEST(Startup, OnlyTheFirstRemoteNotificationConnects)
{
    StartupWorld w;
    LogCapture log;
    ASSERT_TRUE(w.world->LoadSceneNow("Loader"));
    w.world->RunFor(0.5f);
    w.analytics->Deliver();
    w.world->RunFor(0.5f);
    w.analytics->Deliver();
    // The clock goes from 1 s to 6 s. Main opens on the way, so this covers both the loader's
    // timeout and what happens after the loader has gone.
    w.world->RunFor(5.0f); // past the 5 s wait too
    EXPECT_EQ(w.connects(), 1);
    EXPECT_EQ(log.Count("ANALYTICS: gotRemoteConfig! REMOTE"), 1);
    EXPECT_FALSE(log.Contains("DIDN'T GET REMOTE CONFIG IN TIME"));
}

TEST(Startup, ComingBackFromTheBackgroundConnectsAgain)
{
    StartupWorld w;
    ASSERT_TRUE(w.world->LoadSceneNow("Loader"));
    w.world->RunFrames(2);
    // Starts capturing before the first connection, so the count at the end covers both
    // connections; only one of them writes the line looked for.
    LogCapture log;
    // Not connected yet: a resume does nothing.
    w.world->SendApplicationPause(true);
    w.world->SendApplicationPause(false);
    EXPECT_EQ(w.connects(), 0);
    EXPECT_FALSE(log.Contains("ATTRIBUTION CONNECT"));

    w.analytics->Deliver();
    ASSERT_GT(w.RunUntilMain(5), 0);
    EXPECT_EQ(w.connects(), 1);
    w.world->SendApplicationPause(true);
    EXPECT_EQ(w.connects(), 1) << "going to the background does not connect";
    w.world->SendApplicationPause(false);
    EXPECT_EQ(w.connects(), 2);
    EXPECT_EQ(log.Count("ATTRIBUTION CONNECT"), 1);

    // Read while the world is still running, so an entry has to be on disk by now and not just at
    // shutdown.
    std::ifstream events(w.folder / "analytics/events.jsonl");
    std::string all((std::istreambuf_iterator<char>(events)), std::istreambuf_iterator<char>());
    size_t first = all.find("\"attribution\"");
    ASSERT_NE(first, std::string::npos) << all;
    // The search starts one character past the first match, so the same entry cannot be found
    // twice.
    EXPECT_NE(all.find("\"attribution\"", first + 1), std::string::npos) << "each connection is in the analytics log";
    EXPECT_EQ(all.find(kGoodKey), std::string::npos) << "the key is never written";
}

TEST(Startup, SendEventConnectsFirstWhenThereIsNoHandle)
{
    StartupWorld w;
    ASSERT_TRUE(w.world->LoadSceneNow("Loader"));
    w.world->RunFrames(1);
    LogCapture log;
    // No values have been delivered and the 5 s wait has barely begun, so the connection counted
    // below can only come from SendEvent().
    AttributionSDK* sdk = AttributionSDK::Instance.get();
    ASSERT_NE(sdk, nullptr);
    sdk->SendEvent("tutorial_done");
    EXPECT_EQ(w.connects(), 1);
    EXPECT_TRUE(sdk->Inited);
    EXPECT_TRUE(log.Contains("ATTRIBUTION CONNECT"));
    EXPECT_TRUE(log.Contains("[ATTRIBUTION EVENT:]tutorial_done"));
    sdk->SendEvent("second");
    EXPECT_EQ(w.connects(), 1) << "a handle is kept";
}

TEST(Startup, WithoutAnAttributionHandleMainStillOpensAfterTheWait)
{
    // Pairs keys that give no handle with both ways out of the loader's wait. With remote values
    // Main is due at the 3 s minimum, without them after the 5 s wait; a missing handle must not
    // change either time.
    struct Case {
        const char* key;
        bool remote;
    } cases[] = {{"", true}, {"", false}, {"abcdefghijklmnopqrstuvwxyz012345", true}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key \"") + c.key + "\"" + (c.remote ? " with remote values" : " without"));
        StartupWorld w(c.key);
        LogCapture log;
        ASSERT_TRUE(w.world->LoadSceneNow("Loader"));
        w.world->RunFor(1.0f);
        if (c.remote) w.analytics->Deliver();
        float opened = w.RunUntilMain(12);
        if (c.remote) {
            EXPECT_GE(opened, 3.0f);
            EXPECT_LT(opened, 3.1f);
        } else {
            EXPECT_GT(opened, 5.0f);
            EXPECT_LT(opened, 5.1f);
        }
        EXPECT_EQ(log.Count("opening Main without attribution"), 1);
        EXPECT_EQ(w.connects(), 0);
        int warnings = 0;
        // Counts by severity as well as text, because a line about attribution at information
        // level is allowed when the key is empty.
        for (const auto& line : log.lines())
            if (line.level >= LogLevel::Warning && line.text.find("ATTRIBUTION") != std::string::npos) ++warnings;
        if (*c.key) {
            EXPECT_GE(warnings, 1) << "a key that is set but refused is a fault";
        } else {
            EXPECT_EQ(warnings, 0) << "an empty key means attribution is off, which is no fault";
            EXPECT_EQ(log.Count("ATTRIBUTION: off"), 1) << "said once, as information";
        }
        if (*c.key) {
            EXPECT_FALSE(log.Contains(c.key)) << "the key is never logged";
        }
    }
}

// The shipped content without its remote-values document, so only the address (if any) can answer.
struct ContentWithoutRemoteFile {
    gh::test::TempFolder dir;
    ContentWithoutRemoteFile()
    {
        // This world exists only to say where the shipped content lies and is gone at the end of
        // the statement; the path is kept as a copy.
        std::string shipped = World(WorldOptions{}).contentDir();
        std::filesystem::copy(shipped, dir.path(), std::filesystem::copy_options::recursive);
        std::filesystem::remove(dir / "remote_config.json");
    }
};

TEST(Startup, FromTheSplashTheRealServicesReachMain)
{
    ContentWithoutRemoteFile content;
    // Replies with valid values, but 1500 ms late. The checks below expect the same outcome as for
    // no reply at all. Both servers are made outside the loop so that they outlive the worlds that
    // call them.
    gh::test::LoopbackHttpServer slow([](const gh::test::LoopbackHttpServer::Request&) {
        gh::test::LoopbackHttpServer::Reply r;
        r.body = "{\"forceATT\": \"true\"}";
        r.delayMs = 1500;
        return r;
    });
    gh::test::LoopbackHttpServer broken([](const gh::test::LoopbackHttpServer::Request&) {
        gh::test::LoopbackHttpServer::Reply r;
        // Cut off in the middle of "true", so the reply arrives but is not valid JSON.
        r.body = "{\"forceATT\": tru";
        return r;
    });
    struct Case {
        const char* what;
        std::string address;
        bool shippedFile;
    } cases[] = {
        {"the shipped remote file", "", true},
        {"no remote file", "", false},
        {"a slow remote address", slow.url("/remote"), false},
        {"a broken remote address", broken.url("/remote"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The real analytics stays in place here, so w.analytics is null and the outcome is read
        // from the log, the clock and the connection count.
        StartupWorld w(kGoodKey, false, c.shippedFile ? "" : content.dir.path(), c.address);
        LogCapture log;
        ASSERT_TRUE(w.world->LoadSceneNow("Preloader"));
        float opened = w.RunUntilMain(15);
        ASSERT_GT(opened, 0) << "start-up never reached Main";
        EXPECT_TRUE(log.Contains("SOCIAL Init"));
        // The loader starts a frame or two after the splash's 1 s; it shows for 3 s at least.
        EXPECT_GE(opened, 4.0f);
        if (c.shippedFile) {
            EXPECT_LT(opened, 4.2f);
            EXPECT_TRUE(log.Contains("ANALYTICS: gotRemoteConfig! REMOTE"));
        } else {
            // The splash's 1 s and the loader's 5 s make 6 s; the 0.2 s above that is twelve
            // frames for the two scene changes. With the shipped file the same sum is 1 + 3 = 4 s.
            EXPECT_GT(opened, 6.0f) << "nothing came: the full 5 s wait";
            EXPECT_LT(opened, 6.2f);
            EXPECT_TRUE(log.Contains("DIDN'T GET REMOTE CONFIG IN TIME. INITING ANYWAY"));
        }
        // Holds on both routes: the connection comes either from the values or from the timeout,
        // never from both.
        EXPECT_EQ(w.connects(), 1);
        ASSERT_NE(GameManager::Instance.get(), nullptr);
    }
}

TEST(Startup, AStartUpSceneThatCannotBeReadIsReportedAndItsScreenStays)
{
    struct Case {
        const char* from;
        const char* broken;
        const char* line;
    };
    for (Case c : {Case{"Preloader", "Loader", "SPLASH: cannot open the loading scene \"Loader\": "},
                   Case{"Loader", "Main", "LOADER: cannot open \"Main\": "}}) {
        SCOPED_TRACE(c.broken);
        gh::test::TempFolder dir;
        std::filesystem::copy(World(WorldOptions{}).contentDir(), dir.path(), std::filesystem::copy_options::recursive);
        // Overwrites one scene in a private copy of the content with JSON that breaks off, so the
        // file is there but cannot be parsed. The temporary stream closes it before the world is
        // made.
        std::ofstream(dir / (std::string("scenes/") + c.broken + ".json")) << "{\"objects\": [";
        StartupWorld w(kGoodKey, true, dir.path());
        LogCapture log;
        ASSERT_TRUE(w.world->LoadSceneNow(c.from));
        // Delivered up front so that missing values are not what keeps Main from opening.
        w.analytics->Deliver();
        // Long enough for the splash's 1 s and the loader's 3 s to pass with time to spare, so a
        // failed load that was tried and reported again and again would push the count below over
        // 1.
        w.world->RunFor(6.0f);
        // The message must carry the full path of the broken file and the line of the error, for
        // example the copy's folder followed by "/scenes/Loader.json:1:".
        EXPECT_TRUE(log.Contains(std::string(c.line) + dir.path() + "/scenes/" + c.broken + ".json:1:"));
        EXPECT_EQ(log.Count(c.line), 1);
        EXPECT_EQ(w.scene(), c.from);
    }
}

// The splash hands over to the loading screen: the emblem and the game's name stay where they were,
// the same size, and only the loading bar and its text appear.
TEST(Startup, TheEmblemAndTitleStayPutFromTheSplashToTheLoadingScreen)
{
    struct Seen {
        Vector3 emblemAt{0}, emblemScale{0};
        UiRect title;
    };
    // Loads one scene in a world of its own and writes what it finds to the out parameter. The
    // ASSERT macros need a function returning void, and a failure leaves only this lambda: the
    // test goes on with whatever had been filled in.
    auto look = [](const char* scene, Seen& out) {
        World w;
        ASSERT_TRUE(w.LoadSceneNow(scene)) << scene;
        w.RunFrames(1);
        GameObject* emblem = w.Find("Emblem");
        GameObject* title = w.Find("Title");
        ASSERT_TRUE(emblem && title) << scene;
        out.emblemAt = emblem->transform().position();
        out.emblemScale = emblem->transform().lossyScale();
        ASSERT_TRUE(TextInkRect(*title, out.title)) << scene;
    };
    Seen splash, loading;
    look("Preloader", splash);
    look("Loader", loading);
    EXPECT_NEAR(Distance(splash.emblemAt, loading.emblemAt), 0, 1e-3f);
    // The distance between the two scale vectors covers all three axes in one check.
    EXPECT_NEAR(Distance(splash.emblemScale, loading.emblemScale), 0, 1e-3f);
    // Comparing both corners fixes the title's size as well as its place: a title that grew around
    // the same centre would move them apart.
    for (auto [a, b] : {std::pair{splash.title.min, loading.title.min}, std::pair{splash.title.max, loading.title.max}}) {
        EXPECT_NEAR(a.x, b.x, 0.02f);
        EXPECT_NEAR(a.y, b.y, 0.02f);
    }
}

} // namespace
} // namespace gh::game
