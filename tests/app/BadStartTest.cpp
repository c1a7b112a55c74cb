// Starting the game itself against a damaged install, a damaged or shared data folder and odd paths:
// the exit status and the message a player or packager reads.
#include "engine/platform/Files.h"
#include "support/TempFolder.h"
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <utility>
#include <vector>

namespace gh::app {
namespace {

// What one run of the game left behind. A status of -1 means that the pipe could not be opened or
// that the shell ended without a normal exit; otherwise it is the exit status of the command line.
struct Outcome {
    int status = -1;
    std::string output;
};

// Runs the game headless for a few frames with `env` and `args`; stdout and stderr together.
Outcome RunGame(const std::string& env, const std::string& args)
{
    // The string goes through a shell, so env and args are split at spaces, and a path in them
    // must hold no spaces or shell characters. A game that hangs is ended by timeout after 60
    // seconds and shows up as status 124, which none of these tests expects.
    std::string command = "env " + env + " timeout 60 " GRAVHAND_BINARY " --headless --frames 3 " + args + " 2>&1";
    Outcome out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    // The output is drained to its end before pclose. Waiting first could hang: a game that fills
    // the pipe blocks in its write while pclose waits for it to exit.
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.output.append(buf.data(), n);
    int raw = ::pclose(p);
    out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// Runs one game per (env, args) pair, all at once: the cases are independent, and a start-up under the
// sanitizers takes a second or two each.
std::vector<Outcome> RunGames(const std::vector<std::pair<std::string, std::string>>& runs)
{
    // Sized before the threads start, so the vector does not grow under them and each thread
    // writes its own element without a lock. Results keep the order of the runs.
    std::vector<Outcome> out(runs.size());
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while the threads run. The two
    // vectors are captured by reference, which holds because every thread is joined before the
    // function returns.
    for (size_t i = 0; i < runs.size(); ++i) threads.emplace_back([&, i] { out[i] = RunGame(runs[i].first, runs[i].second); });
    for (std::thread& t : threads) t.join();
    return out;
}

// Gives a case its own content folder to damage, leaving the source tree untouched. The copy does
// not overwrite: a second call on the same folder would throw at the first file that already
// exists.
std::string CopyOfContent(const test::TempFolder& dir)
{
    std::filesystem::copy(GRAVHAND_SOURCE_DIR "/content", dir / "content", std::filesystem::copy_options::recursive);
    return dir / "content";
}

TEST(BadStart, ABrokenShippedFileStopsTheGameNamingFileAndPlace)
{
    // The message is what follows "broken content: " and the content folder, with line and column
    // counted from 1. The cut-off level file has 26 characters, so its missing quote is reported
    // at column 27. In the locale file 1e400 starts at column 18 and is beyond the largest double,
    // about 1.8e308. Of the 1000 opening brackets the one at column 129 is the first past 128
    // levels.
    struct Case {
        const char* file;
        std::string text, message;
    } cases[] = {
        {"levels/level_03.json", "{\"format\": 1, \"name\": \"Lev", "levels/level_03.json:1:27: syntax error while parsing value - invalid string: missing closing quote"},
        {"text/locale.json", "{\"level\": {\"EN\": 1e400}}", "text/locale.json:1:18: number overflow parsing '1e400'"},
        {"scenes/Main.json", std::string(1000, '['), "scenes/Main.json:1:129: nested deeper than 128 levels"},
        // Files that read but cannot be built.
        {"scenes/Main.json", "null", "scenes/Main.json: expected a JSON object, found null"},
        {"levels/level_07.json", R"({"format": 1e308, "name": "L"})", "levels/level_07.json: /format: expected a whole number, found 1e+308"},
        {"templates/kit/saw_blade.json", R"({"name": "S", "children": [{"template": "templates/kit/saw_blade"}]})",
         "templates/kit/saw_blade.json: /children/0/template: template \"templates/kit/saw_blade\" contains itself"},
        {"templates/kit/saw_blade.json", R"({"name": "S", "components": [{"type": "NoSuchPart"}]})",
         "templates/kit/saw_blade.json: /components/0: unknown component type \"NoSuchPart\""},
        {"scenes/Shop.json", R"({"format": 1, "objects": [{"name": "X", "layer": "NoLayer"}]})", "scenes/Shop.json: /objects/0/layer: unknown layer \"NoLayer\""},
        {"templates/kit/saw_blade.json", "{\"name\": \"S\", \"children\": [" + [] {
             // Builds the list "{},{},...": the first entry gets no comma, and 1001 entries are
             // one more than the limit of 1000.
             std::string c;
             for (int i = 0; i < 1001; ++i) c += std::string(i ? "," : "") + "{}";
             return c;
         }() + "]}",
         "templates/kit/saw_blade.json: /children: 1001 children, more than the 1000 allowed"},
    };
    // One folder per case, since several cases damage the same file and all the games run at once.
    // The folders are declared out here so that they outlive the runs.
    std::vector<test::TempFolder> dirs(std::size(cases));
    std::vector<std::string> contents;
    std::vector<std::pair<std::string, std::string>> runs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        contents.push_back(CopyOfContent(dirs[i]));
        // Checked before writing because the stream below would create a missing file, and the
        // case would then no longer damage a file that ships.
        ASSERT_TRUE(std::filesystem::exists(contents[i] + "/" + c.file)) << c.file;
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before a game starts.
        std::ofstream(contents[i] + "/" + c.file, std::ios::trunc) << c.text;
        runs.push_back({"GRAVHAND_CONTENT=" + contents[i], "--data-dir " + dirs[i] / "data"});
    }
    std::vector<Outcome> outcomes = RunGames(runs);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].file);
        const Outcome& o = outcomes[i];
        EXPECT_EQ(o.status, 1) << o.output;
        // The full path of this case's copy is part of the expected text, so a complaint about
        // another file or another content folder does not pass.
        EXPECT_NE(o.output.find("broken content: " + contents[i] + "/" + cases[i].message), std::string::npos) << o.output;
    }
}

