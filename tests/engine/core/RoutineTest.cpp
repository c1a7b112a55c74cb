// Delayed calls and waiting routines on the scaled game clock.
#include "support/Probe.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include <gtest/gtest.h>
#include <stdexcept>

namespace gh {
namespace {

using test::TickCounter;

constexpr float kFrame = 1.0f / 60.0f;

// Frame number (counted from 1) at which `done` first becomes true, or -1 within `maxFrames`.
template <class F>
int FramesUntil(World& w, F done, int maxFrames = 2000)
{
    // The condition is tested after each frame, so a result of 1 means it held once the first
    // frame was over.
    for (int i = 1; i <= maxFrames; ++i) {
        w.Frame(kFrame);
        if (done()) return i;
    }
    return -1;
}

TEST(Invoke, RunsOnceAfterItsDelayOnTheScaledClock)
{
    struct Case { float timeScale; float delay; int frames; };
    // 60 frames a second; with half speed a second of game time takes 120 frames.
    const Case cases[] = {{1.0f, 1.0f, 60}, {0.5f, 1.0f, 120}, {2.0f, 1.0f, 30}, {1.0f, 0.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "timeScale " << c.timeScale << ", delay " << c.delay);
        World w;
        auto* comp = w.CreateObject("o")->AddComponent<TickCounter>();
        int calls = 0;
        w.time.timeScale = c.timeScale;
        comp->Invoke("Fire", [&] { ++calls; }, c.delay);
        EXPECT_TRUE(comp->IsInvoking("Fire"));
        int at = FramesUntil(w, [&] { return calls > 0; });
        // One frame of slack, because sixty additions of 1/60 as float may land just below the
        // delay and push the call to the next frame. The expected count is delay / (timeScale /
        // 60): 1 / (0.5 / 60) gives 120.
        EXPECT_NEAR(at, c.frames, 1);
        // Far longer than any delay in the table, so a call that repeated would raise the count
        // above 1.
        w.RunFrames(200);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(comp->IsInvoking("Fire"));
    }
}

TEST(Invoke, FrozenTimeHoldsEveryCall)
{
    World w;
    auto* comp = w.CreateObject("o")->AddComponent<TickCounter>();
    int calls = 0;
    w.time.timeScale = 0;
    comp->Invoke("Fire", [&] { ++calls; }, 0.1f);
    // Ten seconds of real time against a delay of 0.1 s: a clock that crept forward even slightly
    // would have a good chance to show.
    w.RunFrames(600);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(comp->IsInvoking("Fire"));
    w.time.timeScale = 1;
    // The whole delay is still to come after the thaw: 0.1 s at 60 frames a second is 6 frames.
    EXPECT_NEAR(FramesUntil(w, [&] { return calls > 0; }), 6, 1);
}

TEST(Invoke, CancelByNameRepeatAndOwnerDestroyed)
{
    World w;
    auto* comp = w.CreateObject("o")->AddComponent<TickCounter>();
    int a = 0, b = 0, r = 0;
    comp->Invoke("A", [&] { ++a; }, 0.5f);
    comp->Invoke("B", [&] { ++b; }, 0.5f);
    // The first number is the delay before the first call, the second the gap between calls. The
    // fifth call would come at 1.1 s, after the one second run below.
    comp->InvokeRepeating("R", [&] { ++r; }, 0.1f, 0.25f);
    comp->CancelInvoke("A");
    EXPECT_FALSE(comp->IsInvoking("A"));
    // Without a name this asks about any pending call; B and R are still waiting.
    EXPECT_TRUE(comp->IsInvoking());
    w.RunFor(1.0f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // 0.1, 0.35, 0.6, 0.85 within the first second.
    EXPECT_EQ(r, 4);
    // Without a name this cancels everything still pending, which by now is only the repeating R.
    comp->CancelInvoke();
    EXPECT_FALSE(comp->IsInvoking());
    w.RunFor(1.0f);
    EXPECT_EQ(r, 4);

    int late = 0;
    comp->Invoke("Late", [&] { ++late; }, 0.2f);
    // Destroyed before the 0.2 s have passed. comp must not be used after the frames below.
    w.Destroy(comp->gameObject());
    w.RunFor(1.0f);
    EXPECT_EQ(late, 0) << "a call dies with its object";
}

TEST(Invoke, ACallMayScheduleAnotherThatWaitsForALaterFrame)
{
    World w;
    auto* comp = w.CreateObject("o")->AddComponent<TickCounter>();
    std::vector<int64_t> frames;
    // Held in a std::function so that the lambda can refer to itself by name. It captures that
    // variable by reference, so the variable has to outlive every scheduled call.
    std::function<void()> again = [&] {
        frames.push_back(w.time.frameCount);
        // The frame is recorded before the check, so the calls that bring the size to 1 and 2
        // schedule another and the third stops the chain. If a zero delay ran within the same
        // frame, two recorded numbers would be equal.
        if (frames.size() < 3) comp->Invoke("Again", again, 0);
    };
    comp->Invoke("Again", again, 0);
    w.RunFrames(5);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1], frames[0] + 1);
    EXPECT_EQ(frames[2], frames[1] + 1);
}

// A coroutine keeps its reference parameters as references while it is suspended, so log and w
// must outlive it.
Routine Steps(std::vector<std::string>& log, World& w)
{
    log.push_back("begin");
    co_await Wait(1.0f);
    log.push_back("after 1s at " + std::to_string(int(w.time.frameCount)));
    co_await NextFrame();
    log.push_back("next frame at " + std::to_string(int(w.time.frameCount)));
    co_await WaitRealtime(0.5f);
    log.push_back("after real 0.5s at " + std::to_string(int(w.time.frameCount)));
}

TEST(Routine, RunsAtOnceUpToItsFirstWaitThenFollowsTheClocks)
{
    World w;
    auto* comp = w.CreateObject("o")->AddComponent<TickCounter>();
    std::vector<std::string> log;
    // StartCoroutine runs the body up to its first co_await before it returns, so begin is logged
    // without any frame.
    comp->StartCoroutine(Steps(log, w));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    w.RunFrames(200);
    ASSERT_EQ(log.size(), 4u);
    // The numbers add up from frame 0: 60 frames make one second, NextFrame adds 1 for 61, and
    // half a second of real time adds 30 for 91.
    EXPECT_EQ(log[1], "after 1s at 60");
    EXPECT_EQ(log[2], "next frame at 61");
    EXPECT_EQ(log[3], "after real 0.5s at 91");
    EXPECT_EQ(w.activeRoutineCount(), 0u);
}

TEST(Routine, ScaledWaitsStretchButRealtimeWaitsIgnoreTheScale)
{
    struct Case { float timeScale; int scaledFrame; int realFrame; };
    // Half a second takes 30 frames at full scale and 60 at half scale. -1 stands for a wait that
    // never ends, because the scaled clock is frozen.
    const Case cases[] = {{1.0f, 30, 30}, {0.5f, 60, 30}, {0.0f, -1, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        World w;
        w.time.timeScale = c.timeScale;
        auto* comp = w.CreateObject("o")->AddComponent<TickCounter>();
        int64_t scaledAt = -1, realAt = -1;
        // State is passed as parameters instead of captures. The lambda object is a temporary that
        // is gone after this statement, and a resumed coroutine would reach its captures through
        // it; parameters live in the coroutine's own frame.
        comp->StartCoroutine([](World& w, int64_t& at) -> Routine { co_await Wait(0.5f); at = w.time.frameCount; }(w, scaledAt));
        comp->StartCoroutine([](World& w, int64_t& at) -> Routine { co_await WaitRealtime(0.5f); at = w.time.frameCount; }(w, realAt));
        w.RunFrames(150);
        if (c.scaledFrame < 0) EXPECT_EQ(scaledAt, -1);
        else EXPECT_NEAR(double(scaledAt), c.scaledFrame, 1);
        EXPECT_NEAR(double(realAt), c.realFrame, 1);
    }
}

TEST(Routine, StopsWithItsObjectDestroyedOrDeactivated)
{
    World w;
    auto* a = w.CreateObject("a")->AddComponent<TickCounter>();
    auto* b = w.CreateObject("b")->AddComponent<TickCounter>();
    auto* c = w.CreateObject("c")->AddComponent<TickCounter>();
    int ticksA = 0, ticksB = 0, ticksC = 0;
    auto ticker = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame();
        }
    };
    a->StartCoroutine(ticker(ticksA));
    b->StartCoroutine(ticker(ticksB));
    RoutineId id = c->StartCoroutine(ticker(ticksC));
    w.RunFrames(5);
    // One tick from StartCoroutine itself and one for each of the five frames.
    EXPECT_EQ(ticksA, 6);
    // Three ways to end a routine, one for each component. None of the counters may move again,
    // not even a's in the frame that carries out the destruction.
    w.Destroy(a->gameObject());
    b->gameObject().SetActive(false);
    c->StopCoroutine(id);
    w.RunFrames(5);
    EXPECT_EQ(ticksA, 6);
    EXPECT_EQ(ticksB, 6);
    EXPECT_EQ(ticksC, 6);
    // Deactivation ended the routine: coming back does not resume it.
    b->gameObject().SetActive(true);
    w.RunFrames(5);
    EXPECT_EQ(ticksB, 6);
    // Zero shows that the routines were dropped, not merely left suspended.
    EXPECT_EQ(w.activeRoutineCount(), 0u);
}

