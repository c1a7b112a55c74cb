/*
 * Loads RemoteValueSource from a temporary file or a local HTTP server and checks that its values
 * either all arrive or leave the callers' defaults in force. File tests pass made-up times to
 * Start and Update, so no real waiting is needed. The web test starts a request and lets
 * WebRequests finish it, without calling Update. Get takes the default along with the key, so each
 * test can tell a loaded value from a fallback.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/WebRequests.h"
#include "game/services/RemoteValueSource.h"
#include "support/LoopbackHttpServer.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace gh;
using namespace gh::game;
using gh::test::LoopbackHttpServer;

namespace {
// The process id in the name keeps test programs running at the same time from sharing a file.
// Using a name again within one process overwrites the earlier text.
std::string WriteTemp(const std::string& name, const std::string& text)
{
    auto p = std::filesystem::temp_directory_path() / ("gravhand-rv-" + std::to_string(getpid()) + "-" + name);
    std::ofstream(p) << text;
    return p.string();
}
} // namespace

TEST(RemoteValueSource, FileValuesArriveLaterAsTextAndNotifyOnce)
{
    // One text, one boolean and one number: Get must return all three as text, so true becomes
    // "true" and 12 becomes "12".
    std::string path = WriteTemp("ok.json", R"({"IntLvl": "5", "inWorldAds": true, "minBaseLevel": 12})");
    RemoteValueSource src(nullptr, {path, "", 0.5f});
    int updates = 0;
    src.onUpdated.AddListener([&] { ++updates; });
    src.Start(0.0);
    src.Update(0.2);
    EXPECT_FALSE(src.ready());
    EXPECT_EQ(src.Get("IntLvl", "2"), "2"); // default until ready
    src.Update(0.6);
    // A further update after the values have arrived must not notify again, so the count below
    // stays at 1.
    src.Update(0.7);
    ASSERT_TRUE(src.ready());
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(src.Get("IntLvl", "2"), "5");
    EXPECT_EQ(src.Get("inWorldAds", "false"), "true");
    EXPECT_EQ(src.Get("minBaseLevel", "26"), "12");
    EXPECT_EQ(src.Get("missing", "x"), "x");
}

// The numbers in the messages are line and column. In the last text each bracket opens a level, so
// column 129 is the first beyond 128, and parsing stops there instead of following all 200000.
TEST(RemoteValueSource, BrokenOrMissingSourcesLeaveTheDefaults)
{
    struct Case { std::string text, message; } cases[] = {
        {"{not json", "bad.json:1:3: syntax error while parsing object key - invalid literal"},
        {"[1, 2]", "expected an object of key: value"},
        {R"({"a": {"nested": 1}})", "value of \"a\" must be text, a number or true/false"},
        {R"({"int_timer": 1e400})", "bad.json:1:15: number overflow parsing '1e400'"},
        {std::string(200000, '['), "bad.json:1:129: nested deeper than 128 levels"},
    };
    for (auto& c : cases) {
        LogCapture log;
        RemoteValueSource src(nullptr, {WriteTemp("bad.json", c.text), "", 0.0f});
        src.Start(0);
        src.Update(1);
        EXPECT_FALSE(src.ready()) << c.text;
        EXPECT_TRUE(log.Contains("is ignored")) << c.text;
        EXPECT_TRUE(log.Contains(c.message)) << (log.lines().empty() ? "" : log.lines()[0].text);
    }
    RemoteValueSource none(nullptr, {"/nonexistent/remote.json", "", 0.0f});
    none.Start(0);
    none.Update(1);
    EXPECT_FALSE(none.ready());
}

TEST(RemoteValueSource, RemoteAddressAcceptedRefusedOrHanging)
{
    // The third value of a reply is its delay in milliseconds. The slow one waits 2000, far beyond
    // the 300 allowed to the source below, so its good content comes too late. The path /down
    // matches no branch and gets the 500.
    LoopbackHttpServer server([](const auto& r) {
        if (r.path == "/good") return LoopbackHttpServer::Reply{200, R"({"lvlGroup": "B"})"};
        if (r.path == "/bad") return LoopbackHttpServer::Reply{200, "<html>"};
        if (r.path == "/slow") return LoopbackHttpServer::Reply{200, R"({"lvlGroup": "B"})", 2000};
        return LoopbackHttpServer::Reply{500, "down"};
    });
    World world;
    auto& web = world.Sub<WebRequests>();
    struct Case { const char* path; bool ready; } cases[] = {{"/good", true}, {"/bad", false}, {"/down", false}, {"/slow", false}};
    for (auto& c : cases) {
        RemoteValueSource src(&web, {"", server.url(c.path), 0, 300});
        src.Start(0);
        // Waits up to 4000 ms, enough for even the slow request to reach its own time limit first.
        web.WaitAll(4000);
        EXPECT_EQ(src.ready(), c.ready) << c.path;
        EXPECT_EQ(src.Get("lvlGroup", "A"), c.ready ? "B" : "A") << c.path;
    }
}
