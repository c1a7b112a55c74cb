/*
 * Turns inspector-style fields into running tweens, for one transform animation or for a path
 * through waypoints. TweenAnimation builds its tween once, in Awake, and keeps the handle, so its
 * control methods all act on that one tween. TweenPath instead builds a new tween on each Play and
 * keeps no handle. Field values are read when a tween is built, so for TweenAnimation a change
 * made after Awake does not reach the existing tween.
 */
#include "engine/anim/TweenAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"

namespace gh {

// Binds the members to names for the type registry. A member added to the class also needs a line
// here to be found by name; Kill has none.
GH_REFLECT(TweenAnimation)
{
    t.Field("animationType", &TweenAnimation::animationType);
    t.Field("target", &TweenAnimation::target);
    t.Field("endValue", &TweenAnimation::endValue);
    t.Field("duration", &TweenAnimation::duration);
    t.Field("delay", &TweenAnimation::delay);
    t.Field("ease", &TweenAnimation::ease);
    t.Field("loops", &TweenAnimation::loops);
    t.Field("loopType", &TweenAnimation::loopType);
    t.Field("id", &TweenAnimation::id);
    t.Field("isRelative", &TweenAnimation::isRelative);
    t.Field("isFrom", &TweenAnimation::isFrom);
    t.Field("isSpeedBased", &TweenAnimation::isSpeedBased);
    t.Field("ignoreTimeScale", &TweenAnimation::ignoreTimeScale);
    t.Field("autoPlay", &TweenAnimation::autoPlay);
    t.Field("vibrato", &TweenAnimation::vibrato);
    t.Field("elasticity", &TweenAnimation::elasticity);
    t.Field("randomness", &TweenAnimation::randomness);
    t.Field("onComplete", &TweenAnimation::onComplete);
    t.Method("Play", &TweenAnimation::Play);
    t.Method("Pause", &TweenAnimation::Pause);
    t.Method("Restart", &TweenAnimation::Restart);
    t.Method("Rewind", &TweenAnimation::Rewind);
    t.Method("Complete", &TweenAnimation::Complete);
}

GH_REFLECT(TweenPath)
{
    t.Field("waypoints", &TweenPath::waypoints);
    t.Field("duration", &TweenPath::duration);
    t.Field("ease", &TweenPath::ease);
    t.Field("pathType", &TweenPath::pathType);
    t.Field("pathMode", &TweenPath::pathMode);
    t.Field("subdivisions", &TweenPath::subdivisions);
    t.Field("isSpeedBased", &TweenPath::isSpeedBased);
    t.Field("isLocal", &TweenPath::isLocal);
    t.Field("isRelative", &TweenPath::isRelative);
    t.Field("loops", &TweenPath::loops);
    t.Field("loopType", &TweenPath::loopType);
    t.Field("delay", &TweenPath::delay);
    t.Field("autoPlay", &TweenPath::autoPlay);
    t.Method("Play", &TweenPath::Play);
}

void TweenAnimation::Awake()
{
    Create();
    // The tween is made even when it should not run yet, so that a later Play has something to
    // resume. A Pause call that came before Awake is honoured here too.
    if (!autoPlay || pausedBeforeAwake_) tween_.Pause();
}

// The tween is tied to the object it moves, which may be another one than this component's, so it
// would not end by itself here.
void TweenAnimation::OnDestroy() { tween_.Kill(); }

void TweenAnimation::Create()
{
    // Without a target the component animates its own object.
    GameObject* who = target ? target.get() : &gameObject();
    Transform& tr = who->transform();
    switch (animationType) {
    case TweenAnimationType::Move: tween_ = Tween::Move(tr, endValue, duration); break;
    case TweenAnimationType::LocalMove: tween_ = Tween::LocalMove(tr, endValue, duration); break;
    case TweenAnimationType::Rotate: tween_ = Tween::Rotate(tr, endValue, duration); break;
    case TweenAnimationType::LocalRotate: tween_ = Tween::LocalRotate(tr, endValue, duration); break;
    case TweenAnimationType::Scale: tween_ = Tween::Scale(tr, endValue, duration); break;
    case TweenAnimationType::PunchPosition: tween_ = Tween::PunchPosition(tr, endValue, duration, vibrato, elasticity); break;
    case TweenAnimationType::PunchRotation: tween_ = Tween::PunchRotation(tr, endValue, duration, vibrato, elasticity); break;
    case TweenAnimationType::PunchScale: tween_ = Tween::PunchScale(tr, endValue, duration, vibrato, elasticity); break;
    case TweenAnimationType::ShakePosition: tween_ = Tween::ShakePosition(tr, duration, endValue, vibrato, randomness); break;
    case TweenAnimationType::ShakeRotation: tween_ = Tween::ShakeRotation(tr, duration, endValue, vibrato, randomness); break;
    case TweenAnimationType::ShakeScale: tween_ = Tween::ShakeScale(tr, duration, endValue, vibrato, randomness); break;
    }
    // Relies on the enum's order: all punch and shake types must come from PunchPosition on, and
    // the others before it. Punch and shake tweens do not take the `ease` field.
    bool punchOrShake = animationType >= TweenAnimationType::PunchPosition;
    if (!punchOrShake) tween_.SetEase(ease);
    // With a delay of 1, a duration of 2 and 3 loops, the whole run takes 1 + 2 * 3 = 7 seconds.
    // Auto-kill is off so that the finished tween stays usable for Play, Restart and Rewind.
    tween_.SetDelay(delay).SetLoops(loops, loopType).SetRelative(isRelative).SetSpeedBased(isSpeedBased)
        .SetUpdate(ignoreTimeScale).SetAutoKill(false);
    if (!id.empty()) tween_.SetId(id);
    // Swaps the ends: an object at x = 0 with an end value of x = 5 starts at 5 and moves to 0.
    if (isFrom) tween_.From();
    // The callback holds a Ref and tests it before use, so it does nothing once this component is
    // gone.
    Ref<TweenAnimation> self(this);
    tween_.OnComplete([self] {
        if (self) self->onComplete.Invoke();
    });
}

void TweenAnimation::Play()
{
    // The handle is empty until Create has run. Until then, Play only withdraws an earlier Pause,
    // and Awake settles the rest.
    if (!tween_.core()) {
        pausedBeforeAwake_ = false;
        return;
    }
    // A finished animation plays again from its start.
    if (tween_.IsComplete()) tween_.Restart();
    else tween_.Play();
}

void TweenAnimation::Pause()
{
    if (!tween_.core()) pausedBeforeAwake_ = true;
    tween_.Pause();
}

void TweenAnimation::Restart() { tween_.Restart(); }
void TweenAnimation::Rewind() { tween_.Rewind(); }
void TweenAnimation::Complete() { tween_.Complete(); }
void TweenAnimation::Kill() { tween_.Kill(); }

void TweenPath::Start()
{
    if (autoPlay) Play();
}

// The transform is a parameter, so a caller can send another object along this path and use the
// returned handle to add callbacks or control it.
Tween TweenPath::MakeTween(Transform& who) const
{
    Tween t = isLocal ? Tween::LocalPath(who, waypoints, duration, pathType, pathMode, subdivisions)
                      : Tween::Path(who, waypoints, duration, pathType, pathMode, subdivisions);
    // When speed-based, a duration of 4 means 4 units per second, so a path 20 units long takes 5
    // seconds.
    t.SetEase(ease).SetSpeedBased(isSpeedBased).SetRelative(isRelative).SetLoops(loops, loopType).SetDelay(delay);
    return t;
}

// The handle can be dropped because the world's tween runner advances the tween.
void TweenPath::Play() { MakeTween(transform()); }

} // namespace gh
