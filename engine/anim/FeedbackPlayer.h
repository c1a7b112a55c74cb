// A short authored sequence of effects played together: sounds, particles, a haptic preset, a camera
// shake, a scale punch, a colour flash, with delays between them. Authored in template JSON:
//
//   {"type": "FeedbackPlayer", "feedbacks": [
//       {"kind": "Sound", "clip": "chime", "volume": 0.8, "pitchMin": 0.95, "pitchMax": 1.05},
//       {"kind": "Haptic", "haptic": "LightImpact"},
//       {"kind": "Delay", "duration": 0.1},
//       {"kind": "CameraShake", "amplitude": 0.1, "duration": 0.2},
//       {"kind": "Particles", "particles": "templates/fx_sparks", "delay": 0.05}]}
//
// Steps run in list order on the game clock (the real clock with `unscaledTime`): a Delay step holds
// the steps after it; a step's own `delay` shifts only that step.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/platform/Haptics.h"
#include "engine/reflect/Codecs.h"
#include <string>
#include <vector>

namespace gh {

class AudioClip;

enum class FeedbackKind { Sound, Particles, Haptic, CameraShake, ScalePunch, FlashColor, Delay };

struct FeedbackStep {
    static constexpr bool kIsRecord = true;
    FeedbackKind kind = FeedbackKind::Sound;
    float delay = 0;             // seconds after the sequence reaches this step
    bool active = true;
    Ref<GameObject> target;      // what a punch, flash, shake or particle system acts on; empty: the owner
    // Sound.
    std::string clip;            // "chime" (synthesised or content/audio/), or "@audio/chime"
    float volume = 1;
    float pitchMin = 1, pitchMax = 1;
    float spatialBlend = 0;
    bool loop = false;           // plays until StopFeedbacks() or the player goes
    // Particles: a template copied at the owner's place, or the particle system on `target`.
    std::string particles;
    int burst = 0;               // extra particles emitted at once
    float lifetime = 3;          // seconds the copied effect lives
    // Haptic.
    HapticPreset haptic = HapticPreset::LightImpact;
    // Camera shake (the main camera unless `target` is set), scale punch, flash, delay.
    float amplitude = 0.1f;
    float duration = 0.2f;
    int vibrato = 10;
    Vector3 punch{0.2f};
    float elasticity = 1;
    Color color{1.0f};
    std::string property = "color"; // the colour a flash changes (through the animation colour hook)
};

// Camera shakes from everything that shakes a camera (feedback steps, the game's hit reactions): a
// shake asked for while a stronger one is still running is dropped, so a knock never cuts a blast
// short, and each new shake finishes the last one first so the camera always comes back to its place.
class CameraShakes : public Subsystem {
public:
    explicit CameraShakes(World& world) : world_(world) {}
    // False when a stronger shake of `camera` is running (its strength fades to nothing over its time).
    bool Shake(Transform& camera, float amplitude, float durationSeconds, int vibrato = 10, bool unscaledTime = false);

private:
    struct Running {
        uint64_t camera;
        double start;
        float amplitude, duration;
        bool unscaled;
    };
    World& world_;
    std::vector<Running> running_;
};

class FeedbackPlayer : public Component {
public:
    std::vector<FeedbackStep> feedbacks;
    bool unscaledTime = false;
    bool playOnStart = false;
    EventList<> onPlay;
    EventList<> onComplete;

    // Resolves clips and templates, and sets whose place and body the effects use (default: this object).
    void Initialization();
    void Initialization(GameObject& owner);
    void PlayFeedbacks();
    // Plays with the sounds and particles at `position`.
    void PlayFeedbacks(const Vector3& position);
    // Cancels what has not run yet and stops looping sounds.
    void StopFeedbacks();
    bool isPlaying() const { return playing_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Pending {
        size_t step;
        double at;
    };
    void Begin();
    double Now() const;
    void Run(const FeedbackStep& step);
    GameObject& Owner();
    Vector3 Where();

    Ref<GameObject> owner_;
    std::vector<Ref<AudioClip>> clips_; // per step
    bool initialised_ = false;
    bool playing_ = false;
    bool hasPosition_ = false;
    Vector3 position_{0.0f};
    double start_ = 0;
    double end_ = 0;
    std::vector<Pending> pending_;
    std::vector<uint64_t> loopingVoices_;
};

} // namespace gh

GH_ENUM_NAMES(gh::FeedbackKind, {{gh::FeedbackKind::Sound, "Sound"}, {gh::FeedbackKind::Particles, "Particles"},
                                 {gh::FeedbackKind::Haptic, "Haptic"}, {gh::FeedbackKind::CameraShake, "CameraShake"},
                                 {gh::FeedbackKind::ScalePunch, "ScalePunch"}, {gh::FeedbackKind::FlashColor, "FlashColor"},
                                 {gh::FeedbackKind::Delay, "Delay"}});
