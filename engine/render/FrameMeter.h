// Frame times gathered over a stretch of play and reported once a second as one line: median and
// p95 frame time, frames, and the renderer's counters of the last frame (`gravhand --stats`).
#pragma once
#include "engine/render/FrameData.h"
#include <string>
#include <vector>

namespace gh {

class FrameMeter {
public:
    explicit FrameMeter(double periodSeconds = 1.0) : period_(periodSeconds) {}

    // One frame's time, ending `nowSeconds` on any steady clock.
    void Add(double frameMs, double nowSeconds);
    // A line once a period has passed since the last one (empty otherwise); starts a new period.
    std::string Report(const FrameStats& stats, double nowSeconds);

    // The median and 95th percentile of some times (0 for none).
    static double Percentile(std::vector<double> ms, double fraction);

private:
    double period_;
    double started_ = -1;
    std::vector<double> times_;
};

} // namespace gh
