/*
 * Builds tweens and moves them through time. A Tween or Sequence is a handle on a shared
 * TweenCore, which NewCore registers with the world's Tweens runner. The factories fill in two
 * closures: begin reads the starting values on the first step after the delay, and apply writes
 * the value for an eased fraction. StepCore adds time and GotoTime turns the total into a loop and
 * a fraction, calling apply or, for a sequence, placing the children through SequenceGoto.
 * Settings that begin reads, such as relative or speed-based, must therefore be made before the
 * first step.
 */
#include "engine/anim/Tween.h"
#include "engine/anim/CatmullRomPath.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include <cmath>

namespace gh {
namespace detail {

World& WorldOf(Component& c) { return c.world(); }
World& WorldOf(GameObject& g) { return g.world(); }

std::shared_ptr<TweenCore> NewCore(World& world, const Object* target)
{
    auto core = std::make_shared<TweenCore>();
    core->world = &world;
    // The target is kept as a handle, so targetGone can tell when the object no longer exists.
    // Without one, the tween is not bound to any object.
    if (target) core->target = target->handle();
    Tweens& runner = world.Sub<Tweens>();
    core->ease = runner.defaultEase;
    // Made during a frame: the first step comes with the next frame.
    core->createdFrame = world.inFrame() ? world.time.frameCount : -1;
    runner.Add(core);
    return core;
}

namespace {

// A custom curve takes precedence over the named ease.
float Eased(const TweenCore& c, float t)
{
    return c.curve ? c.curve(t) : EaseValue(c.ease, t, c.overshoot, c.period);
}

void KillCore(TweenCore& c)
{
    if (c.killed) return;
    // Set before the callback, so that a Kill from inside onKill returns at once instead of
    // recursing.
    c.killed = true;
    if (c.onKill) {
        // Run from a copy, because the callback may replace the very function that is being
        // executed.
        auto fn = c.onKill;
        fn();
    }
    // Children are only flagged; their own onKill does not run.
    for (auto& e : c.entries)
        if (e.tween) e.tween->killed = true;
}

void GotoTime(TweenCore& c, float elapsed, bool fire);

// Two kinds of time come in. seqTime is the eased, possibly mirrored position within one pass and
// places the children; prevLocal and local run straight on across loops and decide which callbacks
// are due. In a 2 s yoyo sequence with linear ease at local 2.5, the children stand at 1.5, while
// callbacks are those passed up to 2.5.
void SequenceGoto(TweenCore& c, float seqTime, float prevLocal, float local, bool fire)
{
    for (auto& e : c.entries) {
        if (!e.tween || c.killed) continue;
        TweenCore& ch = *e.tween;
        float childTime = seqTime - e.start;
        // A child not reached yet stays untouched, so it reads its starting values when its turn
        // comes. One that has started is put back to its beginning instead.
        if (childTime < 0 && !ch.started) continue;
        // An endless child counts as a single pass here, as it does in EntryLength.
        float childFull = ch.loops < 0 ? ch.delay + ch.duration : ch.fullDuration();
        GotoTime(ch, std::clamp(childTime, 0.0f, childFull), fire);
    }
    if (!fire || c.killed) return;
    // Callbacks whose time was passed since the last step, in every loop that was passed.
    std::vector<std::function<void()>> due;
    if (c.duration <= 0) {
        // GotoTime passes -1 on the step that starts the sequence, which lets the callbacks of an
        // empty one run then.
        if (prevLocal < 0)
            for (auto& e : c.entries)
                if (!e.tween && e.callback) due.push_back(e.callback);
    } else {
        // Passes touched by this step. With a 2 s duration, going from 1.5 to 4.5 covers passes 0
        // to 2; a callback at 1 s falls at 1, 3 and 5, so only the one at 3 is due.
        int first = std::max(0, int(std::floor(std::max(0.0f, prevLocal) / c.duration)));
        int last = int(std::floor(local / c.duration));
        // At the exact end the division gives one pass too many: two loops of 2 s at local 4 give
        // 2, which is capped to 1. Otherwise a callback at time 0 would run for a third pass.
        if (c.loops >= 0) last = std::min(last, c.loops - 1);
        for (int k = first; k <= last; ++k)
            for (auto& e : c.entries) {
                if (e.tween || !e.callback) continue;
                float at = float(k) * c.duration + e.start;
                // Open at the lower end and closed at the upper, so a callback on the border of
                // two steps runs once. The -1 of the first step admits a callback at time 0.
                if (at > prevLocal && at <= local) due.push_back(e.callback);
            }
    }
    for (auto& fn : due) {
        // A callback may kill the sequence, and the remaining ones are then dropped. Within a pass
        // they run in the order they were added, not by time.
        if (c.killed) break;
        fn();
    }
}

// Moves the core to an absolute time that includes the delay. Without fire the values are still
// written, but the start, update, step and completion callbacks stay silent; onKill can still run
// if the jump ends the tween.
void GotoTime(TweenCore& c, float elapsed, bool fire)
{
    if (c.killed) return;
    // Tested before begin and apply, since their closures hold plain Transform pointers that are
    // of no use once the object is gone.
    if (c.targetGone()) {
        c.killed = true; // its object is gone: end quietly
        return;
    }
    float prevLocal = c.elapsed - c.delay;
    c.elapsed = std::max(0.0f, elapsed);
    if (c.elapsed < c.delay && !c.started) return;
    if (!c.started) {
        c.started = true;
        prevLocal = -1;
        // Called after the delay, so the motion starts from where things are then. It may also
        // change the duration, which is why the duration is first used further down. Returning
        // false ends the tween.
        if (c.begin && !c.begin(c)) {
            c.killed = true;
            return;
        }
        if (fire && c.onStart) {
            auto fn = c.onStart;
            fn();
        }
        if (c.killed) return;
    }
    float local = std::max(0.0f, c.elapsed - c.delay);
    bool infinite = c.loops < 0;
    int loops = std::max(1, c.loops);
    int loop = 0;
    float t = 1;
    bool done = false;
    if (c.duration <= 0) {
        // With no duration the final state is reached in one step, and an endless tween is treated
        // as having one loop.
        done = true;
        loop = loops - 1;
        if (infinite) loops = 1, loop = 0;
    } else if (!infinite && local >= c.duration * float(loops)) {
        // At or past the end the last loop is held at fraction 1, rather than starting a further
        // loop at 0.
        done = true;
        loop = loops - 1;
    } else {
        // For a 2 s duration at local 5, the loop is 2 and the fraction 0.5.
        loop = int(std::floor(local / c.duration));
        t = (local - float(loop) * c.duration) / c.duration;
    }
    int prevCompleted = c.completedLoops;
    c.completedLoops = done ? loops : loop;

    bool backward = c.loopType == LoopType::Yoyo && (loop % 2) == 1;
    // Odd yoyo loops are mirrored before easing, so the way back retraces the same curve. Two yoyo
    // loops therefore end on the starting value.
    float tt = backward ? 1 - t : t;
    if (c.isSequence) {
        SequenceGoto(c, Eased(c, tt) * c.duration, prevLocal, local, fire);
    } else if (c.apply) {
        // Incremental loops also pass the loop number, so that apply can continue from where the
        // last loop ended.
        c.apply(Eased(c, tt), c.loopType == LoopType::Incremental ? loop : 0);
    }
    if (c.killed) return;
    if (fire && c.onUpdate) {
        auto fn = c.onUpdate;
        fn();
    }
    if (fire && c.onStepComplete)
        for (int i = prevCompleted; i < c.completedLoops && !c.killed; ++i) {
            auto fn = c.onStepComplete;
            fn();
        }
    if (c.killed) return;
    // The flag keeps onComplete from running again while the tween rests at its end.
    if (done && !c.complete) {
        c.complete = true;
        if (fire && c.onComplete) {
            auto fn = c.onComplete;
            fn();
        }
        // A child is spared because its sequence may loop or move back over it.
        if (c.autoKill && !c.inSequence) KillCore(c);
    } else if (!done) {
        // Moving back from the end makes the tween live again, and onComplete can run once more.
        c.complete = false;
    }
}

} // namespace

void StepCore(TweenCore& c, float dt) { GotoTime(c, c.elapsed + dt, true); }

} // namespace detail

using detail::TweenCore;

namespace {

// Ties the tween to the Transform's object. The getters and setters passed in can hold plain
// references because GotoTime stops once that object is gone.
template <class T>
Tween TransformTween(Transform& t, std::function<T()> get, std::function<void(T)> set, T to, float duration)
{
    return detail::MakeValueTween<T>(t.gameObject().world(), &t.gameObject(), std::move(get), nullptr, std::move(set), to, duration);
}

// Relative turns interpolate Euler angles, so 360 degrees is a full turn; absolute ones
// interpolate quaternions, which cannot tell a full turn from none.
Tween RotationTween(Transform& tr, bool local, const Vector3& toEuler, float duration)
{
    auto core = detail::NewCore(tr.gameObject().world(), &tr.gameObject());
    core->duration = duration;
    struct Track {
        Vector3 to, startEuler{0.0f}, endEuler{0.0f};
        Quaternion startQ{1, 0, 0, 0}, endQ{1, 0, 0, 0};
        bool euler = false;
        bool hasFrom = false;
        Vector3 from{0.0f};
    };
    // Shared by begin, apply and setFrom, which all outlive this function.
    auto track = std::make_shared<Track>();
    track->to = toEuler;
    Transform* t = &tr;
    core->begin = [track, t, local](TweenCore& c) {
        Quaternion currentQ = local ? t->localRotation() : t->rotation();
        Vector3 current = EulerAngles(currentQ);
        if (track->hasFrom) current = track->from;
        // Relative turns keep every degree (a full turn is a full turn); absolute ones take the short way.
        track->euler = c.relative;
        Vector3 goal = c.relative ? current + track->to : track->to;
        if (c.relative) {
            track->startEuler = c.isFrom ? goal : current;
            track->endEuler = c.isFrom ? current : goal;
        } else {
            Quaternion a = track->hasFrom ? Euler(track->from) : currentQ;
            Quaternion b = Euler(goal);
            if (c.isFrom) std::swap(a, b);
            // A quaternion and its negative are the same rotation. Matching the signs makes slerp
            // take the shorter arc.
            if (glm::dot(a, b) < 0) b = -b;
            track->startQ = a;
            track->endQ = b;
        }
        if (c.speedBased) {
            float deg = c.relative ? glm::length(track->endEuler - track->startEuler) : Angle(track->startQ * Vec3::forward, track->endQ * Vec3::forward);
            // Until now the duration field held a speed in degrees per second: 90 degrees at 45
            // becomes 2 s.
            c.duration = c.duration > 0 ? deg / c.duration : 0;
        }
        return true;
    };
    core->apply = [track, t, local](float e, int inc) {
        Quaternion q;
        if (track->euler) {
            // From 0 to 90 degrees, the second incremental loop at half way gives 0 + 90 * 1.5 =
            // 135.
            Vector3 v = track->startEuler + (track->endEuler - track->startEuler) * (e + float(inc));
            q = Euler(v);
        } else {
            q = glm::slerp(track->startQ, track->endQ, e);
        }
        if (local) t->SetLocalRotation(q);
        else t->SetRotation(q);
    };
    core->setFrom = [track](const std::any& a) {
        if (auto* p = std::any_cast<Vector3>(&a)) { track->hasFrom = true; track->from = *p; }
    };
    return Tween(core);
}

enum class Channel { Position, Rotation, Scale };

Vector3 ReadChannel(Transform& t, Channel ch)
{
    switch (ch) {
    case Channel::Position: return t.localPosition();
    case Channel::Rotation: return t.localEulerAngles();
    case Channel::Scale: return t.localScale();
    }
    return Vector3(0.0f);
}

// Offsets (position, degrees or scale) on top of the local pose read at the start.
Tween OffsetTween(Transform& tr, Channel ch, float duration, std::function<Vector3(float)> offsetAt)
{
    auto core = detail::NewCore(tr.gameObject().world(), &tr.gameObject());
    core->duration = duration;
    // Linear, because offsetAt already shapes the motion over time.
    core->ease = Ease::Linear;
    struct Track { Vector3 start{0.0f}; Quaternion startQ{1, 0, 0, 0}; };
    auto track = std::make_shared<Track>();
    Transform* t = &tr;
    core->begin = [track, t, ch](TweenCore&) {
        track->start = ReadChannel(*t, ch);
        track->startQ = t->localRotation();
        return true;
    };
    core->apply = [track, t, ch, offsetAt](float e, int) {
        Vector3 o = offsetAt(e);
        switch (ch) {
        case Channel::Position: t->SetLocalPosition(track->start + o); break;
        // Multiplied on the right, so the offset turns about the axes of the starting pose.
        case Channel::Rotation: t->SetLocalRotation(track->startQ * Euler(o)); break;
        case Channel::Scale: t->SetLocalScale(track->start + o); break;
        }
    };
    return Tween(core);
}

// A sine of `vibrato` half swings, damped by 1 - e. With two half swings and elasticity 0.5, a
// quarter of the way gives 0.75 of the punch and three quarters gives -1 * 0.5 * 0.25 = -0.125.
Tween Punch(Transform& t, Channel ch, const Vector3& punch, float duration, int vibrato, float elasticity)
{
    float swings = float(std::max(1, vibrato));
    float elastic = Clamp01(elasticity);
    return OffsetTween(t, ch, duration, [punch, swings, elastic](float e) {
        // An overshooting ease can leave 0..1, where 1 - e would grow or change sign. The offset
        // is zero there and at both ends, so the pose returns to its start.
        if (e >= 1 || e <= 0) return Vector3(0.0f);
        float s = std::sin(e * swings * kPi);
        if (s < 0) s *= elastic;
        return punch * (s * (1 - e));
    });
}

// The random points are drawn when the tween is made, so a restart repeats the same shake.
// Strength is applied per axis, and a zero keeps that axis still.
Tween Shake(Transform& t, Channel ch, float duration, const Vector3& strength, int vibrato, float randomness, bool fadeOut)
{
    Random& rng = t.gameObject().world().Stream("effects");
    // Number of straight pieces: vibrato 10 over 1 s gives 10, and over 0.2 s gives 2, a single
    // knock out and back. Two is the least that leaves a point between the ends.
    int n = std::max(2, int(std::lround(float(std::max(1, vibrato)) * duration)));
    // The first and last points stay zero, so the shake leaves from and returns to the rest pose.
    std::vector<Vector3> points(size_t(n) + 1, Vector3(0.0f));
    Vector3 dir = rng.onUnitSphere();
    float spread = std::clamp(randomness, 0.0f, 180.0f);
    for (int k = 1; k < n; ++k) {
        if (k > 1) {
            // Each shake heads back roughly the way the last came, turned by up to `randomness`.
            Vector3 axis = glm::cross(dir, rng.onUnitSphere());
            // Parallel vectors have no usable cross product, and normalizing it would divide by
            // nearly zero. If the direction is also vertical, the right axis is perpendicular to
            // it.
            if (glm::length(axis) < 1e-3f) axis = glm::cross(dir, Vec3::up);
            if (glm::length(axis) < 1e-3f) axis = Vec3::right;
            dir = glm::angleAxis(rng.Range(-spread, spread) * kDeg2Rad, glm::normalize(axis)) * -dir;
        }
        // With four pieces the inner points are scaled by 0.75, 0.5 and 0.25.
        float fade = fadeOut ? 1 - float(k) / float(n) : 1;
        points[size_t(k)] = dir * strength * fade;
    }
    return OffsetTween(t, ch, duration, [points, n](float e) {
        float x = std::clamp(e, 0.0f, 1.0f) * float(n);
        // At e = 1, x equals n; capping the index reads the last piece at its end instead of
        // running past the points.
        int i = std::min(n - 1, int(x));
        float f = x - float(i);
        return points[size_t(i)] + (points[size_t(i + 1)] - points[size_t(i)]) * f;
    });
}

Tween PathTween(Transform& tr, bool local, std::vector<Vector3> waypoints, float duration, PathType type, PathMode mode, int subdivisions)
{
    auto core = detail::NewCore(tr.gameObject().world(), &tr.gameObject());
    core->duration = duration;
    struct Track { std::vector<Vector3> waypoints; CatmullRomPath path; };
    auto track = std::make_shared<Track>();
    track->waypoints = std::move(waypoints);
    Transform* t = &tr;
    core->begin = [track, t, local, type, mode, subdivisions](TweenCore& c) {
        Vector3 start = local ? t->localPosition() : t->position();
        // The current position is the first point, so a single waypoint already makes a path.
        std::vector<Vector3> pts{start};
        for (Vector3 w : track->waypoints) {
            // The 2D modes keep the axis they do not move along.
            if (mode == PathMode::TopDown2D) w.y = start.y;
            else if (mode == PathMode::Sidescroller2D) w.z = start.z;
            // Relative waypoints count from the start, not from one another: offsets 1 and 3 from
            // 10 give 11 and 13.
            if (c.relative) w += start;
            pts.push_back(w);
        }
        track->path = CatmullRomPath(std::move(pts), type == PathType::CatmullRom, subdivisions);
        // A speed-based duration is a speed until this line: a path of length 6 at 3 units per
        // second takes 2 s.
        if (c.speedBased) c.duration = c.duration > 0 ? track->path.length() / c.duration : 0;
        return true;
    };
    core->apply = [track, t, local](float e, int inc) {
        const auto& pts = track->path.points();
        Vector3 p = track->path.AtFraction(e);
        // Each incremental loop is shifted by the whole start-to-end distance, so it begins where
        // the last one ended.
        if (inc > 0 && pts.size() > 1) p += (pts.back() - pts.front()) * float(inc);
        if (local) t->SetLocalPosition(p);
        else t->SetPosition(p);
    };
    return Tween(core);
}

} // namespace

// ---- factories ----------------------------------------------------------------------------------

Tween Tween::Move(Transform& t, const Vector3& to, float d)
{
    // Capturing a reference parameter refers to the Transform itself, so the closures remain valid
    // after this function returns, for as long as the Transform exists.
    return TransformTween<Vector3>(t, [&t] { return t.position(); }, [&t](Vector3 v) { t.SetPosition(v); }, to, d);
}
Tween Tween::LocalMove(Transform& t, const Vector3& to, float d)
{
    return TransformTween<Vector3>(t, [&t] { return t.localPosition(); }, [&t](Vector3 v) { t.SetLocalPosition(v); }, to, d);
}
Tween Tween::MoveX(Transform& t, float to, float d)
{
    // The position is read afresh on each write and only one axis replaced, so tweens of different
    // axes can run together on one Transform.
    return TransformTween<float>(t, [&t] { return t.position().x; }, [&t](float v) { Vector3 p = t.position(); p.x = v; t.SetPosition(p); }, to, d);
}
Tween Tween::MoveY(Transform& t, float to, float d)
{
    return TransformTween<float>(t, [&t] { return t.position().y; }, [&t](float v) { Vector3 p = t.position(); p.y = v; t.SetPosition(p); }, to, d);
}
Tween Tween::MoveZ(Transform& t, float to, float d)
{
    return TransformTween<float>(t, [&t] { return t.position().z; }, [&t](float v) { Vector3 p = t.position(); p.z = v; t.SetPosition(p); }, to, d);
}
Tween Tween::LocalMoveX(Transform& t, float to, float d)
{
    return TransformTween<float>(t, [&t] { return t.localPosition().x; }, [&t](float v) { Vector3 p = t.localPosition(); p.x = v; t.SetLocalPosition(p); }, to, d);
}
Tween Tween::LocalMoveY(Transform& t, float to, float d)
{
    return TransformTween<float>(t, [&t] { return t.localPosition().y; }, [&t](float v) { Vector3 p = t.localPosition(); p.y = v; t.SetLocalPosition(p); }, to, d);
}
Tween Tween::LocalMoveZ(Transform& t, float to, float d)
{
    return TransformTween<float>(t, [&t] { return t.localPosition().z; }, [&t](float v) { Vector3 p = t.localPosition(); p.z = v; t.SetLocalPosition(p); }, to, d);
}
Tween Tween::Rotate(Transform& t, const Vector3& to, float d) { return RotationTween(t, false, to, d); }
Tween Tween::LocalRotate(Transform& t, const Vector3& to, float d) { return RotationTween(t, true, to, d); }
Tween Tween::Scale(Transform& t, const Vector3& to, float d)
{
    return TransformTween<Vector3>(t, [&t] { return t.localScale(); }, [&t](Vector3 v) { t.SetLocalScale(v); }, to, d);
}
Tween Tween::Scale(Transform& t, float to, float d) { return Scale(t, Vector3(to), d); }

Tween Tween::PunchPosition(Transform& t, const Vector3& p, float d, int v, float e) { return Punch(t, Channel::Position, p, d, v, e); }
Tween Tween::PunchRotation(Transform& t, const Vector3& p, float d, int v, float e) { return Punch(t, Channel::Rotation, p, d, v, e); }
Tween Tween::PunchScale(Transform& t, const Vector3& p, float d, int v, float e) { return Punch(t, Channel::Scale, p, d, v, e); }
Tween Tween::ShakePosition(Transform& t, float d, const Vector3& s, int v, float r, bool f) { return Shake(t, Channel::Position, d, s, v, r, f); }
Tween Tween::ShakeRotation(Transform& t, float d, const Vector3& s, int v, float r, bool f) { return Shake(t, Channel::Rotation, d, s, v, r, f); }
Tween Tween::ShakeScale(Transform& t, float d, const Vector3& s, int v, float r, bool f) { return Shake(t, Channel::Scale, d, s, v, r, f); }

Tween Tween::Path(Transform& t, std::vector<Vector3> w, float d, PathType type, PathMode mode, int sub)
{
    return PathTween(t, false, std::move(w), d, type, mode, sub);
}
Tween Tween::LocalPath(Transform& t, std::vector<Vector3> w, float d, PathType type, PathMode mode, int sub)
{
    return PathTween(t, true, std::move(w), d, type, mode, sub);
}

Tween Tween::Delay(World& world, float seconds)
{
    // It has no target and no apply, so it only lets time pass for its callbacks or for a
    // sequence.
    auto core = detail::NewCore(world, nullptr);
    core->duration = seconds;
    core->ease = Ease::Linear;
    return Tween(core);
}

Sequence Tween::MakeSequence(World& world)
{
    auto core = detail::NewCore(world, nullptr);
    core->isSequence = true;
    // The children bring their own eases; another ease here bends the time of the whole sequence.
    core->ease = Ease::Linear;
    return Sequence(core);
}

// ---- settings -----------------------------------------------------------------------------------

#define GH_TWEEN_SET(body) \
    if (core_) { body; }   \
    return *this

// The curve is cleared because Eased would otherwise prefer it.
Tween& Tween::SetEase(Ease ease) { GH_TWEEN_SET(core_->ease = ease; core_->curve = nullptr); }
Tween& Tween::SetEase(Ease ease, float o, float p) { GH_TWEEN_SET(core_->ease = ease; core_->overshoot = o; core_->period = p; core_->curve = nullptr); }
Tween& Tween::SetEase(std::function<float(float)> curve) { GH_TWEEN_SET(core_->curve = std::move(curve)); }
Tween& Tween::SetDelay(float s) { GH_TWEEN_SET(core_->delay = std::max(0.0f, s)); }
// Any negative count means endless and is stored as -1; zero becomes one loop.
Tween& Tween::SetLoops(int loops, LoopType type) { GH_TWEEN_SET(core_->loops = loops < 0 ? -1 : std::max(1, loops); core_->loopType = type); }
Tween& Tween::SetId(std::string id) { GH_TWEEN_SET(core_->id = std::move(id)); }
// Changes whose disappearance ends the tween. The closures go on writing to the object they were
// made for.
Tween& Tween::SetTarget(const Object& target) { GH_TWEEN_SET(core_->target = target.handle()); }
Tween& Tween::SetRelative(bool r) { GH_TWEEN_SET(core_->relative = r); }
Tween& Tween::SetSpeedBased(bool s) { GH_TWEEN_SET(core_->speedBased = s); }
Tween& Tween::SetUpdate(bool unscaled) { GH_TWEEN_SET(core_->unscaled = unscaled); }
Tween& Tween::SetAutoKill(bool a) { GH_TWEEN_SET(core_->autoKill = a); }
Tween& Tween::From() { GH_TWEEN_SET(core_->isFrom = true); }
// Without a setFrom the value is ignored, as on paths, punches and shakes; a rotation accepts only
// a Vector3.
Tween& Tween::From(float v) { GH_TWEEN_SET(if (core_->setFrom) core_->setFrom(std::any(v))); }
Tween& Tween::From(const Vector2& v) { GH_TWEEN_SET(if (core_->setFrom) core_->setFrom(std::any(v))); }
Tween& Tween::From(const Vector3& v) { GH_TWEEN_SET(if (core_->setFrom) core_->setFrom(std::any(v))); }
Tween& Tween::From(const Vector4& v) { GH_TWEEN_SET(if (core_->setFrom) core_->setFrom(std::any(v))); }
Tween& Tween::OnStart(std::function<void()> fn) { GH_TWEEN_SET(core_->onStart = std::move(fn)); }
Tween& Tween::OnUpdate(std::function<void()> fn) { GH_TWEEN_SET(core_->onUpdate = std::move(fn)); }
Tween& Tween::OnStepComplete(std::function<void()> fn) { GH_TWEEN_SET(core_->onStepComplete = std::move(fn)); }
Tween& Tween::OnComplete(std::function<void()> fn) { GH_TWEEN_SET(core_->onComplete = std::move(fn)); }
Tween& Tween::OnKill(std::function<void()> fn) { GH_TWEEN_SET(core_->onKill = std::move(fn)); }

// ---- control ------------------------------------------------------------------------------------

Tween& Tween::Pause() { GH_TWEEN_SET(core_->paused = true); }
Tween& Tween::Play() { GH_TWEEN_SET(core_->paused = false); }

Tween& Tween::Restart()
{
    if (!core_ || core_->killed) return *this;
    core_->complete = false;
    core_->completedLoops = 0;
    core_->paused = false;
    // Puts the starting values back without callbacks. The core stays started, so begin and
    // onStart do not run again and the first starting values are kept.
    if (core_->started) detail::GotoTime(*core_, 0, false);
    // Also covers a tween still waiting in its delay, which then waits the full delay again.
    core_->elapsed = 0;
    return *this;
}

Tween& Tween::Rewind()
{
    Restart();
    if (core_) core_->paused = true;
    return *this;
}

void Tween::Complete()
{
    if (!core_ || core_->killed || core_->complete) return;
    if (core_->loops < 0) {
        // Ends where the current loop ends.
        core_->loops = core_->completedLoops + 1;
    }
    float full = core_->delay + core_->duration * float(std::max(1, core_->loops));
    // The larger of the two times is used, so that finishing does not move the tween backwards.
    detail::GotoTime(*core_, std::max(full, core_->elapsed), true);
    if (!core_->killed && core_->complete && core_->autoKill && !core_->inSequence) detail::KillCore(*core_);
    // A speed-based tween learns its duration when it starts: finish it now that it knows.
    if (!core_->killed && !core_->complete) {
        // For example, a path of length 10 at speed 1 looks 1 s long until begin makes it 10 s.
        // The first jump then reaches only 1 s, and this one goes to the end.
        full = core_->delay + core_->duration * float(std::max(1, core_->loops));
        detail::GotoTime(*core_, full, true);
    }
}

void Tween::Kill(bool complete)
{
    if (!core_ || core_->killed) return;
    // Completion runs first, so onComplete comes before onKill. If it has already killed the core,
    // the call below does nothing.
    if (complete) Complete();
    detail::KillCore(*core_);
}

// Seconds are counted from the end of the delay. A tween that has not started is started silently
// by the jump, so its onStart does not run later.
void Tween::Goto(float seconds, bool andPlay)
{
    if (!core_ || core_->killed) return;
    detail::GotoTime(*core_, core_->delay + std::max(0.0f, seconds), false);
    core_->paused = !andPlay;
}

// A tween whose target has gone is inactive even before its next step marks it killed.
bool Tween::IsActive() const { return core_ && !core_->killed && !core_->targetGone(); }
bool Tween::IsPlaying() const { return IsActive() && !core_->paused && !core_->complete; }
bool Tween::IsComplete() const { return core_ && core_->complete; }
float Tween::Duration(bool includeLoops) const
{
    if (!core_) return 0;
    if (!includeLoops) return core_->duration;
    return core_->loops < 0 ? -1.0f : core_->duration * float(core_->loops);
}
float Tween::Elapsed(bool includeLoops) const
{
    if (!core_) return 0;
    float local = std::max(0.0f, core_->elapsed - core_->delay);
    // Without a duration there is no loop to take the remainder of. Otherwise 5 s into loops of 2
    // s gives 1.
    if (includeLoops || core_->duration <= 0) return local;
    return std::fmod(local, core_->duration);
}
int Tween::CompletedLoops() const { return core_ ? core_->completedLoops : 0; }
const std::string& Tween::id() const
{
    // Static, so the returned reference stays valid for an empty handle.
    static const std::string none;
    return core_ ? core_->id : none;
}

// ---- sequences ----------------------------------------------------------------------------------

namespace {
float EntryLength(const TweenCore& c) { return c.loops < 0 ? c.delay + c.duration : c.fullDuration(); }

void Recalc(TweenCore& seq)
{
    float d = 0;
    for (auto& e : seq.entries) d = std::max(d, e.start + (e.tween ? EntryLength(*e.tween) : 0.0f));
    seq.duration = std::max(seq.duration, d); // trailing intervals stay
}

// Hands a tween over to a sequence. Dead tweens, the sequence itself and additions after the start
// are ignored. Set the child's delay, loops and duration beforehand, since its length is read
// here.
void Adopt(TweenCore& seq, const Tween& t, float at)
{
    auto child = t.core();
    if (!child || child->killed || child.get() == &seq || seq.started) return;
    child->inSequence = true;
    child->paused = false;
    seq.entries.push_back({at, child, nullptr});
    seq.lastJoinStart = at;
    Recalc(seq);
}
} // namespace

Sequence& Sequence::Append(const Tween& t)
{
    // Starts at the present end: A of 2 s and then B of 1 s puts B at 2 and the end at 3. Joining
    // C of 4 s then starts it at 2 as well and moves the end to 6.
    if (core_) Adopt(*core_, t, core_->duration);
    return *this;
}
Sequence& Sequence::Join(const Tween& t)
{
    if (core_) Adopt(*core_, t, core_->lastJoinStart);
    return *this;
}
Sequence& Sequence::Insert(float at, const Tween& t)
{
    if (core_) {
        // Adopt moves the join point. Restoring it lets a later Join still line up with the tween
        // before the insertion.
        float keep = core_->lastJoinStart;
        Adopt(*core_, t, std::max(0.0f, at));
        core_->lastJoinStart = keep;
    }
    return *this;
}
Sequence& Sequence::Prepend(const Tween& t)
{
    if (!core_ || !t.core() || core_->started) return *this;
    // Everything moves back to make room at 0: with A at 0 and B at 2, prepending 1 s gives 1 and
    // 3. The join point becomes 0, so a following Join runs beside the prepended tween.
    float shift = EntryLength(*t.core());
    for (auto& e : core_->entries) e.start += shift;
    core_->duration += shift;
    Adopt(*core_, t, 0);
    return *this;
}
Sequence& Sequence::AppendInterval(float s)
{
    // Only the end moves, so the next Append starts after the gap.
    if (core_ && !core_->started) core_->duration += std::max(0.0f, s);
    return *this;
}
Sequence& Sequence::PrependInterval(float s)
{
    if (!core_ || core_->started) return *this;
    for (auto& e : core_->entries) e.start += std::max(0.0f, s);
    core_->duration += std::max(0.0f, s);
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn)
{
    // The empty tween marks the entry as a callback for SequenceGoto. The join point is unchanged,
    // so a Join after it still lines up with the last tween.
    if (core_ && !core_->started) core_->entries.push_back({core_->duration, nullptr, std::move(fn)});
    return *this;
}
Sequence& Sequence::InsertCallback(float at, std::function<void()> fn)
{
    if (core_ && !core_->started) {
        core_->entries.push_back({std::max(0.0f, at), nullptr, std::move(fn)});
        // Extends the sequence so that a callback placed beyond its end is still reached.
        core_->duration = std::max(core_->duration, at);
    }
    return *this;
}

} // namespace gh
