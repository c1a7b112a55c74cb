// A player's progress must survive the game being killed at any instant, even in the middle of a save.
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/PlayerPrefs.h"
#include "support/TempFolder.h"
#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

// The sanitizer's allocator keeps freed memory in quarantine, and every fork copies the page tables of
// all of it: emptied before each fork (when that runtime is there), the copy stops growing round by
// round (the test program ends at 514 MB instead of 726 MB).
extern "C" void __sanitizer_purge_allocator() __attribute__((weak));

namespace gh {
namespace {

// Every key of state n follows from n, so a reader can tell one whole state from a mix of two.
std::string Blob(int n)
{
    std::string unit = "level " + std::to_string(n) + " \"quoted\"\n";
    std::string out;
    while (out.size() < 48 * 1024) out += unit;
    return out;
}

void WriteState(PlayerPrefs& prefs, int n)
{
    prefs.SetInt("counter", n);
    prefs.SetFloat("half", float(n) * 0.5f);
    prefs.SetString("blob", Blob(n));
    if (n % 2) prefs.SetInt("odd", n);
    else prefs.DeleteKey("odd");
    prefs.SetInt("counterAgain", n);
}

// Saves state after state and reports each finished save with a byte on `report`.
[[noreturn]] void SaveForever(const std::string& folder, int report)
{
    PlayerPrefs prefs(folder);
    int n = prefs.GetInt("counter", 0);
    char tick = 1;
    if (write(report, &tick, 1) != 1) _exit(2); // loaded: saving starts now
    for (int i = 0; i < 1000000; ++i) {
        WriteState(prefs, ++n);
        prefs.Save();
        if (write(report, &tick, 1) != 1) _exit(2);
    }
    _exit(0);
}

// Waits up to ten seconds for one report byte.
bool AwaitReport(int fd)
{
    pollfd p{fd, POLLIN, 0};
    char c;
    return poll(&p, 1, 10000) == 1 && read(fd, &c, 1) == 1;
}

TEST(PlayerPrefsKill, ASaveKilledAtAnyInstantLeavesOneWholeOldOrNewState)
{
    test::TempFolder dir;
    Random rng(20261222u);
    const int kKills = 200;
    // A loaded machine can make many kills land before or after every save; more rounds keep the
    // coverage checks below meaningful instead of flaky.
    const int kMaxRounds = 1000;
    int last = 0, advanced = 0, killedMidSave = 0, rounds = 0;
    // The kill lands anywhere within about two saves after the saver is ready; the length of a save is
    // measured as the rounds go, so a slow disk or a sanitizer build aims just as well.
    double saveSeconds = 0.005;
    for (int round = 0; round < kMaxRounds && (round < kKills || advanced <= kKills / 10 || killedMidSave <= kKills / 10);
         ++round) {
        ++rounds;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::fflush(nullptr);
        if (__sanitizer_purge_allocator) __sanitizer_purge_allocator();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SaveForever(dir.path(), fds[1]);
        }
        close(fds[1]);
        ASSERT_TRUE(AwaitReport(fds[0])) << "the saver did not start in round " << round;
        auto ready = std::chrono::steady_clock::now();
        if (round % 10 == 0 && AwaitReport(fds[0])) {
            // Every tenth round measures one whole save and kills later.
            double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - ready).count();
            saveSeconds = 0.5 * saveSeconds + 0.5 * took;
        }
        usleep(useconds_t(rng.Range(0, int(2.0 * saveSeconds * 1e6) + 1)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended by itself in round " << round;
        if (FileIO::Exists(dir / "prefs.json.tmp")) ++killedMidSave;

        LogCapture log;
        PlayerPrefs prefs(dir.path());
        ASSERT_TRUE(log.lines().empty()) << "round " << round << ": " << log.lines()[0].text;
        int n = prefs.GetInt("counter", 0);
        SCOPED_TRACE("round " + std::to_string(round) + ", state " + std::to_string(n));
        ASSERT_GE(n, last) << "a saved state went back in time";
        if (n > 0) {
            ASSERT_EQ(prefs.GetInt("counterAgain"), n);
            ASSERT_EQ(prefs.GetFloat("half"), float(n) * 0.5f);
            ASSERT_EQ(prefs.GetString("blob"), Blob(n));
            ASSERT_EQ(prefs.HasKey("odd"), n % 2 == 1);
        }
        if (n > last) ++advanced;
        last = n;
    }
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
    EXPECT_GT(advanced, kKills / 10) << "the savers hardly ever got a save in";
    EXPECT_GT(killedMidSave, kKills / 10) << "few kills landed during a save, so little was tested";
    std::printf("kills: %d, rounds that saved: %d, kills during a save: %d, last state: %d, one save: %.1f ms\n", rounds,
                advanced, killedMidSave, last, saveSeconds * 1e3);
}

} // namespace
} // namespace gh
