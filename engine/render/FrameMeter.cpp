/*
 * Collects frame times and, once a period is over, turns them into one line of text and starts
 * afresh. Report stays empty until Add has supplied a time.
 */
#include "engine/render/FrameMeter.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gh {

void FrameMeter::Add(double frameMs, double nowSeconds)
{
    // Counts the first period from the start of its first frame: a 16 ms frame ending at 2.0 s
    // starts it at 1.984 s.
    if (started_ < 0) started_ = nowSeconds - frameMs / 1000.0;
    times_.push_back(frameMs);
}

double FrameMeter::Percentile(std::vector<double> ms, double fraction)
{
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    // Nearest rank: the smallest time that at least `fraction` of the frames do not exceed.
    size_t rank = size_t(std::ceil(fraction * double(ms.size())));
    // The rank counts from 1: 0.95 of 10 times gives ceil(9.5) = 10, so index 9, the largest. The
    // clamp makes a fraction of 0 pick the first time.
    return ms[std::clamp<size_t>(rank, 1, ms.size()) - 1];
}

std::string FrameMeter::Report(const FrameStats& s, double nowSeconds)
{
    if (started_ < 0 || nowSeconds - started_ < period_ || times_.empty()) return {};
    char line[320];
    std::string pixels = s.pixels < 0 ? "-" : std::to_string(s.pixels);
    std::snprintf(line, sizeof line,
                  "[STATS] %zu frames, frame median %.2f ms, p95 %.2f ms; draw calls %d, state changes %d, triangles %d, pixels %s, submit %.2f ms",
                  times_.size(), Percentile(times_, 0.5), Percentile(times_, 0.95), s.drawCalls, s.stateChanges, s.triangles,
                  pixels.c_str(), s.submitMs);
    times_.clear();
    started_ = nowSeconds;
    return line;
}

} // namespace gh