TEST(Routine, ADeactivatedAndReactivatedObjectLosesItsRoutinesAtOnce)
{
    World w;
    auto* a = w.CreateObject("a")->AddComponent<TickCounter>();
    int ticks = 0;
    a->StartCoroutine([](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame();
        }
    }(ticks));
    w.Frame(kFrame);
    // Off and on within one frame, as a screen that hides and shows itself does.
    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);
    // The object is active again before the next frame, so a check made only during frames would
    // see nothing amiss. The routine has to end inside SetActive(false).
    int before = ticks;
    w.RunFrames(3);
    EXPECT_EQ(ticks, before);
}

Routine Child(std::vector<std::string>& log, float seconds, const char* name)
{
    log.push_back(std::string(name) + " start");
    co_await Wait(seconds);
    log.push_back(std::string(name) + " end");
}

// Awaiting a Child runs it at once up to its own first wait, so first start is logged before
// StartCoroutine returns. The parent resumes only when the child has finished.
Routine Parent(std::vector<std::string>& log)
{
    log.push_back("parent start");
    co_await Child(log, 0.5f, "first");
    log.push_back("parent between");
    co_await Child(log, 0.0f, "second");
    log.push_back("parent end");
}

TEST(Routine, NestedRoutinesRunToTheirEndBeforeTheParentGoesOn)
{
    World w;
    auto* comp = w.CreateObject("o")->AddComponent<TickCounter>();
    std::vector<std::string> log;
    comp->StartCoroutine(Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "first start"}));
    // 20 frames are about 0.33 s, short of the child's 0.5 s. The next 20 pass it at about frame
    // 30 and leave enough frames for the second child, which waits 0 s.
    w.RunFrames(20);
    EXPECT_EQ(log.size(), 2u);
    w.RunFrames(20);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "first start", "first end", "parent between", "second start",
                                             "second end", "parent end"}));
}

