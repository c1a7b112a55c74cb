// The log file: every level written with its time, the last runs kept, a long run moved on to a fresh
// file, an unwritable folder reported by name; and the terminal shows only what is asked for.
#include "engine/platform/LogFile.h"
#include "engine/core/WallClock.h"
#include <sys/stat.h>
#include "support/TempFolder.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace gh {
namespace {

// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// search in the caller.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts regular files directly in the folder, not in folders below it. The folder must exist, or
// the iterator throws.
int FilesIn(const std::string& folder)
{
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(folder)) n += e.is_regular_file() ? 1 : 0;
    return n;
}

// On a disk that would keep less than the saved progress's room, the log stops instead of taking it.
TEST(LogFile, StopsWhileTheDiskIsTooFull)
{
    struct Case {
        const char* what;
        uint64_t keepFree;
        bool written;
    } cases[] = {
        {"no room kept", 0, true},
        {"more room asked than any disk has", UINT64_MAX / 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder dir;
        LogFile file;
        std::string error;
        ASSERT_TRUE(file.Open(dir.path(), "game", error, 1, LogFile::kDefaultMaxBytes, c.keepFree)) << error;
        testing::internal::CaptureStderr();
        for (int i = 0; i < 100; ++i) Log::Info("line " + std::to_string(i));
        std::string note = testing::internal::GetCapturedStderr();
        // Closed before reading, so the text compared is what the finished log holds.
        file.Close();
        std::string text = ReadAll(file.path());
        EXPECT_EQ(text.find("line 99") != std::string::npos, c.written) << text;
        // One note for the whole run of refusals, not one a line.
        size_t notes = 0;
        // Moving on by one after a match keeps the search from finding the same note again; the
        // loop ends when find returns npos.
        for (size_t at = 0; (at = note.find("is nearly full", at)) != std::string::npos; ++at) ++notes;
        EXPECT_EQ(notes, c.written ? 0u : 1u) << note;
    }
}

TEST(LogFile, WritesEveryLevelAndKeepsTheLastRuns)
{
    test::TempFolder dir;
    const std::string logs = dir / "logs";
    // Each LogFile ends with its loop pass, and the next Open shifts the older files up by one.
    // With three kept, run 5 is in game.log, runs 4, 3 and 2 are in game.1 to game.3, and runs 0
    // and 1 have dropped off.
    for (int run = 0; run < 6; ++run) {
        LogFile file;
        std::string error;
        ASSERT_TRUE(file.Open(logs, "game", error, 3)) << error;
        EXPECT_EQ(file.path(), logs + "/game.log");
        Log::Info("run " + std::to_string(run));
        Log::Warning("careful");
        Log::Debug("detail");
    }
    // No LogFile is alive here, so logging must carry on without one and leave the last file
    // unchanged.
    Log::Info("after the file is closed");
    EXPECT_EQ(FilesIn(logs), 4) << "this run and the three before it";
    const std::string newest = ReadAll(logs + "/game.log");
    EXPECT_NE(newest.find(" INFO run 5\n"), std::string::npos) << newest;
    EXPECT_NE(newest.find(" WARNING careful\n"), std::string::npos) << newest;
    EXPECT_NE(newest.find(" DEBUG detail\n"), std::string::npos) << newest;
    EXPECT_EQ(newest.find("after the file is closed"), std::string::npos);
    EXPECT_NE(ReadAll(logs + "/game.1.log").find("run 4"), std::string::npos);
    EXPECT_NE(ReadAll(logs + "/game.3.log").find("run 2"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(logs + "/game.4.log")) << "runs 0 and 1 are gone";
}

TEST(LogFile, ALongRunMovesOnToAFreshFile)
{
    test::TempFolder dir;
    LogFile file;
    std::string error;
    ASSERT_TRUE(file.Open(dir.path(), "game", error, 2, 300)) << error;
    // A line takes about 80 bytes with its time and level, so 40 of them come to over 3000 bytes
    // and pass the 300-byte limit many times, far more often than the two kept files could hold.
    for (int i = 0; i < 40; ++i) Log::Info("line " + std::to_string(i) + " of a long run, long enough to fill the file");
    EXPECT_EQ(FilesIn(dir.path()), 3) << "never more than the kept files and the current one";
    const std::string current = ReadAll(dir / "game.log");
    EXPECT_NE(current.find("line 39 "), std::string::npos) << "the newest line is in the current file";
    // Twice the limit, which leaves slack for the line that crosses it while still catching a file
    // that was not replaced.
    EXPECT_LT(current.size(), 600u);
}

// The folder taken away mid-run: the next fresh file cannot be made, and the terminal hears of it once,
// not once a line, and not as a full disk.
TEST(LogFile, AFolderTakenAwayIsToldOnceAndNotAsAFullDisk)
{
    test::TempFolder dir;
    const std::string logs = dir / "logs";
    LogFile file;
    std::string error;
    ASSERT_TRUE(file.Open(logs, "game", error, 1, 300)) << error;
    // On POSIX a file that is already open can still be written after its folder is removed, so
    // the failure appears only when the limit calls for a fresh file.
    std::filesystem::remove_all(logs);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 40; ++i) Log::Info("line " + std::to_string(i) + " of a long run, long enough to fill the file");
    std::string note = testing::internal::GetCapturedStderr();
    std::istringstream lines(note);
    size_t notes = 0;
    // rfind with position 0 matches only at the start of a line, so this counts whole notes rather
    // than mentions inside one.
    for (std::string line; std::getline(lines, line);) notes += line.rfind("log: ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(notes, 1u) << note;
    EXPECT_EQ(note.find("room"), std::string::npos) << "the disk is not full: " << note;
    EXPECT_NE(note.find("No such file or directory"), std::string::npos) << note;
}

TEST(LogFile, AnUnwritableFolderIsReportedByName)
{
    test::TempFolder dir;
    // A regular file stands where a parent folder is needed, so the logs folder below it cannot be
    // created.
    std::ofstream(dir / "plain") << "a file where the folder should be";
    LogFile file;
    std::string error;
    EXPECT_FALSE(file.Open(dir / "plain/logs", "game", error));
    EXPECT_NE(error.find(dir / "plain/logs"), std::string::npos) << error;
    EXPECT_FALSE(file.isOpen());
}

TEST(LogFile, EachLineCarriesTheWallClocksTimeInUtc)
{
    test::TempFolder dir;
    WallClock::Fixed clock(1799020800.25); // 2027-01-04 00:00:00.250 UTC
    LogFile file;
    std::string error;
    ASSERT_TRUE(file.Open(dir.path(), "game", error)) << error;
    Log::Warning("a line");
    // A double of this size moves in steps of about 0.0000002 s and cannot hold .999 exactly. The
    // line must still show .999, neither slipping to .998 nor rolling over to the next day.
    clock.Set(1799020800.0 + 86399.999);
    Log::Info("the last moment of the day");
    file.Close();
    EXPECT_EQ(ReadAll(dir / "game.log"), "2027-01-04 00:00:00.250 WARNING a line\n2027-01-04 23:59:59.999 INFO the last moment of the day\n");
}

TEST(RotatingFile, RefusesWhatIsNotARegularFileAndAppendsWhenAsked)
{
    test::TempFolder dir;
    // Opening a pipe for writing normally blocks until someone reads it, and nobody does here, so
    // the file type has to be found out without such an open.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directories(dir / "folder");
    struct Case {
        std::string path, expected;
    };
    for (const Case& c : {Case{dir / "pipe", "not a regular file"}, Case{"/dev/null", "not a regular file"},
                          Case{dir / "folder", "it is a folder"}}) {
        RotatingFile f;
        std::string error;
        EXPECT_FALSE(f.Open({c.path}, error)) << c.path;
        EXPECT_EQ(error, "cannot write " + c.path + ": " + c.expected);
        EXPECT_FALSE(f.isOpen());
        EXPECT_TRUE(std::filesystem::exists(c.path)) << c.path << " is left where it was";
    }
    struct stat st {};
    // Existing under the same name is not enough: this shows the pipe is still a pipe and was not
    // replaced by a regular file.
    ASSERT_EQ(stat((dir / "pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // Appending keeps what was there and counts it towards the size limit.
    std::ofstream(dir / "events.jsonl") << "old\n";
    RotatingFile f;
    std::string error;
    ASSERT_TRUE(f.Open({dir / "events.jsonl", 2, 10, false}, error)) << error;
    EXPECT_EQ(f.bytes(), 4u);
    // The limit is 10 bytes: the 4 already there plus the 6 of "newer" and its newline fill it
    // exactly and stay. "newest" would go past it, so the old file moves to events.1.jsonl first.
    ASSERT_TRUE(f.WriteLine("newer", error));
    ASSERT_TRUE(f.WriteLine("newest", error)) << error;
    EXPECT_EQ(ReadAll(dir / "events.1.jsonl"), "old\nnewer\n");
    EXPECT_EQ(ReadAll(dir / "events.jsonl"), "newest\n");
}

TEST(LogEcho, TheTerminalShowsOnlyTheLevelsAskedFor)
{
    struct Case {
        LogLevel minimum;
        bool infoShown, warningShown;
    };
    for (Case c : {Case{LogLevel::Warning, false, true}, Case{LogLevel::Info, true, true}, Case{LogLevel::Error, false, false}}) {
        SCOPED_TRACE(int(c.minimum));
        Log::SetEcho(true);
        Log::SetEchoLevel(c.minimum);
        // Both streams are captured because information lines go to stdout and warnings to stderr.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Log::Info("an information line");
        Log::Warning("a warning line");
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        // These settings belong to Log itself and outlast the case, so they are put back before
        // the checks and later tests do not inherit them.
        Log::SetEcho(false);
        Log::SetEchoLevel(LogLevel::Info);
        EXPECT_EQ(out.find("an information line") != std::string::npos, c.infoShown) << out;
        EXPECT_EQ(err.find("WARNING: a warning line") != std::string::npos, c.warningShown) << err;
    }
}

} // namespace
} // namespace gh
