/*
 * Steps a World by fixed frames and compares what tweens write to transforms or captured floats
 * with values worked out by hand. A test builds a tween through the Tween factories, chains its
 * settings before the next frame and then lets World frames move it; the Tweens subsystem finds
 * the same tweens by target or id to pause, play or kill them. The returned handle is not what
 * keeps a tween running, as several tests drop it at once. Time comes from frame counts, so no
 * test waits on a real clock.
 */
#include "engine/anim/Tweens.h"
#include "engine/core/World.h"
#include <gtest/gtest.h>
#include <cmath>

namespace gh {
namespace {

// With 60 steps to the second, frame counts read as time: 30 frames are 0.5 s and 15 are 0.25 s.
constexpr float kStep = 1.0f / 60.0f;

// Compares axis by axis, so the tolerance bounds each coordinate and not the distance, and a
// failure shows which axis is off.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Ease, KnownValuesAtHalfAndEnds)
{
    struct Case { Ease ease; float t; float expected; };
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},        {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InQuart, 0.5f, 0.0625f},   {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},   {Ease::OutQuint, 0.5f, 0.96875f}, {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f}, {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InExpo, 0.5f, 0.03125f},    {Ease::OutExpo, 0.5f, 0.96875f},  {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InCirc, 0.5f, 0.1339746f},  {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutElastic, 0.5f, 1.0528837f}, {Ease::InElastic, 0.5f, -0.0528837f}, // amplitude 1.70158
    };
    for (const Case& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << EnumToString(c.ease) << " at " << c.t;
    // Walks the enum's name table, so an ease added there gets its end points checked without a
    // new row above.
    for (auto& [e, name] : EnumNames<Ease>::names()) {
        EXPECT_NEAR(EaseValue(e, 0.0f), 0.0f, 1e-6f) << name;
        EXPECT_NEAR(EaseValue(e, 1.0f), 1.0f, 1e-6f) << name;
    }
}

TEST(Tween, ValueFollowsItsEaseOnTheGameClock)
{
    struct Case { Ease ease; int frames; float expected; };
    const Case cases[] = {{Ease::Linear, 30, 0.5f}, {Ease::InQuad, 30, 0.25f}, {Ease::OutCubic, 30, 0.875f},
                          {Ease::Linear, 15, 0.25f}, {Ease::OutQuad, 60, 1.0f}, {Ease::InOutQuad, 45, 0.875f}};
    for (const Case& c : cases) {
        World world;
        // Starts outside the 0 to 1 range, so a setter that is never called cannot pass for a
        // tween still at its start.
        float v = -1;
        Tween::To<float>(world, 0.0f, 1.0f, 1.0f, [&](float x) { v = x; }).SetEase(c.ease);
        world.RunFrames(c.frames, kStep);
        EXPECT_NEAR(v, c.expected, 1e-3f) << EnumToString(c.ease) << " after " << c.frames << " frames";
    }
}

TEST(Tween, MoveWithDelayCompletesOnceAtItsEnd)
{
    World world;
    GameObject* box = world.CreateObject("Box");
    box->transform().SetPosition({1, 0, 0});
    int completed = 0, started = 0;
    Tween t = Tween::Move(box->transform(), {1, 4, 0}, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetDelay(0.5f)
                  .OnStart([&] { ++started; })
                  .OnComplete([&] { ++completed; });
    world.RunFrames(27, kStep); // 0.45 s: still waiting
    ExpectNear(box->transform().position(), {1, 0, 0});
    EXPECT_EQ(started, 0);
    world.RunFrames(33, kStep); // 1 s: half way after the delay
    // The move covers 4/60, about 0.067 units, per frame, so a tolerance of 0.01 still catches a
    // delay that is one frame off.
    ExpectNear(box->transform().position(), {1, 2, 0}, 0.01f);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(t.IsPlaying());
    // This makes 100 frames, or 1.67 s, past the end at 0.5 + 1 s; the extra frames would show a
    // second OnComplete or an overshoot.
    world.RunFrames(40, kStep);
    ExpectNear(box->transform().position(), {1, 4, 0});
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(world.Sub<Tweens>().activeCount(), 0u);
}

TEST(Tween, LoopKinds)
{
    struct Case { LoopType type; int loops; float at; float expected; };
    // A pass lasts 1 s, so the whole part of the time is the number of finished passes. Yoyo at
    // 1.25 is a quarter into the way back, giving 0.75, and at 2.25 it goes forward again, giving
    // 0.25. Two yoyo passes end at the start value, 0. Incremental adds 1 per pass: 2.5 at 2.5 s,
    // then held at 3 once its three passes are over.
    const Case cases[] = {
        {LoopType::Restart, 2, 1.25f, 0.25f},     {LoopType::Restart, 2, 2.5f, 1.0f},
        {LoopType::Yoyo, 3, 1.25f, 0.75f},        {LoopType::Yoyo, 3, 2.25f, 0.25f},
        {LoopType::Yoyo, 2, 3.0f, 0.0f},          {LoopType::Incremental, 3, 2.5f, 2.5f},
        {LoopType::Incremental, 3, 5.0f, 3.0f},   {LoopType::Yoyo, -1, 9.5f, 0.5f},
    };
    for (const Case& c : cases) {
        World world;
        float v = -1;
        int steps = 0, completes = 0;
        Tween t = Tween::To<float>(world, 0.0f, 1.0f, 1.0f, [&](float x) { v = x; })
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnStepComplete([&] { ++steps; })
                      .OnComplete([&] { ++completes; });
        world.RunFrames(int(std::lround(c.at * 60)), kStep);
        EXPECT_NEAR(v, c.expected, 2e-3f) << EnumToString(c.type) << " x" << c.loops << " at " << c.at;
        // Endless loops count whole passes, 9 at 9.5 s; finite ones stop at their loop count, so 3
        // passes checked at 5 s still give 3. The small addition keeps a whole number of seconds
        // from being cut down to the one below.
        int expectedSteps = c.loops < 0 ? int(c.at) : std::min(c.loops, int(c.at + 1e-3f));
        EXPECT_EQ(steps, expectedSteps);
        bool finished = c.loops > 0 && c.at >= float(c.loops) - 1e-3f;
        EXPECT_EQ(completes, finished ? 1 : 0);
        EXPECT_EQ(t.IsActive(), !finished);
    }
}

TEST(Tween, EndsQuietlyWhenItsObjectIsDestroyed)
{
    World world;
    GameObject* box = world.CreateObject("Box");
    int completed = 0, updates = 0;
    Tween t = Tween::Move(box->transform(), {0, 10, 0}, 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completed; });
    // This tween writes to a captured float and touches no transform, so the empty component
    // serves purely as the owner whose end must stop it.
    struct Owner : Component {};
    auto* owner = world.CreateObject("Owner")->AddComponent<Owner>();
    float fill = 0;
    Tween v = Tween::To<float>(*owner, 0.0f, 1.0f, 1.0f, [&](float x) { fill = x; }).OnComplete([&] { ++completed; });
    world.RunFrames(10, kStep);
    // Both values are taken before Destroy, so even the frame that carries out the destruction may
    // not run one more update.
    int updatesBefore = updates;
    float fillBefore = fill;
    world.Destroy(*box);
    world.Destroy(owner);
    world.RunFrames(120, kStep);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(fill, fillBefore);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(v.IsActive());
    EXPECT_EQ(world.Sub<Tweens>().activeCount(), 0u);
}

TEST(Tween, KillPauseAndPlayByIdOrTarget)
{
    World world;
    GameObject* a = world.CreateObject("A");
    GameObject* b = world.CreateObject("B");
    Tweens& tweens = world.Sub<Tweens>();
    Tween::LocalMoveX(a->transform(), 5, 1).SetEase(Ease::Linear);
    Tween::Scale(a->transform(), 2, 1).SetEase(Ease::Linear);
    float count = 0;
    int completes = 0;
    Tween::To<float>(world, 0.0f, 10.0f, 2.0f, [&](float v) { count = v; }).SetId("count").OnComplete([&] { ++completes; });
    Tween::LocalMoveY(b->transform(), 3, 2).SetEase(Ease::Linear);
    world.RunFrames(30, kStep);
    EXPECT_EQ(tweens.Pause(a->transform()), 2);
    world.RunFrames(30, kStep);
    // Only the first 30 of these 60 frames count: half of the 1 s move to 5 is 2.5, and the paused
    // half second adds nothing.
    EXPECT_NEAR(a->transform().localPosition().x, 2.5f, 1e-3f);
    // Paused through the transform and resumed through its game object: both name the same target,
    // so the same two tweens are found.
    EXPECT_EQ(tweens.Play(*a), 2);
    // 30 frames before the pause and 15 after it make 0.75 s of running time, which puts x at
    // 3.75.
    world.RunFrames(15, kStep);
    EXPECT_NEAR(a->transform().localPosition().x, 3.75f, 1e-3f);
    // Killing with completion lands on the end value and calls OnComplete; plain kill does not.
    EXPECT_EQ(tweens.Kill("count", true), 1);
    EXPECT_FLOAT_EQ(count, 10.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(tweens.Kill(b->transform()), 1);
    float by = b->transform().localPosition().y;
    world.RunFrames(60, kStep);
    EXPECT_FLOAT_EQ(b->transform().localPosition().y, by);
    // The result is the number of tweens matched, so an unknown id gives 0 and is not an error.
    EXPECT_EQ(tweens.Kill("nothing"), 0);
    EXPECT_FALSE(tweens.IsTweening("count"));
}

TEST(Tween, PathPassesThroughEveryWaypointAtItsSpeed)
{
    World world;
    GameObject* obj = world.CreateObject("Shot");
    obj->transform().SetPosition({0, 0, 0});
    std::vector<Vector3> waypoints{{2, 1, 0}, {4, 0, 2}, {6, 2, 2}, {8, 0, 0}};
    const float speed = 4.0f; // units per second
    // With SetSpeedBased the third argument is a speed in units per second and no longer a
    // duration.
    Tween t = Tween::Path(obj->transform(), waypoints, speed, PathType::CatmullRom, PathMode::Full3D, 10)
                  .SetSpeedBased()
                  .SetEase(Ease::Linear);
    std::vector<float> closest(waypoints.size(), 1e9f);
    Vector3 last = obj->transform().position();
    float maxStep = 0;
    // The frame limit turns a path that never finishes into a failed check below instead of a
    // hang.
    for (int i = 0; i < 600 && t.IsActive(); ++i) {
        world.Frame(kStep);
        Vector3 p = obj->transform().position();
        maxStep = std::max(maxStep, Distance(p, last));
        last = p;
        for (size_t w = 0; w < waypoints.size(); ++w) closest[w] = std::min(closest[w], Distance(p, waypoints[w]));
    }
    EXPECT_FALSE(t.IsActive());
    // A frame covers 4/60, about 0.067 units, so a waypoint on the path lies at most half of that
    // from the nearest sample. The factor 0.6 allows 0.04, slightly more than that half.
    for (size_t w = 0; w < waypoints.size(); ++w) EXPECT_LT(closest[w], speed * kStep * 0.6f) << "waypoint " << w;
    ExpectNear(obj->transform().position(), waypoints.back(), 1e-4f);
    // Constant speed: no frame covers much more than speed x frame length.
    EXPECT_LT(maxStep, speed * kStep * 1.1f);
    EXPECT_GT(t.Duration(), 0);
    // The curve is longer than the straight lines between the points.
    float polyline = Distance({0, 0, 0}, waypoints[0]);
    for (size_t w = 1; w < waypoints.size(); ++w) polyline += Distance(waypoints[w - 1], waypoints[w]);
    // Duration is in seconds even for a speed-based tween, so multiplying by the speed gives the
    // path length. The straight legs are about 2.24, 3, 2.83 and 3.46, together 11.5 units or 2.9
    // s.
    EXPECT_GE(t.Duration() * speed, polyline - 1e-3f);
}

TEST(Tween, SequenceRunsAppendJoinIntervalAndCallbacksInOrder)
{
    World world;
    GameObject* obj = world.CreateObject("Panel");
    std::vector<std::string> events;
    Sequence s = Tween::MakeSequence(world);
    // Append starts at the current end of the sequence and Join starts together with the tween
    // appended before it. That puts the x move at 0 to 0.5 s, the scale at 0 to 0.25, the interval
    // up to 1.0, the callback at 1.0 and the y move at 1.0 to 1.5.
    s.Append(Tween::LocalMoveX(obj->transform(), 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] { events.push_back("move"); }))
        .Join(Tween::Scale(obj->transform(), 2, 0.25f).SetEase(Ease::Linear).OnComplete([&] { events.push_back("scale"); }))
        .AppendInterval(0.5f)
        .AppendCallback([&] { events.push_back("callback"); })
        .Append(Tween::LocalMoveY(obj->transform(), 1, 0.5f).SetEase(Ease::Linear))
        .InsertCallback(0.1f, [&] { events.push_back("early"); });
    s.OnComplete([&] { events.push_back("done"); });
    EXPECT_NEAR(s.Duration(), 1.5f, 1e-5f);
    world.RunFrames(15, kStep); // 0.25
    EXPECT_NEAR(obj->transform().localPosition().x, 0.5f, 1e-3f);
    EXPECT_NEAR(obj->transform().localScale().x, 2.0f, 1e-3f);
    world.RunFrames(45, kStep); // 1.0
    EXPECT_NEAR(obj->transform().localPosition().y, 0.0f, 1e-3f);
    world.RunFrames(15, kStep); // 1.25
    EXPECT_NEAR(obj->transform().localPosition().y, 0.5f, 1e-3f);
    world.RunFrames(30, kStep);
    // The order follows the time line and not the order of building: "early" was inserted last but
    // sits at 0.1 s, and "scale" ends before the move it was joined to.
    EXPECT_EQ(events, (std::vector<std::string>{"early", "scale", "move", "callback", "done"}));
    EXPECT_FALSE(s.IsActive());
}

TEST(Tween, UnscaledTweensRunWhileTheGameIsPaused)
{
    World world;
    world.time.timeScale = 0;
    float scaled = 0, unscaled = 0;
    Tween::To<float>(world, 0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    Tween::To<float>(world, 0.0f, 1.0f, 1.0f, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUpdate(true);
    world.RunFrames(30, kStep);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-3f);
    world.time.timeScale = 0.5f;
    world.RunFrames(30, kStep);
    // The frames at scale 0 added nothing, and 30 frames at half speed add 0.25 s, so the scaled
    // tween has only now reached 0.25.
    EXPECT_NEAR(scaled, 0.25f, 1e-3f);
}

TEST(Tween, PunchAndShakeReturnToTheStart)
{
    World world;
    GameObject* obj = world.CreateObject("Icon");
    obj->transform().SetLocalPosition({1, 2, 3});
    obj->transform().SetLocalScale({1, 1, 1});
    Tween::PunchScale(obj->transform(), {4, 4, 4}, 0.3f, 10, 1);
    Tween::ShakePosition(obj->transform(), 0.4f, 0.5f);
    float maxScale = 1, maxOffset = 0;
    // 40 frames are 0.67 s, past both the 0.3 s punch and the 0.4 s shake, so the checks after the
    // loop see the settled values.
    for (int i = 0; i < 40; ++i) {
        world.Frame(kStep);
        maxScale = std::max(maxScale, obj->transform().localScale().x);
        maxOffset = std::max(maxOffset, Distance(obj->transform().localPosition(), {1, 2, 3}));
    }
    EXPECT_GT(maxScale, 1.5f);
    // The start scale of 1 plus the full punch of 4 is the most that one axis may reach.
    EXPECT_LE(maxScale, 5.0f);
    EXPECT_GT(maxOffset, 0.05f);
    // A shake of 0.5 on each of three axes at once gives the longest offset, 0.5 times the square
    // root of 3, about 0.87.
    EXPECT_LE(maxOffset, 0.5f * std::sqrt(3.0f) + 1e-3f);
    ExpectNear(obj->transform().localScale(), {1, 1, 1}, 1e-5f);
    ExpectNear(obj->transform().localPosition(), {1, 2, 3}, 1e-5f);
}

TEST(Tween, RelativeRotationTurnsEveryDegreeAndAbsoluteTakesTheShortWay)
{
    World world;
    GameObject* spinner = world.CreateObject("Spinner");
    // 360 degrees as an absolute target is the same orientation as 0, so only a relative turn can
    // show movement here. One turn takes 2 s, which makes 0.5 s a quarter.
    Tween::LocalRotate(spinner->transform(), {360, 0, 0}, 2.0f).SetRelative().SetEase(Ease::Linear).SetLoops(-1);
    world.RunFrames(30, kStep); // a quarter turn
    Vector3 fwd = spinner->transform().localRotation() * Vec3::forward;
    EXPECT_NEAR(Angle(fwd, Vec3::forward), 90.0f, 0.5f);
    world.RunFrames(30, kStep); // half a turn
    fwd = spinner->transform().localRotation() * Vec3::forward;
    EXPECT_NEAR(Angle(fwd, Vec3::forward), 180.0f, 0.5f);

    GameObject* chest = world.CreateObject("Chest");
    Tween::LocalRotate(chest->transform(), {0, 180, 0}, 0.8f).SetEase(Ease::InOutQuad);
    world.RunFrames(60, kStep);
    EXPECT_NEAR(Angle(chest->transform().forward(), Vec3::back), 0.0f, 0.1f);
}

TEST(Tween, RelativeMoveFromAndRestart)
{
    World world;
    GameObject* obj = world.CreateObject("Bar");
    obj->transform().SetLocalPosition({2, 0, 0});
    // SetRelative adds the target to the start, 2 + 1 = 3. Without SetAutoKill(false) the finished
    // tween would be dropped and Restart would have nothing to replay.
    Tween t = Tween::LocalMove(obj->transform(), {1, 0, 0}, 0.5f).SetRelative().SetAutoKill(false).SetEase(Ease::Linear);
    world.RunFrames(40, kStep);
    ExpectNear(obj->transform().localPosition(), {3, 0, 0});
    EXPECT_TRUE(t.IsComplete());
    EXPECT_TRUE(t.IsActive()); // kept for replay
    t.Restart();
    // Restart writes the start value at once, before any frame runs. The run that follows goes
    // from 2 again and not from the 3 that was reached.
    ExpectNear(obj->transform().localPosition(), {2, 0, 0});
    world.RunFrames(15, kStep);
    ExpectNear(obj->transform().localPosition(), {2.5f, 0, 0});

    GameObject* label = world.CreateObject("Kill");
    // From sets the start value, so the scale runs from 0.6 to 1.0 and is 0.8 half way, whatever
    // the object's own scale was.
    Tween::Scale(label->transform(), 1.0f, 0.2f).From(Vector3(0.6f)).SetEase(Ease::Linear);
    world.RunFrames(6, kStep); // half way
    EXPECT_NEAR(label->transform().localScale().x, 0.8f, 1e-3f);
}

} // namespace
} // namespace gh
