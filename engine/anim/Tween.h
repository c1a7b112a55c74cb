// Tweens: animations of positions, rotations, scales and values over time, with eases, delays, loops,
// punch and shake, paths through waypoints, ids, callbacks and sequences.
//
//   Tween::Move(transform(), {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete([] { ... });
//   Tween::To(*this, 0.0f, 1.0f, 1.0f, [this](float v) { fill = v; }).SetId("count");
//   world().Sub<Tweens>().Kill("count");
//
// A tween tied to an object (the transform's object, or the owner given to a value tween) ends quietly,
// with no callback, once that object is destroyed. Tweens advance from the frame after the one they were
// made in, on the scaled game clock unless `SetUpdate(true)` puts them on the real clock.
#pragma once
#include "engine/anim/Ease.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include <any>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace gh {

class World;
class Transform;
class GameObject;
class Component;
class Sequence;

enum class LoopType { Restart, Yoyo, Incremental };
enum class PathType { Linear, CatmullRom };
enum class PathMode { Full3D, TopDown2D, Sidescroller2D };

namespace detail {
struct TweenCore;
}

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    // ---- transforms (world or local space) ----
    static Tween Move(Transform& t, const Vector3& to, float duration);
    static Tween LocalMove(Transform& t, const Vector3& to, float duration);
    static Tween MoveX(Transform& t, float to, float duration);
    static Tween MoveY(Transform& t, float to, float duration);
    static Tween MoveZ(Transform& t, float to, float duration);
    static Tween LocalMoveX(Transform& t, float to, float duration);
    static Tween LocalMoveY(Transform& t, float to, float duration);
    static Tween LocalMoveZ(Transform& t, float to, float duration);
    // Euler angles in degrees; the shortest way round unless relative (then every degree is turned).
    static Tween Rotate(Transform& t, const Vector3& toEulerDeg, float duration);
    static Tween LocalRotate(Transform& t, const Vector3& toEulerDeg, float duration);
    static Tween Scale(Transform& t, const Vector3& to, float duration);
    static Tween Scale(Transform& t, float to, float duration);

    // ---- punch and shake: swing about the start value and come back to it ----
    // `vibrato` is the number of swings, `elasticity` (0..1) how far each swing goes back past the start.
    static Tween PunchPosition(Transform& t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);
    static Tween PunchRotation(Transform& t, const Vector3& punchDeg, float duration, int vibrato = 10, float elasticity = 1);
    static Tween PunchScale(Transform& t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);
    // `vibrato` is shakes per second, `randomness` (0..180 degrees) how far each shake may turn from the
    // opposite of the last one; the strength fades to zero with `fadeOut`.
    static Tween ShakePosition(Transform& t, float duration, const Vector3& strength, int vibrato = 10, float randomness = 90, bool fadeOut = true);
    static Tween ShakeRotation(Transform& t, float duration, const Vector3& strengthDeg, int vibrato = 10, float randomness = 90, bool fadeOut = true);
    static Tween ShakeScale(Transform& t, float duration, const Vector3& strength, int vibrato = 10, float randomness = 90, bool fadeOut = true);
    static Tween ShakePosition(Transform& t, float duration, float strength = 1, int vibrato = 10, float randomness = 90, bool fadeOut = true)
    { return ShakePosition(t, duration, Vector3(strength), vibrato, randomness, fadeOut); }
    static Tween ShakeRotation(Transform& t, float duration, float strengthDeg = 90, int vibrato = 10, float randomness = 90, bool fadeOut = true)
    { return ShakeRotation(t, duration, Vector3(strengthDeg), vibrato, randomness, fadeOut); }
    static Tween ShakeScale(Transform& t, float duration, float strength = 1, int vibrato = 10, float randomness = 90, bool fadeOut = true)
    { return ShakeScale(t, duration, Vector3(strength), vibrato, randomness, fadeOut); }

    // ---- paths: from the current position through every waypoint ----
    // With `SetSpeedBased()` the duration is read as units per second.
    static Tween Path(Transform& t, std::vector<Vector3> waypoints, float duration, PathType type = PathType::CatmullRom,
                      PathMode mode = PathMode::Full3D, int subdivisionsPerSegment = 10);
    static Tween LocalPath(Transform& t, std::vector<Vector3> waypoints, float duration, PathType type = PathType::CatmullRom,
                           PathMode mode = PathMode::Full3D, int subdivisionsPerSegment = 10);

    // ---- values: a setter receives every step; the owner, when given, ties the tween's life to it ----
    template <class T>
    static Tween To(World& world, T from, T to, float duration, std::function<void(T)> setter);
    template <class T>
    static Tween To(Component& owner, T from, T to, float duration, std::function<void(T)> setter);
    template <class T>
    static Tween To(GameObject& owner, T from, T to, float duration, std::function<void(T)> setter);
    // Reads the start value when the tween starts (after its delay).
    template <class T>
    static Tween To(World& world, std::function<T()> getter, std::function<void(T)> setter, T to, float duration);
    // A pause on the timeline that calls OnComplete at its end.
    static Tween Delay(World& world, float seconds);

    static Sequence MakeSequence(World& world);

    // ---- settings (all chainable; they return this handle) ----
    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.3f);
    // A curve 0..1 -> 0..1 in place of an ease.
    Tween& SetEase(std::function<float(float)> curve);
    Tween& SetDelay(float seconds);
    // `loops` plays in all; -1 for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetId(std::string id);
    Tween& SetId(int id) { return SetId(std::to_string(id)); }
    // Ties the tween to an object: it ends quietly when that object is destroyed.
    Tween& SetTarget(const Object& target);
    Tween& SetRelative(bool relative = true);
    Tween& SetSpeedBased(bool speedBased = true);
    // Real (unscaled) clock when true.
    Tween& SetUpdate(bool unscaledTime);
    Tween& SetAutoKill(bool autoKill);
    // Plays from `from` to the current value (the value given to the factory becomes the start).
    Tween& From();
    Tween& From(float from);
    Tween& From(const Vector2& from);
    Tween& From(const Vector3& from);
    Tween& From(const Vector4& from);
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnStepComplete(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);

    // ---- control ----
    Tween& Pause();
    Tween& Play();
    // Back to the start (delay included) and playing.
    Tween& Restart();
    // Back to the start value and paused.
    Tween& Rewind();
    // Jumps to the end and calls OnComplete (infinite loops stop at the end of the current loop).
    void Complete();
    // With `complete`, jumps to the end first.
    void Kill(bool complete = false);
    // Moves to a time on the timeline (delay excluded), without calling OnComplete.
    void Goto(float seconds, bool andPlay = false);

    // ---- state ----
    bool IsActive() const;   // not killed
    bool IsPlaying() const;  // active, not paused, not complete
    bool IsComplete() const;
    float Duration(bool includeLoops = true) const;  // -1 with infinite loops
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;
    const std::string& id() const;
    explicit operator bool() const { return IsActive(); }
    const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

