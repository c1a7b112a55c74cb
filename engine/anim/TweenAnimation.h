// Authored tweens: a tween set up on an object in a template or scene (`TweenAnimation`), and an authored
// path of waypoints (`TweenPath`) that code or the component itself walks an object along.
#pragma once
#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include <string>
#include <vector>

namespace gh {

enum class TweenAnimationType { Move, LocalMove, Rotate, LocalRotate, Scale, PunchPosition, PunchRotation, PunchScale,
                                ShakePosition, ShakeRotation, ShakeScale };

// Plays on start unless `autoPlay` is off; stays after completing so it can be played again.
class TweenAnimation : public Component {
public:
    TweenAnimationType animationType = TweenAnimationType::Move;
    Ref<GameObject> target;           // empty: this object
    Vector3 endValue{0.0f};           // position, Euler degrees, scale, punch or shake strength
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;                    // -1: for ever
    LoopType loopType = LoopType::Restart;
    std::string id;
    bool isRelative = false;
    bool isFrom = false;
    bool isSpeedBased = false;
    bool ignoreTimeScale = false;
    bool autoPlay = true;
    int vibrato = 10;
    float elasticity = 1;
    float randomness = 90;
    EventList<> onComplete;

    void Awake() override;
    void OnDestroy() override;

    void Play();
    void Pause();
    void Restart();
    void Rewind();
    void Complete();
    void Kill();
    bool isPlaying() const { return tween_.IsPlaying(); }
    const Tween& tween() const { return tween_; }

private:
    void Create();
    Tween tween_;
    bool pausedBeforeAwake_ = false;
};

class TweenPath : public Component {
public:
    std::vector<Vector3> waypoints;  // world points (local to the parent with `isLocal`)
    float duration = 1;              // seconds, or units per second with `isSpeedBased`
    Ease ease = Ease::Linear;
    PathType pathType = PathType::CatmullRom;
    PathMode pathMode = PathMode::Full3D;
    int subdivisions = 10;           // per segment, for measuring the curve
    bool isSpeedBased = false;
    bool isLocal = false;
    bool isRelative = false;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    float delay = 0;
    bool autoPlay = false;

    void Start() override;
    // Walks `who` from where it is through the waypoints, with this path's settings.
    Tween MakeTween(Transform& who) const;
    void Play();
};

} // namespace gh

GH_ENUM_NAMES(gh::TweenAnimationType, {{gh::TweenAnimationType::Move, "Move"}, {gh::TweenAnimationType::LocalMove, "LocalMove"},
                                       {gh::TweenAnimationType::Rotate, "Rotate"}, {gh::TweenAnimationType::LocalRotate, "LocalRotate"},
                                       {gh::TweenAnimationType::Scale, "Scale"}, {gh::TweenAnimationType::PunchPosition, "PunchPosition"},
                                       {gh::TweenAnimationType::PunchRotation, "PunchRotation"}, {gh::TweenAnimationType::PunchScale, "PunchScale"},
                                       {gh::TweenAnimationType::ShakePosition, "ShakePosition"}, {gh::TweenAnimationType::ShakeRotation, "ShakeRotation"},
                                       {gh::TweenAnimationType::ShakeScale, "ShakeScale"}});
