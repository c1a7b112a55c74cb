// A window whose swap never waits (offscreen, some drivers) paces itself: no scene spins unbounded.
#include "RenderTestSupport.h"
#include <chrono>
#include <string>

namespace gh::test {
namespace {

TEST(FramePacing, AWindowWhoseSwapNeverWaitsIsHeldToTheDisplayRate)
{
    std::string error;
    auto window = OpenTestWindow(90, 160, true, error);
    ASSERT_TRUE(window) << error;
    if (window->videoDriver() != "offscreen") GTEST_SKIP() << "needs the offscreen driver, whose swap never waits";
    EXPECT_FALSE(window->vsync()) << "the offscreen swap accepts an interval but never waits";
    const int rate = window->displayRefreshRate();
    ASSERT_GE(rate, 24);
    struct Case {
        int target;
        int expectedRate;
    };
    for (Case c : {Case{-1, rate}, Case{30, 30}}) {
        SCOPED_TRACE(c.target);
        auto start = std::chrono::steady_clock::now();
        constexpr int kCalls = 7;
        for (int i = 0; i < kCalls; ++i) window->Pace(c.target);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The first call may find itself late and not sleep; each later one waits a whole frame after
        // the one before, and sleeping never ends early, so this holds on any machine, however loaded.
        constexpr int kFrames = kCalls - 1;
        EXPECT_GE(seconds, (kFrames - 0.25) / c.expectedRate) << "frames came faster than " << c.expectedRate << " a second";
    }
}

} // namespace
} // namespace gh::test
