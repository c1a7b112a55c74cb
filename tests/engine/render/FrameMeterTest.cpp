/*
 * Checks a meter that collects frame times and turns them into one line of statistics per period.
 * Percentile is tested alone on small lists. Report is then driven with made-up clock values
 * passed to Add, so no real time passes and the exact text can be compared.
 */
#include "engine/render/FrameMeter.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

TEST(FrameMeter, MedianAndP95AreNearestRanks)
{
    struct Case { std::vector<double> ms; double fraction, want; };
    std::vector<double> hundred;
    // Filled from 100 down to 1, so Percentile must order the times itself: rank 95 of 100 is 95.
    for (int i = 100; i >= 1; --i) hundred.push_back(double(i));
    const Case cases[] = {
        {{}, 0.5, 0},
        {{7}, 0.95, 7},
        {{3, 1, 2}, 0.5, 2},
        {{1, 2, 3, 4}, 0.5, 2},
        {hundred, 0.5, 50},
        {hundred, 0.95, 95},
        {hundred, 1.0, 100},
    };
    for (const Case& c : cases) EXPECT_EQ(FrameMeter::Percentile(c.ms, c.fraction), c.want) << c.ms.size() << " times at " << c.fraction;
}

TEST(FrameMeter, ReportsOncePerPeriodAndStartsAgain)
{
    FrameMeter meter(1.0);
    FrameStats stats;
    stats.drawCalls = 12;
    stats.stateChanges = 5;
    stats.triangles = 900;
    stats.pixels = -1;
    EXPECT_EQ(meter.Report(stats, 0.0), "") << "nothing measured yet";
    double t = 10.0;
    // The clock ends at 10.9794, and the next step takes it to 11.0094. The single 40 ms frame
    // ranks 60th of 60, above p95's rank 57, so p95 stays 10.
    for (int i = 0; i < 59; ++i) meter.Add(i == 58 ? 40.0 : 10.0, t += 0.0166);
    EXPECT_EQ(meter.Report(stats, t), "") << "under a second";
    meter.Add(10.0, t += 0.03);
    std::string line = meter.Report(stats, t);
    EXPECT_EQ(line, "[STATS] 60 frames, frame median 10.00 ms, p95 10.00 ms; draw calls 12, state changes 5, triangles 900, pixels -, submit 0.00 ms");
    EXPECT_EQ(meter.Report(stats, t + 2), "") << "the period started again, with no frames in it";
    meter.Add(20.0, t + 2.1);
    stats.pixels = 1234;
    EXPECT_NE(meter.Report(stats, t + 2.1).find("frame median 20.00 ms, p95 20.00 ms; draw calls 12, state changes 5, triangles 900, pixels 1234"),
              std::string::npos);
}

} // namespace
} // namespace gh