// Unlike broken content, a damaged file in the data folder must leave the exit status at 0. The
// text "terminate called" is what the GNU C++ runtime prints for an uncaught exception, so its
// absence is checked as well.
TEST(BadStart, DamagedDataFilesNeverStopTheGame)
{
    struct Case {
        const char* file;
        std::string text;
    } cases[] = {
        {"prefs.json", R"({"format": 1, "entries": [{"key": "coins", "int": 1e400}]})"},
        {"settings.json", R"({"settings": {"adProviderMode": 1e400}})"},
        {"platform/store_review.json", R"({"shown": "3"})"},
        {"analytics/outbox.jsonl", "{\"id\":\"a\"}\n{\"id\":\"b\",\"na"},
    };
    // One folder more than there are cases: the last one holds the pipe. Its run is also added
    // last, so its result is the last outcome.
    std::vector<test::TempFolder> dirs(std::size(cases) + 1);
    std::vector<std::pair<std::string, std::string>> runs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Two of the files lie in subfolders, and an output stream does not create folders;
        // without this the damaged file would silently not be written.
        std::filesystem::create_directories(std::filesystem::path(dirs[i] / cases[i].file).parent_path());
        std::ofstream(dirs[i] / cases[i].file) << cases[i].text;
        runs.push_back({"", "--scene Main --data-dir " + dirs[i].path()});
    }
    // A pipe where the store belongs would block a plain read for ever.
    const test::TempFolder& piped = dirs.back();
    ASSERT_EQ(mkfifo((piped / "prefs.json").c_str(), 0600), 0);
    runs.push_back({"", "--scene Main --data-dir " + piped.path()});
    std::vector<Outcome> outcomes = RunGames(runs);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].file);
        EXPECT_EQ(outcomes[i].status, 0) << outcomes[i].output;
        EXPECT_EQ(outcomes[i].output.find("terminate called"), std::string::npos) << outcomes[i].output;
    }
    const Outcome& o = outcomes.back();
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_NE(o.output.find("not a regular file"), std::string::npos) << o.output;
}