protected:
    std::shared_ptr<detail::TweenCore> core_;
};

// A timeline of tweens and callbacks played as one tween.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
    // After everything already in the sequence.
    Sequence& Append(const Tween& t);
    // At the same time as the last appended or joined tween.
    Sequence& Join(const Tween& t);
    // At a given time from the sequence's start.
    Sequence& Insert(float atSeconds, const Tween& t);
    Sequence& Prepend(const Tween& t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
};

namespace detail {

struct SequenceEntry {
    float start = 0;
    std::shared_ptr<TweenCore> tween;   // null for a callback
    std::function<void()> callback;
};

struct TweenCore {
    World* world = nullptr;
    std::shared_ptr<ObjectHandle> target;
    std::string id;
    float duration = 0;          // one loop, delay excluded
    float delay = 0;
    Ease ease = Ease::OutQuad;
    float overshoot = 1.70158f;
    float period = 0.3f;
    std::function<float(float)> curve;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool relative = false;
    bool speedBased = false;
    bool isFrom = false;
    bool autoKill = true;
    bool paused = false;
    bool started = false;
    bool complete = false;
    bool killed = false;
    bool inSequence = false;
    bool isSequence = false;
    int64_t createdFrame = -1;   // frame it was made in, when made during a frame
    float elapsed = 0;           // delay included
    int completedLoops = 0;
    // Behaviour: `begin` reads start values (false: nothing to animate), `apply` puts the eased
    // fraction of one loop (and the count of incremental loops before it) on the target.
    std::function<bool(TweenCore&)> begin;
    std::function<void(float eased, int increments)> apply;
    std::function<void(const std::any&)> setFrom;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
    std::vector<SequenceEntry> entries;
    float lastJoinStart = 0;

