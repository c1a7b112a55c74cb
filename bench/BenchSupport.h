// What several benchmark programs share: a hidden, unpaced window to draw in, the process's memory
// and CPU figures, the machine's load, and the main of the micro-benchmark programs.
#pragma once
#include "bench/Registration.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/platform/Window.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <ctime>
#include <string>
#include <vector>

namespace gh::bench {

// Offscreen unless a display is set; vsync off so the figures are the frame's own cost. Prints why
// and returns null when no window can be made.
inline std::unique_ptr<Window> OpenBenchWindow(const char* program)
{
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowConfig wc;
    wc.hidden = true;
    wc.vsync = false;
    std::string error;
    auto window = Window::Open(wc, error);
    if (!window) std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return window;
}

// Kilobytes of a /proc/self/status line ("VmRSS:", "VmHWM:"), or -1.
inline long StatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

// This thread's CPU time: what one core spent, whatever else the machine runs.
inline double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// An empty persistent folder of this program's own, `name` plus the process id: two benchmarks run at
// once (or the same one twice) never share, and so never empty, each other's folder. Removed again
// with RemoveDataDir; errors are ignored (a folder that cannot be emptied is used as it is).
inline std::string FreshDataDir(const char* name)
{
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec) / (std::string(name) + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}
inline void RemoveDataDir(const std::string& dir)
{
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// The one-minute load average, or -1: printed beside wall-clock figures, which it sways.
inline double LoadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

// Least-squares slope of y against x: how one figure grows with another (on logarithms, the exponent).
inline double Slope(const std::vector<double>& x, const std::vector<double>& y)
{
    double n = double(x.size()), sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    double d = n * sxx - sx * sx;
    return d != 0 ? (n * sxy - sx * sy) / d : 0.0;
}

// The load beside a micro-benchmark program's figures: its context header (and JSON) carries it.
inline void AddLoadAverageContext()
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", LoadAverage());
    benchmark::AddCustomContext("load average at start", text);
}

// Every synthesised clip made now, before anything is measured, as the game makes them at load
// (on a thread of its own) rather than when the first explosion asks.
inline void PrepareSounds()
{
    for (const std::string& name : AudioLibrary::Names()) AudioLibrary::Synthesized(name);
}

// The main of a program of micro-benchmarks, with the game's types registered.
inline int RunMicroBenchmarks(int argc, char** argv)
{
    RegisterEverything();
    AddLoadAverageContext();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace gh::bench
