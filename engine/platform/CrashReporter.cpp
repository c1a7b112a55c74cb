/*
 * Turns a fatal signal into a small text report and later reads such reports back. Install
 * prepares the folder and copies it and the version into fixed buffers, so the handler can build
 * its path without touching a std::string; the handler writes the file and then lets the signal
 * end the process. CollectPendingReports needs no installed handler: it works from the folder
 * alone, moving what it has read into a subfolder.
 */
#include "engine/platform/CrashReporter.h"
#include "engine/core/WallClock.h"
#include "engine/core/Log.h"
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
// The browser has no backtrace to write from a handler (nor signals to catch: a trap ends the page's
// program, and the page shows it).
namespace {
int backtrace(void**, int) { return 0; }
void backtrace_symbols_fd(void* const*, int, int) {}
} // namespace
#else
#include <execinfo.h>
#endif

namespace gh {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
char gFolder[1024];
char gVersion[64];
bool gInstalled = false;
struct sigaction gPrevious[sizeof(kSignals) / sizeof(kSignals[0])];

// Everything below runs inside a signal handler: only async-signal-safe calls, no allocation.
void WriteAll(int fd, const char* s) { (void)!write(fd, s, strlen(s)); }

// Digits come out lowest first, so they are gathered in tmp and copied back reversed; the do-while
// makes 0 give "0". A 64-bit value needs at most 20 digits plus the terminator, which fits the
// callers' 24 bytes.
void FormatUnsigned(unsigned long long v, char* out)
{
    char tmp[24];
    int n = 0;
    do {
        tmp[n++] = char('0' + v % 10);
        v /= 10;
    } while (v && n < 23);
    for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
    out[n] = 0;
}

const char* SignalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGABRT: return "SIGABRT (abort)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGBUS: return "SIGBUS (bus error)";
    default: return "fatal signal";
    }
}

void OnFatalSignal(int sig)
{
    char stamp[24], pid[24], path[1200];
    FormatUnsigned((unsigned long long)WallClock::Seconds(), stamp);
    FormatUnsigned((unsigned long long)getpid(), pid);
    path[0] = 0;
    // The bound of 1136 exceeds the longest folder Install accepts, and the 64 bytes held back
    // cover the name: 7 + 20 + 1 + 20 + 4 characters at most, plus the terminator.
    strncat(path, gFolder, sizeof(path) - 64);
    strcat(path, "/crash-");
    strcat(path, stamp);
    strcat(path, "-");
    strcat(path, pid);
    strcat(path, ".txt");
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        WriteAll(fd, "crash report\nsignal: ");
        WriteAll(fd, SignalName(sig));
        WriteAll(fd, "\ntime: ");
        WriteAll(fd, stamp);
        WriteAll(fd, "\nversion: ");
        WriteAll(fd, gVersion);
        WriteAll(fd, "\nbacktrace:\n");
        void* frames[64];
        int n = backtrace(frames, 64);
        backtrace_symbols_fd(frames, n, fd);
        fsync(fd);
        close(fd);
    }
    // Let the default action end the process (and write a core where the system wants one).
    signal(sig, SIG_DFL);
    // The signal stays blocked while its own handler runs, so this one takes effect when the
    // handler returns.
    raise(sig);
}

} // namespace

bool CrashReporter::Install(const std::string& folder, const std::string& version)
{
    std::error_code ec;
    std::string dir = folder + "/crashes";
    std::filesystem::create_directories(dir, ec);
    if (ec || dir.size() >= sizeof(gFolder) - 1) {
        Log::Warning("crash reports cannot be written to " + dir);
        return false;
    }
    std::strncpy(gFolder, dir.c_str(), sizeof(gFolder) - 1);
    std::strncpy(gVersion, version.c_str(), sizeof(gVersion) - 1);
    // backtrace() loads its unwinder lazily; do it now, not inside the handler.
    void* warm[2];
    backtrace(warm, 2);
    // A repeat call only changes the folder and version. Registering again would save our own
    // handler in gPrevious, and Uninstall would then restore that instead of the original.
    if (!gInstalled) {
        for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i) {
            struct sigaction sa {};
            sa.sa_handler = &OnFatalSignal;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESETHAND;
            sigaction(kSignals[i], &sa, &gPrevious[i]);
        }
    }
    gInstalled = true;
    return true;
}

void CrashReporter::Uninstall()
{
    if (!gInstalled) return;
    for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
    gInstalled = false;
}

bool CrashReporter::installed() { return gInstalled; }

std::vector<std::string> CrashReporter::CollectPendingReports(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    fs::path dir = fs::path(folder) / "crashes";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    fs::create_directories(dir / "reported", ec);
    std::vector<fs::path> files;
    // Paths are gathered before any file is moved, so the directory does not change under the
    // iterator.
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().filename().string().rfind("crash-", 0) == 0) files.push_back(e.path());
    // Names start with the time in seconds, so with equally long stamps the oldest report comes
    // first.
    std::sort(files.begin(), files.end());
    for (auto& p : files) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        out.push_back(ss.str());
        // If the move fails, the report stays here and is returned again by the next call.
        fs::rename(p, dir / "reported" / p.filename(), ec);
    }
    return out;
}

} // namespace gh
