/*
 * Feeds platform events to a BackgroundWatch and checks when it pauses and resumes a world.
 * Observe gets one event and the world; afterwards the watch's away flag, the world's
 * applicationPaused and the OnApplicationPause calls heard by components must agree. One test
 * covers which events count, the other what a pause does to updates and clocks.
 */
#include "engine/platform/BackgroundWatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformEvents.h"
#include "support/Probe.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

class PauseListener : public Component {
public:
    std::vector<bool> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

using E = PlatformEventType;

TEST(BackgroundWatch, HiddenOrUnfocusedPausesOnceAndResumesWhenBothAreBack)
{
    struct Case {
        const char* name;
        std::vector<E> events;
        std::vector<bool> heard; // what the world's components hear, in order
        bool away;
    };
    // In the longest mix, focus lost, hidden, shown, focus gained, the pause is heard at the first
    // event and the resume at the last.
    const Case cases[] = {
        {"minimised and restored", {E::Hidden, E::Shown}, {true, false}, false},
        {"focus lost and regained", {E::FocusLost, E::FocusGained}, {true, false}, false},
        {"hidden while unfocused comes back only with both", {E::FocusLost, E::Hidden, E::Shown, E::FocusGained}, {true, false}, false},
        {"shown but still unfocused stays away", {E::Hidden, E::FocusLost, E::Shown}, {true}, true},
        {"repeats say nothing new", {E::Hidden, E::Hidden, E::Shown, E::Shown}, {true, false}, false},
        {"other events are not a pause", {E::Resize, E::PointerDown, E::KeyDown, E::FocusGained, E::Shown}, {}, false},
    };
    for (const Case& c : cases) {
        World world;
        auto* listener = world.CreateObject("Listener")->AddComponent<PauseListener>();
        world.RunFrames(1);
        BackgroundWatch watch;
        for (E type : c.events) watch.Observe(PlatformEvent::Of(type), world);
        EXPECT_EQ(listener->heard, c.heard) << c.name;
        EXPECT_EQ(watch.away(), c.away) << c.name;
        EXPECT_EQ(world.applicationPaused(), c.away) << c.name;
    }
}

TEST(BackgroundWatch, APausedWorldStandsStillAndGoesOnWhereItStopped)
{
    World world;
    auto* ticks = world.CreateObject("Ticks")->AddComponent<test::TickCounter>();
    world.RunFrames(10);
    const int updates = ticks->updates;
    const double time = world.time.timeAsDouble;
    const double fixed = world.time.fixedTime;
    BackgroundWatch watch;
    watch.Observe(PlatformEvent::Of(E::Hidden), world);
    // Frames are still requested while away, so it is the world that must refuse to advance.
    world.RunFrames(30);
    EXPECT_EQ(ticks->updates, updates) << "no step runs while away";
    EXPECT_EQ(world.time.timeAsDouble, time) << "the game clock holds";
    EXPECT_EQ(world.time.fixedTime, fixed);
    watch.Observe(PlatformEvent::Of(E::Shown), world);
    world.RunFrames(1);
    EXPECT_EQ(ticks->updates, updates + 1);
    // Just one frame of 1/60 s is added; the 30 frames asked for while away, half a second's
    // worth, are not made up.
    EXPECT_NEAR(world.time.timeAsDouble, time + 1.0 / 60.0, 1e-9);
}

} // namespace
} // namespace gh
