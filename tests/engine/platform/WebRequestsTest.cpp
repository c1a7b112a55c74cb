#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/CrashReporter.h"
#include "engine/platform/EventOutbox.h"
#include "engine/platform/WebRequests.h"
#include "support/LoopbackHttpServer.h"
#include <gtest/gtest.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

using namespace gh;
using gh::test::LoopbackHttpServer;

namespace {
// The process id keeps runs apart. Ids get reused, so whatever an earlier run left under the same
// name is removed first.
std::string TempDir(const char* name)
{
    auto p = std::filesystem::temp_directory_path() / (std::string("gravhand-") + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string();
}
} // namespace

TEST(WebRequests, AnswersArriveOnTheMainThreadWithStatusAndBody)
{
    LoopbackHttpServer server([](const auto& r) {
        if (r.path == "/missing") return LoopbackHttpServer::Reply{404, "nope"};
        return LoopbackHttpServer::Reply{200, "hello " + r.method};
    });
    World world;
    auto& web = world.Sub<WebRequests>();
    // Each callback has its own slot, so the order of the answers does not matter. No lock is
    // needed, as the callbacks run on this thread.
    std::vector<WebResponse> got(3);
    int done = 0;
    web.Send({"GET", server.url("/a")}, [&](const WebResponse& r) { got[0] = r; ++done; });
    web.Send({"POST", server.url("/b"), "payload"}, [&](const WebResponse& r) { got[1] = r; ++done; });
    web.Send({"GET", server.url("/missing")}, [&](const WebResponse& r) { got[2] = r; ++done; });
    // Nothing is delivered outside the frame.
    EXPECT_EQ(done, 0);
    // Waits up to 5 s and runs the callbacks, which takes done from 0 to 3. It is an ASSERT
    // because the slots would mean nothing without the answers.
    ASSERT_TRUE(web.WaitAll(5000));
    EXPECT_EQ(done, 3);
    EXPECT_TRUE(got[0].ok());
    EXPECT_EQ(got[0].text, "hello GET");
    EXPECT_EQ(got[1].text, "hello POST");
    // A 404 is a delivered answer with its status kept, yet it does not count as ok.
    EXPECT_FALSE(got[2].ok());
    EXPECT_EQ(got[2].status, 404);
    auto reqs = server.requests();
    bool sawBody = false;
    for (auto& r : reqs) sawBody |= r.body == "payload";
    EXPECT_TRUE(sawBody);
}

TEST(WebRequests, RefusesOtherSchemesAndTimesOutOnAHangingServer)
{
    // The reply is held back for 3000 ms, ten times the 300 ms the slow request allows.
    LoopbackHttpServer server([](const auto&) { return LoopbackHttpServer::Reply{200, "late", 3000}; });
    WebRequest file{"GET", "file:///etc/passwd"};
    EXPECT_FALSE(WebRequests::SendBlocking(file).ok());
    WebRequest slow{"GET", server.url("/slow")};
    slow.timeoutMs = 300;
    WebResponse r = WebRequests::SendBlocking(slow);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.empty());
}

TEST(EventUploader, KeepsEveryEventUntilTheCollectorAcceptsIt)
{
    // Atomic, and accepted is guarded by a mutex, because the server's handler runs on another
    // thread than the test.
    std::atomic<int> mode{0}; // 0 refuse, 1 accept
    std::vector<std::string> accepted;
    std::mutex m;
    LoopbackHttpServer server([&](const auto& r) {
        if (mode == 0) return LoopbackHttpServer::Reply{503, "busy"};
        std::lock_guard<std::mutex> l(m);
        accepted.push_back(r.body);
        return LoopbackHttpServer::Reply{200, "{}"};
    });
    std::string dir = TempDir("outbox");
    World world;
    auto& web = world.Sub<WebRequests>();
    {
        // The inner scope stands for the first run: at its end the uploader and then the outbox
        // are destroyed, so the second run has only the file to go by.
        EventOutbox outbox(dir + "/outbox.jsonl");
        EventUploader up(outbox, web, {server.url("/collect"), 3, 0.05f, 0.2f, 2000});
        for (int i = 0; i < 7; ++i) outbox.Append("{\"n\":" + std::to_string(i) + "}");
        double now = 0;
        // The clock is made up and moves 0.1 a round, so waits between attempts pass without
        // sleeping. The limit of 50 rounds keeps a fault from hanging the test.
        for (int i = 0; i < 50 && up.failedPosts() < 2; ++i, now += 0.1) {
            up.Update(now);
            web.WaitAll(2000);
        }
        EXPECT_GE(up.failedPosts(), 2);
        EXPECT_EQ(outbox.size(), 7u);
    }
    // A new run reads the unsent events back and delivers them once the collector accepts.
    mode = 1;
    EventOutbox outbox(dir + "/outbox.jsonl");
    ASSERT_EQ(outbox.size(), 7u);
    EventUploader up(outbox, web, {server.url("/collect"), 3, 0.05f, 0.2f, 2000});
    double now = 0;
    for (int i = 0; i < 50 && outbox.size() > 0; ++i, now += 0.1) {
        up.Update(now);
        web.WaitAll(2000);
    }
    EXPECT_EQ(outbox.size(), 0u);
    EXPECT_EQ(up.acceptedCount(), 7);
    std::string all;
    // Events may be spread over several posts, so the bodies are joined before each event is
    // looked for.
    for (auto& b : accepted) all += b;
    for (int i = 0; i < 7; ++i) EXPECT_NE(all.find("{\"n\":" + std::to_string(i) + "}"), std::string::npos) << i;
    // A fresh outbox on the same file finds nothing, so accepted events are gone from disk as well
    // as from memory.
    EXPECT_EQ(EventOutbox(dir + "/outbox.jsonl").size(), 0u);
}

