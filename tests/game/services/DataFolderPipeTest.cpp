// A FIFO (or another file that is no plain file) where the game writes in its data folder: every writer
// refuses it at once with a message, rather than waiting for a reader that never comes.
#include "engine/core/Log.h"
#include "engine/platform/EventOutbox.h"
#include "engine/platform/Files.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/CrashReporterPlatform.h"
#include "game/services/PlatformPrompts.h"
#include "support/TempFolder.h"
#include <gtest/gtest.h>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace gh::game::test {
namespace {

// Puts special files where a writer expects a plain one and checks that the write gives up
// promptly. The first test drives four classes from a table, each on a second thread with its own
// folder and log, so that a blocked open can be timed and then released; the second calls
// FileIO::OpenForWriting itself. Both lean on the POSIX rule that opening a FIFO for writing
// blocks until someone opens it for reading, unless O_NONBLOCK is given.
TEST(DataFolderPipes, EveryWriterRefusesAFifoAtOnce)
{
    // The path is relative to the temporary folder, whose own path the writer gets; logged is a
    // part of the expected message, and an empty one skips that check.
    struct Case {
        const char* path;
        std::function<void(const std::string& folder)> write;
        const char* logged;
    } cases[] = {
        {"analytics/events.jsonl",
         [](const std::string& f) {
             AnalyticsLog log({f + "/analytics", "", 1u << 20, 3, 20}, nullptr);
             log.Write("analytics", "level_start", nullptr);
         },
         "events.jsonl: not a regular file; events are not kept"},
        {"platform/store_review.json.tmp", [](const std::string& f) { LocalStoreReview(f).Show(); },
         "store_review.json.tmp: not a regular file"},
        {"analytics/outbox.jsonl.sent.tmp",
         [](const std::string& f) {
             EventOutbox outbox(f + "/analytics/outbox.jsonl");
             outbox.Append("{\"id\":\"a\"}");
             outbox.Append("{\"id\":\"b\"}");
             outbox.Drop(1);
         },
         ""},
        {"crashes/.write-check",
         [](const std::string& f) {
             LocalCrashReporterPlatform reporter(f, "1", nullptr);
             bool done = false;
             DependencyStatus status = DependencyStatus::Available;
             reporter.CheckAndFixDependenciesAsync([&](DependencyStatus s) { done = true, status = s; });
             // Pumps Update until the callback sets done, for at most 6000 rounds of 5 ms or more,
             // so about 30 s.
             for (int i = 0; i < 6000 && !done; ++i) {
                 reporter.Update();
                 std::this_thread::sleep_for(std::chrono::milliseconds(5));
             }
             EXPECT_TRUE(done);
             EXPECT_EQ(status, DependencyStatus::UnavailableOther);
             // The reporter hands its problem back as text, so it is logged here for the table's
             // common check to find.
             Log::Warning(reporter.dependencyProblem());
         },
         ".write-check: not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        gh::test::TempFolder dir;
        std::string fifo = dir / c.path;
        std::filesystem::create_directories(std::filesystem::path(fifo).parent_path());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        LogCapture log;
        // The policy must be async: a deferred task would start only at wait(), and wait_for could
        // not report it ready.
        auto writing = std::async(std::launch::async, [&] { c.write(dir.path()); });
        bool returned = writing.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        if (!returned) {
            // Frees the stuck writer, so the failure is reported instead of hanging the whole run.
            int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            // The read end stays open until the writer ends, since a write to a pipe without
            // readers raises SIGPIPE.
            writing.wait();
            if (reader >= 0) ::close(reader);
        }
        EXPECT_TRUE(returned) << "the writer waited on the FIFO";
        if (*c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
        // lstat looks at the entry itself, so a writer that had put a regular file in its place
        // would show.
        struct stat st {};
        ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is left as it was";
    }
}

TEST(DataFolderPipes, OpeningForWritingRefusesWhatIsNoPlainFile)
{
    gh::test::TempFolder dir;
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    // A FIFO that is being read opens at once even for a blocking writer: the check must come after.
    ASSERT_EQ(mkfifo((dir / "read-fifo").c_str(), 0600), 0);
    // O_NONBLOCK lets the read end open without a writer; it stays open through the loop, so this
    // FIFO has a reader when it is tried.
    int reader = ::open((dir / "read-fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::filesystem::create_symlink("/dev/null", dir / "device");
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"fifo", "not a regular file"},
        {"read-fifo", "not a regular file"},
        {"device", "not a regular file"},
    };
    for (const Case& c : cases) {
        std::string error;
        int fd = FileIO::OpenForWriting(dir / c.name, O_APPEND, error);
        EXPECT_EQ(fd, -1) << c.name;
        if (fd >= 0) ::close(fd);
        EXPECT_EQ(error, "cannot write " + (dir / c.name) + ": " + c.message);
    }
    ::close(reader);
    std::string error;
    int fd = FileIO::OpenForWriting(dir / "plain.txt", O_TRUNC, error);
    ASSERT_GE(fd, 0) << error;
    EXPECT_TRUE(FileIO::WriteAll(fd, "written"));
    // If O_NONBLOCK was used to open without waiting, it must be off again before the caller gets
    // the descriptor.
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "a plain file is written blocking, whole";
    ::close(fd);
}

} // namespace
} // namespace gh::game::test