TEST(Routine, StoppingAParentAlsoEndsTheChildItWaitsOn)
{
    // The sanitizer run finds the child's frame leaked if it is not ended with its parent.
    World w;
    auto* comp = w.CreateObject("o")->AddComponent<TickCounter>();
    std::vector<std::string> log;
    RoutineId id = comp->StartCoroutine(Parent(log));
    w.RunFrames(2);
    comp->StopCoroutine(id);
    // Long enough for parent and child to finish had they survived, so an unchanged last entry
    // means both have stopped.
    w.RunFrames(60);
    EXPECT_EQ(log.back(), "first start");
    // And when the object goes.
    comp->StartCoroutine(Parent(log));
    w.Destroy(comp->gameObject());
    w.RunFrames(2);
    EXPECT_EQ(w.activeRoutineCount(), 0u);
}

TEST(Routine, WaitUntilAndAFailingRoutine)
{
    World w;
    auto* comp = w.CreateObject("o")->AddComponent<TickCounter>();
    bool open = false, passed = false;
    // The inner lambda captures the coroutine's parameters, which stay alive in its frame while it
    // is suspended on the wait.
    comp->StartCoroutine([](bool& open, bool& passed) -> Routine {
        co_await WaitUntil([&] { return open; });
        passed = true;
    }(open, passed));
    w.RunFrames(10);
    EXPECT_FALSE(passed);
    open = true;
    w.Frame(kFrame);
    EXPECT_TRUE(passed);

    LogCapture log;
    comp->StartCoroutine([]() -> Routine {
        co_await NextFrame();
        // Thrown after a wait, so it comes out while a frame resumes the routine and not out of
        // StartCoroutine. The world has to catch it, log the message and drop the routine, or
        // RunFrames would throw into the test.
        throw std::runtime_error("boom");
    }());
    w.RunFrames(3);
    EXPECT_TRUE(log.Contains("routine failed: boom"));
    EXPECT_EQ(w.activeRoutineCount(), 0u);
}

TEST(Time, FixedStepsFollowTheScaledClock)
{
    struct Case { float timeScale; int steps; };
    // 0.02 s steps: one second of frames at scale 1 holds 50 steps, at 0.5 half as many, at 0 none.
    for (Case c : {Case{1.0f, 50}, Case{0.5f, 25}, Case{0.0f, 0}}) {
        SCOPED_TRACE(c.timeScale);
        World w;
        test::JournalScope journal;
        auto* p = w.CreateObject("p")->AddComponent<test::Probe>();
        p->label = "P";
        w.time.timeScale = c.timeScale;
        w.RunFrames(60);
        EXPECT_NEAR(test::CountOf("P.FixedUpdate"), c.steps, 1);
        // Update follows frames, not game time, so it runs 60 times even at scale 0, where no
        // fixed step happens.
        EXPECT_EQ(test::CountOf("P.Update"), 60);
        EXPECT_EQ(w.time.frameCount, 60);
        EXPECT_NEAR(w.time.unscaledTime, 1.0f, 1e-4f);
        // 60 default frames are one real second, so the scaled time equals the scale itself, for
        // example 0.5 s at 0.5.
        EXPECT_NEAR(w.time.time, c.timeScale, 1e-4f);
    }
}

} // namespace
} // namespace gh
