// What a hit does to the player's senses beyond its own sound and sparks: every impact, blast, kill and
// pickup of play is reported here, answered with a camera shake as strong as the hit, and a kill by a
// throw freezes the game for a blink (the hit-stop). Each report is logged with the place in the sound
// output where its sound begins, so a recording of the output can be checked against the log.
#pragma once
#include "engine/core/EventList.h"
#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include <string_view>

namespace gh::game {

enum class HitKind { Impact, Explosion, Kill, Pickup };
std::string_view HitKindName(HitKind kind);

struct HitEvent {
    HitKind kind = HitKind::Impact;
    Vector3 position{0.0f};
    float strength = 1;    // impacts: the relative speed; explosions: the radius
    bool byThrow = false;  // a kill made by something the gun threw
    double time = 0;       // the unscaled game clock
    uint64_t outputFrame = 0; // the sound output's frame count at the report
};

class HitFeedback : public Subsystem {
public:
    static constexpr float kHitStopSeconds = 0.07f; // of real time
    static constexpr float kHitStopTimeScale = 0.05f;

    explicit HitFeedback(World& world) : world_(world) {}
    // Runs before the game's own per-frame rules, so the hit-stop's time scale holds for the frame.
    int order() const override { return -50; }

    EventList<const HitEvent&> OnHit;

    void Report(HitKind kind, const Vector3& position, float strength = 1, bool byThrow = false);
    bool hitStopped() const { return stopUntil_ > 0; }

    void BeginFrame(World&) override;
    void OnSceneUnloading(World&) override;

    // The shake a hit gives the main camera (amplitude 0: none).
    struct Shake {
        float amplitude = 0, seconds = 0;
    };
    static Shake ShakeFor(const HitEvent& e);

private:
    void StartHitStop();
    World& world_;
    double stopUntil_ = 0;
    float scaleBefore_ = 1;
};

} // namespace gh::game