// A collector's 200 counts only with its JSON answer: a portal's or proxy's page keeps the events.
TEST(EventUploader, AnHtmlPageIsNoDelivery)
{
    std::atomic<bool> html{true};
    LoopbackHttpServer server([&](const auto&) {
        if (html) return LoopbackHttpServer::Reply{200, "<html><body>Sign in</body></html>", 0, -1, "text/html"};
        return LoopbackHttpServer::Reply{200, "{\"accepted\": 2}", 0, -1, "application/json"};
    });
    std::string dir = TempDir("outbox-html");
    World world;
    auto& web = world.Sub<WebRequests>();
    EventOutbox outbox(dir + "/outbox.jsonl");
    EventUploader up(outbox, web, {server.url("/collect"), 5, 0.05f, 0.2f, 2000});
    outbox.Append("{\"n\":1}");
    outbox.Append("{\"n\":2}");
    LogCapture log;
    double now = 0;
    for (int i = 0; i < 50 && up.failedPosts() < 2; ++i, now += 0.1) {
        up.Update(now);
        web.WaitAll(2000);
    }
    EXPECT_GE(up.failedPosts(), 2);
    EXPECT_EQ(outbox.size(), 2u);
    EXPECT_EQ(up.acceptedCount(), 0);
    EXPECT_TRUE(log.Contains("the answer is not the collector's (33 bytes of text/html)"));
    EXPECT_FALSE(log.Contains("Sign in"));
    html = false;
    for (int i = 0; i < 50 && outbox.size() > 0; ++i, now += 0.1) {
        up.Update(now);
        web.WaitAll(2000);
    }
    EXPECT_EQ(outbox.size(), 0u);
    EXPECT_EQ(up.acceptedCount(), 2);
    std::filesystem::remove_all(dir);
}

TEST(WebRequests, TheLogShowsAddressesWithoutSecretsAndBodiesByTheirSize)
{
    struct Case {
        const char* address;
        const char* logged;
    } cases[] = {
        {"http://u:PASS@host/collect?token=T0K&x=1", "http://host/collect?token=***&x=***"},
        {"https://user@host:8443/a/b", "https://host:8443/a/b"},
        {"https://host/p?apikey=K#frag", "https://host/p?apikey=***#***"},
        {"http://host/p?justavalue", "http://host/p?***"},
        {"http://host/mail@box/x", "http://host/mail@box/x"},
        {"http://host/?next=a@b", "http://host/?next=***"},
        {"http://127.0.0.1:8080/crosspromo/crosspromo.json", "http://127.0.0.1:8080/crosspromo/crosspromo.json"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LoggableAddress(c.address), c.logged) << c.address;

    LoopbackHttpServer server([](const auto&) { return LoopbackHttpServer::Reply{500, "secret answer", 0, -1, "text/html; charset=utf-8"}; });
    WebResponse r = WebRequests::SendBlocking({"GET", server.url("/x")});
    EXPECT_EQ(r.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(DescribeBody(r), "13 bytes of text/html; charset=utf-8");
    EXPECT_EQ(DescribeBody(WebResponse{}), "no body");
}

TEST(CrashReporter, AForkedChildThatCrashesLeavesAReportForTheNextStart)
{
    std::string dir = TempDir("crash");
    // The crash has to end a process, so a child takes it. Install runs only there and leaves the
    // parent's signal handling alone.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        CrashReporter::Install(dir, "9.9-test");
        raise(SIGFPE);
        // Reached only if the signal did not end the child; WIFSIGNALED is then false and the test
        // fails. _exit keeps the child from running the parent's exit handlers.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    // The parent plays the next start and reads what the child left in the folder.
    auto reports = CrashReporter::CollectPendingReports(dir);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("SIGFPE"), std::string::npos);
    EXPECT_NE(reports[0].find("version: 9.9-test"), std::string::npos);
    EXPECT_NE(reports[0].find("backtrace:"), std::string::npos);
    // Handed out once only.
    EXPECT_TRUE(CrashReporter::CollectPendingReports(dir).empty());
}
