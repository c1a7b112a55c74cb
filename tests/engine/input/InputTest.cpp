/*
 * Checks how Input turns pointer, touch and key events into the state that components read during
 * a frame. Typically a test gives a World's Input a ScriptedInput, steps frames of chosen length
 * and compares what can be read afterwards. Script events carry frame numbers that count from 1,
 * so the source is set before the first frame runs. One fixed step takes 0.02 s, so the frame
 * length decides how many FixedUpdate calls a frame gets, and whether a press has to wait for a
 * later step. The last tests replay one script in several worlds and swap live events for a
 * script.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace gh {
namespace {

// Counts what FixedUpdate and Update see of mouse button 0.
class PointerWatcher : public Component {
public:
    // fixedFrameViewDowns counts presses read through the frame's clock from inside a fixed step;
    // the other fixed counters use the default clock, which there follows the steps.
    int fixedDowns = 0, fixedUps = 0, fixedSteps = 0, fixedDownAndUpTogether = 0, fixedFrameViewDowns = 0;
    int frameDowns = 0, frameUps = 0;
    // Stays false when the button is already up again by the time a step learns of the press.
    bool fixedHeldAtDown = false;
    std::vector<int64_t> downFrames;
    void FixedUpdate() override
    {
        Input& in = world().Sub<Input>();
        ++fixedSteps;
        // Without a clock argument the answer depends on the caller: here it covers events since
        // the last step, in Update those of the current frame.
        bool down = in.GetMouseButtonDown(0), up = in.GetMouseButtonUp(0);
        if (down) {
            ++fixedDowns;
            fixedHeldAtDown = in.GetMouseButton(0);
        }
        if (up) ++fixedUps;
        if (down && up) ++fixedDownAndUpTogether;
        if (in.GetMouseButtonDown(0, InputClock::Frame)) ++fixedFrameViewDowns;
    }
    void Update() override
    {
        Input& in = world().Sub<Input>();
        if (in.GetMouseButtonDown(0)) {
            ++frameDowns;
            // Keeping the frame number, not just a count, shows a press that reaches Update in the
            // wrong frame.
            downFrames.push_back(time().frameCount);
        }
        if (in.GetMouseButtonUp(0)) ++frameUps;
    }
};

// One timing pattern for the latch test: how long the frames are, and in which of them the button
// goes down and up.
struct LatchCase {
    const char* name;
    std::vector<float> frameSeconds; // one entry per frame; 0.02 s = one fixed step
    // Frames count from 1, so press frame 2 falls on the second entry of frameSeconds. Equal
    // numbers mean a press and release within one frame.
    int64_t pressFrame, releaseFrame;
    bool stepWhileHeld; // some fixed step runs between the press and the release
};

TEST(InputLatch, FixedUpdateSeesEveryPressAndReleaseExactlyOnce)
{
    // The frame lengths place the steps. In the third case frames 2 to 4 add up to 0.015 s, less
    // than a step, so the next step comes after the release. In the fourth, frame 3 brings the sum
    // to 0.025 s and a step runs while the button is still held.
    const LatchCase cases[] = {
        {"one step per frame", {0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f}, 2, 4, true},
        {"three steps per frame", {0.06f, 0.06f, 0.06f, 0.06f, 0.06f}, 2, 4, true},
        {"no step from press to release", {0.02f, 0.005f, 0.005f, 0.005f, 0.005f, 0.02f, 0.02f}, 2, 4, false},
        {"no step in the press frame only", {0.02f, 0.005f, 0.02f, 0.02f, 0.02f}, 2, 4, true},
        {"press and release inside one frame", {0.02f, 0.02f, 0.02f, 0.02f}, 2, 2, false},
        {"press and release inside one frame without a step", {0.02f, 0.005f, 0.005f, 0.02f}, 2, 2, false},
        {"press and release inside one frame with three steps", {0.02f, 0.06f, 0.06f}, 2, 2, false},
    };
    for (const LatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case starts the frame count and the step accumulator from zero,
        // which the frame numbers in the table rely on.
        World world;
        auto script = std::make_shared<ScriptedInput>();
        script->Press(c.pressFrame, {100, 200}).Release(c.releaseFrame, {110, 210});
        world.Sub<Input>().SetSource(script);
        auto* w = world.CreateObject("watcher")->AddComponent<PointerWatcher>();
        for (float dt : c.frameSeconds) world.Frame(dt);

        ASSERT_GT(w->fixedSteps, 0);
        EXPECT_EQ(w->fixedDowns, 1);
        EXPECT_EQ(w->fixedUps, 1);
        EXPECT_EQ(w->frameDowns, 1);
        EXPECT_EQ(w->frameUps, 1);
        ASSERT_EQ(w->downFrames.size(), 1u);
        // Update sees the press in its own frame even when the fixed steps only hear of it later.
        EXPECT_EQ(w->downFrames[0], c.pressFrame);
        // Without a step in between, one step sees the press and the release together.
        EXPECT_EQ(w->fixedDownAndUpTogether, c.stepWhileHeld ? 0 : 1);
        // GetMouseButton gives the state at the step, not at the press. After a tap inside one
        // frame the step reports down and up together while the button reads as not held.
        EXPECT_EQ(w->fixedHeldAtDown, c.stepWhileHeld);
    }
}

TEST(InputLatch, FrameViewIsSharedByEveryStepOfTheFrame)
{
    World world;
    auto script = std::make_shared<ScriptedInput>();
    script->Press(2, {5, 5});
    world.Sub<Input>().SetSource(script);
    auto* w = world.CreateObject("watcher")->AddComponent<PointerWatcher>();
    world.Frame(0.02f);
    world.Frame(0.06f); // three steps
    // The frame's view does not change between steps, so all three see the same press, while the
    // step view hands it out once.
    EXPECT_EQ(w->fixedFrameViewDowns, 3);
    EXPECT_EQ(w->fixedDowns, 1);
}

TEST(InputLatch, PressInAStepFreeFrameWaitsForTheNextStep)
{
    World world;
    auto script = std::make_shared<ScriptedInput>();
    script->Press(1, {5, 5});
    world.Sub<Input>().SetSource(script);
    auto* w = world.CreateObject("watcher")->AddComponent<PointerWatcher>();
    world.Frame(0.005f);
    EXPECT_EQ(w->fixedSteps, 0);
    // After this frame and the next the accumulator holds 0.015 s, still short of a step, so the
    // press from frame 1 has to stay latched.
    world.Frame(0.005f);
    world.Frame(0.005f);
    EXPECT_EQ(w->fixedDowns, 0);
    // 0.015 + 0.006 = 0.021 s, clearly past the 0.02 s limit, so rounding cannot decide whether
    // the step runs.
    world.Frame(0.006f); // the accumulator crosses one step
    EXPECT_EQ(w->fixedSteps, 1);
    EXPECT_EQ(w->fixedDowns, 1);
    // This step must not see the press again: reading it in the previous step used it up.
    world.Frame(0.02f);
    EXPECT_EQ(w->fixedDowns, 1);
}

TEST(InputTouch, QuickTapIsReportedAsBeganThenEnded)
{
    World world;
    Input& in = world.Sub<Input>();
    auto script = std::make_shared<ScriptedInput>();
    // Both events fall in frame 1, but a touch has one phase per frame. Ended is therefore held
    // back to frame 2, while the mouse edges both show at once.
    script->TouchDown(1, 77, {30, 40}).TouchUp(1, 77, {30, 40});
    in.SetSource(script);
    world.Frame(0.02f);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.GetTouch(0).position, Vector2(30, 40));
    EXPECT_TRUE(in.GetMouseButtonDown(0)); // the first finger is the primary pointer
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    world.Frame(0.02f);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    world.Frame(0.02f);
    // An ended touch is listed for one frame and then dropped.
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTouch, PhasesAndTheFirstFingerDrivesTheMouse)
{
    World world;
    Input& in = world.Sub<Input>();
    auto script = std::make_shared<ScriptedInput>();
    script->TouchDown(1, 5, {10, 10})
        .TouchMove(2, 5, {14, 13})
        .TouchDown(3, 9, {300, 300})
        .TouchMove(4, 9, {310, 300})
        .TouchUp(5, 5, {14, 13})
        .TouchUp(6, 9, {310, 300});
    in.SetSource(script);

    struct Expect {
        int touches;
        TouchPhase first;
        bool mouseHeld;
        Vector2 mouse;
    };
    // Row n holds what must be readable after frame n. Once the first finger lifts in frame 5 the
    // mouse is released and stays at (14, 13); the remaining finger does not take it over.
    const Expect frames[] = {
        {1, TouchPhase::Began, true, {10, 10}},
        {1, TouchPhase::Moved, true, {14, 13}},
        {2, TouchPhase::Stationary, true, {14, 13}},
        {2, TouchPhase::Stationary, true, {14, 13}}, // the second finger moves, not the mouse
        {2, TouchPhase::Ended, false, {14, 13}},
        {1, TouchPhase::Ended, false, {14, 13}},    // the second finger is now the first touch
        {0, TouchPhase::Began, false, {14, 13}},
    };
    int frame = 1;
    for (const Expect& e : frames) {
        SCOPED_TRACE(frame++);
        world.Frame(0.02f);
        ASSERT_EQ(in.touchCount(), e.touches);
        // With no touches there is no index 0 to read, so the phase in the last row is only a
        // filler.
        if (e.touches) {
            EXPECT_EQ(in.GetTouch(0).phase, e.first);
        }
        EXPECT_EQ(in.GetMouseButton(0), e.mouseHeld);
        EXPECT_EQ(in.mousePosition(), e.mouse);
    }
}

TEST(InputTouch, SecondFingerKeepsItsIdWhenTheFirstLifts)
{
    World world;
    Input& in = world.Sub<Input>();
    auto script = std::make_shared<ScriptedInput>();
    script->TouchDown(1, 1000, {1, 1}).TouchDown(2, 2000, {2, 2}).TouchUp(3, 1000, {1, 1});
    in.SetSource(script);
    world.RunFrames(2);
    ASSERT_EQ(in.touchCount(), 2);
    // The test compares ids with each other only, since fingerId need not equal the platform's
    // number given to the script.
    int second = in.GetTouch(1).fingerId;
    EXPECT_NE(second, in.GetTouch(0).fingerId);
    // Frame 3 still lists the lifted finger as Ended. It is gone in frame 4, where the second
    // finger moves to index 0 but must keep its id.
    world.RunFrames(2);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, second);
}

TEST(InputTouch, MouseClickAppearsAsATouchForScreens)
{
    World world;
    Input& in = world.Sub<Input>();
    auto script = std::make_shared<ScriptedInput>();
    script->Press(1, {50, 60}).Move(2, {55, 66}).Release(3, {55, 66});
    in.SetSource(script);
    world.Frame(0.02f);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    world.Frame(0.02f);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the movement since the previous frame: (55, 66) minus (50, 60).
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(5, 6));
    world.Frame(0.02f);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);

    World plain;
    Input& in2 = plain.Sub<Input>();
    // With the simulation off a click creates no touch, but the mouse button itself still works.
    in2.simulateTouchWithMouse = false;
    auto script2 = std::make_shared<ScriptedInput>();
    script2->Press(1, {50, 60});
    in2.SetSource(script2);
    plain.Frame(0.02f);
    EXPECT_EQ(in2.touchCount(), 0);
    EXPECT_TRUE(in2.GetMouseButton(0));
}

TEST(InputKeys, NamesCodesAndEdges)
{
    EXPECT_EQ(int(KeyFromName("mouse 0")), 323);
    EXPECT_EQ(KeyFromName("D"), KeyCode::D);
    EXPECT_EQ(KeyFromName("left shift"), KeyCode::LeftShift);
    EXPECT_EQ(KeyFromName("no such key"), KeyCode::None);
    const auto& all = AllKeyCodes();
    ASSERT_FALSE(all.empty());
    // Strictly ascending order also rules out duplicates in the list.
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(int(all[i - 1]), int(all[i]));
    // The round trip fails if two codes share a name, because KeyFromName can return only one of
    // them.
    for (KeyCode k : all) EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);

    World world;
    Input& in = world.Sub<Input>();
    auto script = std::make_shared<ScriptedInput>();
    script->KeyDown(1, "d").KeyDown(2, "d").KeyUp(3, "d").KeyDown(3, "space");
    in.SetSource(script);
    world.Frame(0.02f);
    EXPECT_TRUE(in.GetKeyDown("d"));
    EXPECT_TRUE(in.GetKey("d"));
    EXPECT_TRUE(in.anyKeyDown());
    world.Frame(0.02f); // a repeated down is not a new press
    EXPECT_FALSE(in.GetKeyDown("d"));
    EXPECT_TRUE(in.GetKey(KeyCode::D));
    world.Frame(0.02f);
    EXPECT_TRUE(in.GetKeyUp("d"));
    EXPECT_FALSE(in.GetKey("d"));
    // The named button Jump answers to the space key, which goes down in this same frame.
    EXPECT_TRUE(in.GetButtonDown("Jump"));
    EXPECT_TRUE(in.GetButton("Jump"));
}

TEST(InputKeys, NamedButtonsAndAxes)
{
    World world;
    Input& in = world.Sub<Input>();
    auto script = std::make_shared<ScriptedInput>();
    // The move in frame 2 sets a known starting point, so frame 3 moves by exactly (20, -10).
    script->KeyDown(1, "d").KeyDown(1, "up").KeyDown(2, "a").Move(2, {0, 0}).Move(3, {20, -10});
    script->KeyDown(4, "left ctrl").Press(4, {20, -10}).KeyUp(5, "left ctrl").Release(6, {20, -10});
    in.SetSource(script);
    world.Frame(0.02f);
    // The axis reaches its full value in the very frame of the key press, with no ramp.
    EXPECT_EQ(in.GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(in.GetAxis("Vertical"), 1.0f);
    world.Frame(0.02f);
    EXPECT_EQ(in.GetAxis("Horizontal"), 0.0f); // both sides held cancel out
    world.Frame(0.02f);
    // Mouse axes are the pixel movement times 0.1: 20 gives 2 and -10 gives -1.
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse Y"), -1.0f);
    world.Frame(0.02f);
    // Fire1 is bound to both left ctrl and mouse button 0. It counts as held while either is down,
    // so its release comes with the last of them, in frame 6.
    EXPECT_TRUE(in.GetButtonDown("Fire1"));
    world.Frame(0.02f);
    EXPECT_FALSE(in.GetButtonUp("Fire1")); // the mouse still holds it
    EXPECT_TRUE(in.GetButton("Fire1"));
    world.Frame(0.02f);
    EXPECT_TRUE(in.GetButtonUp("Fire1"));

    LogCapture log;
    EXPECT_EQ(in.GetAxis("Throttle"), 0.0f);
    EXPECT_EQ(in.GetAxis("Throttle"), 0.0f);
    EXPECT_FALSE(in.GetKey("hyper"));
    // Unknown names read as zero or false, and the complaint is logged once per name: two reads of
    // Throttle leave one line.
    EXPECT_EQ(log.Count("unknown axis name \"Throttle\""), 1);
    EXPECT_EQ(log.Count("unknown key name \"hyper\""), 1);
}

// One line per frame of everything a reader could see.
std::string Trace(World& world, int frames)
{
    Input& in = world.Sub<Input>();
    std::ostringstream out;
    for (int i = 0; i < frames; ++i) {
        world.Frame(1.0f / 60.0f);
        // Three digits stand for held, down and up of button 0. So "6 130,250 100 1 [0:1] 1" is
        // frame 6, button held without an edge, one touch with finger id 0 in phase 1, and the t
        // key held.
        out << world.time.frameCount << ' ' << in.mousePosition().x << ',' << in.mousePosition().y << ' '
            << in.GetMouseButton(0) << in.GetMouseButtonDown(0) << in.GetMouseButtonUp(0) << ' ' << in.touchCount();
        for (int t = 0; t < in.touchCount(); ++t) out << " [" << in.GetTouch(t).fingerId << ':' << int(in.GetTouch(t).phase) << ']';
        out << ' ' << in.GetKey("t") << '\n';
    }
    return out.str();
}

TEST(ScriptedInputReplay, SameScriptSameFrames)
{
    auto build = [] {
        auto s = std::make_shared<ScriptedInput>();
        // The drag runs from frame 3 to frame 9, so frame 6 is halfway: (130, 250) lies midway
        // between (100, 100) and (160, 400).
        s->Drag(3, 9, {100, 100}, {160, 400}).Tap(12, {360, 640}).KeyDown(4, "t").KeyUp(7, "t");
        s->TouchDown(14, 3, {10, 20}).TouchMove(15, 3, {12, 25}).TouchUp(17, 3, {12, 25});
        return s;
    };
    World a, b;
    a.Sub<Input>().SetSource(build());
    b.Sub<Input>().SetSource(build());
    std::string ta = Trace(a, 20), tb = Trace(b, 20);
    EXPECT_EQ(ta, tb);
    // Spot checks: the drag moves linearly and ends where it was told to.
    EXPECT_NE(ta.find("\n6 130,250 100 1 [0:1] 1\n"), std::string::npos) << ta;
    // Frame 9 is the release: no longer held, the up edge set, and t already let go in frame 7.
    EXPECT_NE(ta.find("\n9 160,400 001 1 [0:3] 0\n"), std::string::npos) << ta;

    // Rewinding the script in a fresh world replays it identically.
    auto s = build();
    World c;
    c.Sub<Input>().SetSource(s);
    std::string first = Trace(c, 20);
    EXPECT_TRUE(s->finished());
    // The script keeps its own position, and the run in c has used it up. World c is not stepped
    // again, so only d draws from the script afterwards.
    s->Rewind();
    World d;
    d.Sub<Input>().SetSource(s);
    EXPECT_EQ(Trace(d, 20), first);
}

TEST(InputSources, LiveEventsFocusAndSourceSwaps)
{
    World world;
    Input& in = world.Sub<Input>();
    // Delivered events wait for the next Frame call before they can be read.
    in.Deliver(PlatformEvent::MouseDown(0, {1, 2}));
    in.Deliver(PlatformEvent::Key(PlatformEventType::KeyDown, "escape"));
    world.Frame(0.02f);
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetKey(KeyCode::Escape));

    in.Deliver(PlatformEvent::Of(PlatformEventType::FocusLost));
    // Losing focus releases whatever is held, with a proper up edge, so that no button or key
    // sticks when its real release goes to another window.
    world.Frame(0.02f);
    EXPECT_FALSE(in.GetMouseButton(0));
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetKey(KeyCode::Escape));

    // With a script in charge the window's pointer is ignored, but quitting still works.
    in.Deliver(PlatformEvent::MouseDown(0, {1, 2}));
    world.Frame(0.02f);
    // The button must really be held here, otherwise the swap below would have nothing to release.
    ASSERT_TRUE(in.GetMouseButton(0));
    in.SetSource(std::make_shared<ScriptedInput>());
    world.Frame(0.02f);
    EXPECT_FALSE(in.GetMouseButton(0)); // released by the swap
    in.Deliver(PlatformEvent::MouseDown(0, {1, 2}));
    // Quit is not pointer input, so it reaches the world whichever source is set.
    in.Deliver(PlatformEvent::Of(PlatformEventType::Quit));
    world.Frame(0.02f);
    EXPECT_FALSE(in.GetMouseButton(0));
    EXPECT_TRUE(world.quitRequested());
}

} // namespace
} // namespace gh