// A session ending (SIGTERM) or Ctrl+C (SIGINT) ends the game as a closed window does: saved, status 0.
TEST(BadStart, AStopSignalSavesAndExitsCleanly)
{
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
        test::TempFolder dir;
        const std::string log = dir / "logs/gravhand.log";
        // Empties the stdio buffers before the fork, so the child does not start with a copy of
        // output still waiting to be written.
        std::fflush(nullptr);
        // Forked directly rather than run through RunGame, because the signal needs the game's own
        // process id and not that of a shell or of timeout. There is no frame limit either: the
        // game plays until it is signalled.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            execl(GRAVHAND_BINARY, GRAVHAND_BINARY, "--headless", "--scene", "Main", "--data-dir", dir.path().c_str(), (char*)nullptr);
            // Reached only if execl fails. _exit leaves without running the test program's own
            // exit handlers in the child, and status 127 then fails the exit check below.
            _exit(127);
        }
        bool started = false;
        // Reads the whole log again every 50 ms, up to 1200 times, which makes a minute. A log
        // that does not exist yet reads as empty text. The signal has to wait for this line: until
        // a process handles SIGTERM or SIGINT, the default action simply kills it.
        for (int i = 0; i < 1200 && !started; ++i) {
            std::ifstream in(log);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            started = text.find("GAMEMANAGER START") != std::string::npos;
            if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(started) << "the game did not start within a minute";
        // Sent even if the start was not seen, so that the child is still ended and collected.
        kill(child, sig);
        int status = 0;
        for (int i = 0; i < 1200 && waitpid(child, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Zero means still running after the minute. If the loop has already collected the child,
        // this call returns -1 instead and status keeps the value found there.
        if (waitpid(child, &status, WNOHANG) == 0) {
            kill(child, SIGKILL);
            // Waits for the killed child to be gone before the loop moves on and the temporary
            // folder goes out of scope.
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the game did not stop within a minute of the signal";
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        // The folder started without a store, so whatever is found here was written by this run.
        std::ifstream in(dir / "prefs.json");
        std::string prefs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(prefs.find("\"version\""), std::string::npos) << prefs;
        std::ifstream logIn(log);
        std::string text((std::istreambuf_iterator<char>(logIn)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(std::string("stopped by ") + (sig == SIGTERM ? "SIGTERM" : "SIGINT") + "; the progress is saved"), std::string::npos);
    }
}

// A data folder that exists but cannot be written is said to be so, not "cannot be created"; the game
// plays on. Permissions do not bind the super-user, so a root test run plays as nobody.
TEST(BadStart, AReadOnlyDataFolderIsReportedAsSuch)
{
    test::TempFolder dir;
    const std::string data = dir / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data + "/prefs.json") << R"({"format": 1, "entries": [{"key": "coins", "int": 7}]})";
    // If the game runs as another user, that user needs search permission on the outer folder to
    // reach the data folder at all.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    // Readable and searchable but not writable. It comes after prefs.json is written, which a
    // plain user could no longer do.
    std::filesystem::permissions(data, std::filesystem::perms(0555));
    std::string asUser = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    std::string command = asUser + "timeout 60 " GRAVHAND_BINARY " --headless --frames 3 --data-dir " + data + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    std::array<char, 4096> buf{};
    for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) output.append(buf.data(), n);
    int raw = ::pclose(p);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << output;
    EXPECT_NE(output.find("the data folder " + data + " cannot be written (Permission denied): progress, logs and reports are not saved this run"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("cannot create the folder " + data + ":"), std::string::npos) << output;
    EXPECT_EQ(output.find("No such file or directory"), std::string::npos) << output;
    // Restores write permission, because a plain user cannot delete prefs.json from a folder that
    // is not writable.
    std::filesystem::permissions(data, std::filesystem::perms(0755));
}

// A difficulty run plays every level from its start, winning coins and moving the level on: with no
// --data-dir of its own it keeps that beside its report, and the player's save is left as it was.
TEST(BadStart, ADifficultyRunLeavesThePlayersSaveAlone)
{
    test::TempFolder home, report;
    const std::string save = home / "gravhand/prefs.json";
    std::filesystem::create_directories(home / "gravhand");
    const std::string saved = R"({"format": 1, "entries": [{"key": "coins", "int": 7}, {"key": "levelIndex", "int": 30}]})";
    std::ofstream(save) << saved;
    Outcome o = RunGame("XDG_DATA_HOME=" + home.path(), "--frames 900 --difficulty " + report.path());
    EXPECT_EQ(o.status, 0) << o.output;
    std::ifstream in(save);
    std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compared byte for byte, so even a rewrite with the same values in another layout counts as
    // touching the save.
    EXPECT_EQ(after, saved) << "the player's progress was overwritten by the difficulty run";
    EXPECT_TRUE(std::filesystem::exists(report / "data/prefs.json")) << o.output;
}

// The test process takes the lock itself and keeps it in scope while the game runs, so the game
// meets a folder already in use. It must exit with 1 before it writes a store there.
TEST(BadStart, ASecondGameOnTheSameDataFolderSaysSoAndExits)
{
    test::TempFolder dir;
    FolderLock first;
    std::string error;
    ASSERT_TRUE(first.Acquire(dir.path(), error)) << error;
    Outcome o = RunGame("", "--data-dir " + dir.path());
    EXPECT_EQ(o.status, 1) << o.output;
    EXPECT_NE(o.output.find("another copy of the game is using the data folder " + dir.path()), std::string::npos) << o.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json")) << "the second game saved nothing";
}

TEST(BadStart, PathsTooLongAreReportedNotThrown)
{
    test::TempFolder dir;
    // Longer than the 255 bytes that common Linux file systems allow for one name.
    const std::string longName(300, 'x');
    // Each round adds 201 characters, so the path ends between 5000 and 5200, past Linux's
    // PATH_MAX of 4096. Its added components stay at 200, so the total length is at fault and not
    // a single name.
    std::string deep = dir.path();
    while (deep.size() < 5000) deep += "/" + std::string(200, 'd');
    // An unknown scene ends the run with status 2, while a data folder that cannot be used only
    // costs the saving: the game plays on and exits with 0.
    struct Case {
        const char* what;
        std::string env, args;
        int status;
        std::string message;
    } cases[] = {
        {"scene name", "", "--data-dir " + dir / "a" + " --scene " + longName, 2, "no scene named"},
        {"data folder component", "", "--data-dir " + dir / longName, 0, "File name too long"},
        {"data folder beyond PATH_MAX", "", "--data-dir " + deep, 0, "progress will not be saved"},
        {"XDG data folder beyond PATH_MAX", "XDG_DATA_HOME=" + deep, "", 0, "progress will not be saved"},
    };
    std::vector<std::pair<std::string, std::string>> runs;
    for (const Case& c : cases) runs.push_back({c.env, c.args});
    std::vector<Outcome> outcomes = RunGames(runs);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Outcome& o = outcomes[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(o.status, c.status) << o.output;
        EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output;
        EXPECT_EQ(o.output.find("terminate called"), std::string::npos) << o.output;
    }
}

TEST(BadStart, ARecordingThatIsNoFileIsRefusedAtOnce)
{
    // A pipe would block the start for ever and a device would read until memory runs out; a missing
    // file and a broken line are named too. Each stops the run before it plays without its input.
    test::TempFolder dir;
    ASSERT_EQ(mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    std::ofstream(dir / "broken.json") << "not json\n{}\n";
    struct Case {
        std::string file, message;
    } cases[] = {
        {dir / "pipe.json", "--replay: cannot read " + dir / "pipe.json" + ": not a regular file"},
        {"/dev/zero", "--replay: cannot read /dev/zero: not a regular file"},
        {dir / "missing.json", "--replay: cannot open " + dir / "missing.json" + ": No such file or directory"},
        {dir / "broken.json", "--replay: " + dir / "broken.json" + ":1: "},
    };
    // Every run gets its own data folder, data0 to data3. They run at the same time, and on a
    // shared folder a game would be turned away as a second copy before its recording mattered.
    std::vector<std::pair<std::string, std::string>> runs;
    for (size_t i = 0; i < std::size(cases); ++i)
        runs.push_back({"", "--data-dir " + dir / ("data" + std::to_string(i)) + " --replay " + cases[i].file});
    std::vector<Outcome> outcomes = RunGames(runs);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].file);
        EXPECT_EQ(outcomes[i].status, 1) << outcomes[i].output;
        EXPECT_NE(outcomes[i].output.find(cases[i].message), std::string::npos) << outcomes[i].output;
    }
}

} // namespace
} // namespace gh::app
