/*
 * Turns each reported hit into a log line, a camera shake and, for a kill by a throw, a brief
 * slowdown of the game clock. Report hands the event to the OnHit listeners last, so after such a
 * kill they already see hitStopped() true. BeginFrame holds the slowdown frame by frame, then puts
 * the earlier time scale back; stopUntil_ at 0 means none is running.
 */
#include "game/play/HitFeedback.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include <cstdio>

namespace gh::game {

// Returns string literals only, which end in a null; Report prints data() with %s and relies on
// that.
std::string_view HitKindName(HitKind kind)
{
    switch (kind) {
    case HitKind::Impact: return "IMPACT";
    case HitKind::Explosion: return "EXPLOSION";
    case HitKind::Kill: return "KILL";
    case HitKind::Pickup: return "PICKUP";
    }
    return "?";
}

HitFeedback::Shake HitFeedback::ShakeFor(const HitEvent& e)
{
    // An impact at 9 or less gives no shake; 10 gives 0.016, and from 15.5 up the cap of 0.06
    // holds.
    switch (e.kind) {
    // A knock below the speed that hurts an enemy only sounds; harder ones jolt the view a little.
    case HitKind::Impact: return e.strength > 9 ? Shake{std::min(0.06f, 0.008f * (e.strength - 8)), 0.12f} : Shake{};
    // The blast's own effect shakes the camera as its template says.
    case HitKind::Explosion: return {};
    case HitKind::Kill: return e.byThrow ? Shake{0.09f, 0.2f} : Shake{0.05f, 0.15f};
    case HitKind::Pickup: return {0.015f, 0.1f};
    }
    return {};
}

void HitFeedback::Report(HitKind kind, const Vector3& position, float strength, bool byThrow)
{
    HitEvent e;
    e.kind = kind;
    e.position = position;
    e.strength = strength;
    e.byThrow = byThrow;
    e.time = world_.time.unscaledTimeAsDouble;
    if (auto* mixer = world_.GetSubsystem<AudioMixer>()) e.outputFrame = mixer->outputFrames();
    char line[128];
    std::snprintf(line, sizeof line, "[HIT] %s%s at %.3f s, sound output frame %llu", HitKindName(kind).data(),
                  byThrow ? " BY THROW" : "", e.time, static_cast<unsigned long long>(e.outputFrame));
    Log::Info(line);

    Shake shake = ShakeFor(e);
    if (shake.amplitude > 0)
        if (Camera* cam = Camera::main(world_)) world_.Sub<CameraShakes>().Shake(cam->transform(), shake.amplitude, shake.seconds, 14, true);
    if (kind == HitKind::Kill && byThrow) StartHitStop();
    OnHit.Invoke(e);
}

void HitFeedback::StartHitStop()
{
    // A second kill during a stop extends it but keeps the saved scale; saving again would store
    // 0.05 and leave the game slow.
    if (stopUntil_ == 0) scaleBefore_ = world_.time.timeScale;
    stopUntil_ = world_.time.unscaledTimeAsDouble + kHitStopSeconds;
    world_.time.timeScale = kHitStopTimeScale;
}

void HitFeedback::BeginFrame(World& w)
{
    if (stopUntil_ == 0) return;
    // Timed on the unscaled clock, since 0.07 s of game time at a scale of 0.05 would last 1.4
    // real seconds.
    if (w.time.unscaledTimeAsDouble < stopUntil_) {
        w.time.timeScale = kHitStopTimeScale;
        return;
    }
    stopUntil_ = 0;
    w.time.timeScale = scaleBefore_;
}

void HitFeedback::OnSceneUnloading(World& w)
{
    // A freeze never outlives its scene.
    if (stopUntil_ == 0) return;
    stopUntil_ = 0;
    w.time.timeScale = scaleBefore_;
}

} // namespace gh::game