    bool targetGone() const { return target && (!target->target || target->target->destroyPending()); }
    float fullDuration() const { return loops < 0 ? std::numeric_limits<float>::infinity() : delay + duration * float(loops); }
};

// Advances a tween by `dt` seconds of its clock.
void StepCore(TweenCore& c, float dt);
// Registers a new tween with the world's tween runner.
std::shared_ptr<TweenCore> NewCore(World& world, const Object* target);
World& WorldOf(Component& c);
World& WorldOf(GameObject& g);

template <class T>
inline T LerpValue(const T& a, const T& b, float t) { return a + (b - a) * t; }

template <class T>
Tween MakeValueTween(World& world, const Object* owner, std::function<T()> getter, const T* fromValue,
                     std::function<void(T)> setter, T to, float duration)
{
    auto core = NewCore(world, owner);
    core->duration = duration;
    struct Track { T start{}, end{}, to{}; bool hasFrom = false; T from{}; };
    auto track = std::make_shared<Track>();
    track->to = to;
    if (fromValue) { track->hasFrom = true; track->from = *fromValue; }
    core->begin = [track, getter](TweenCore& c) {
        // A value tween without a getter starts from its given `from`.
        T current = getter ? getter() : track->from;
        T goal = c.relative ? current + track->to : track->to;
        if (c.isFrom) {
            track->start = goal;
            track->end = current;
        } else {
            track->start = track->hasFrom ? track->from : current;
            track->end = goal;
        }
        if (c.speedBased) {
            float len = 0;
            if constexpr (std::is_same_v<T, float>) len = std::abs(track->end - track->start);
            else len = glm::length(track->end - track->start);
            c.duration = c.duration > 0 ? len / c.duration : 0;
        }
        return true;
    };
    core->apply = [track, setter](float e, int inc) {
        T v = LerpValue(track->start, track->end, e) + (track->end - track->start) * float(inc);
        if (setter) setter(v);
    };
    core->setFrom = [track](const std::any& a) {
        if (auto* p = std::any_cast<T>(&a)) { track->hasFrom = true; track->from = *p; }
    };
    return Tween(core);
}

} // namespace detail

template <class T>
Tween Tween::To(World& world, T from, T to, float duration, std::function<void(T)> setter)
{
    return detail::MakeValueTween<T>(world, nullptr, nullptr, &from, std::move(setter), to, duration);
}
template <class T>
Tween Tween::To(Component& owner, T from, T to, float duration, std::function<void(T)> setter)
{
    return detail::MakeValueTween<T>(detail::WorldOf(owner), &owner, nullptr, &from, std::move(setter), to, duration);
}
template <class T>
Tween Tween::To(GameObject& owner, T from, T to, float duration, std::function<void(T)> setter)
{
    return detail::MakeValueTween<T>(detail::WorldOf(owner), &owner, nullptr, &from, std::move(setter), to, duration);
}
template <class T>
Tween Tween::To(World& world, std::function<T()> getter, std::function<void(T)> setter, T to, float duration)
{
    return detail::MakeValueTween<T>(world, nullptr, std::move(getter), nullptr, std::move(setter), to, duration);
}

} // namespace gh

GH_ENUM_NAMES(gh::LoopType, {{gh::LoopType::Restart, "Restart"}, {gh::LoopType::Yoyo, "Yoyo"}, {gh::LoopType::Incremental, "Incremental"}});
GH_ENUM_NAMES(gh::PathType, {{gh::PathType::Linear, "Linear"}, {gh::PathType::CatmullRom, "CatmullRom"}});
GH_ENUM_NAMES(gh::PathMode, {{gh::PathMode::Full3D, "Full3D"}, {gh::PathMode::TopDown2D, "TopDown2D"}, {gh::PathMode::Sidescroller2D, "Sidescroller2D"}});
