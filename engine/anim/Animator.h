// Playing animation data on an object tree: `Animator` runs an animator controller (parameters,
// states, cross-faded transitions), `Animation` plays a component's own list of clips on request.
// Both write through a pose binding that finds each curve's target by child path once.
#pragma once
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Subsystem.h"
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

class FieldBase;

// The properties a set of clips animates on one object tree, with their rest values.
class PoseBinding {
public:
    using Kind = CompiledCurve::Kind;
    struct Slot {
        std::string path, property;
        Kind kind;
        Ref<GameObject> target;
        Ref<Component> component; // for fields
        const FieldBase* field = nullptr;
        Vector4 rest{0.0f};
        bool valid = false;
    };
    // Slot of every curve of the clip (-1 where the target is missing), made on first use.
    const std::vector<int>& SlotsOf(GameObject& root, const CompiledClip& clip);
    Vector4 Read(const Slot& s) const;
    void Write(const Slot& s, const Vector4& v) const;
    std::vector<Slot>& slots() { return slots_; }
    void Clear() { slots_.clear(); clipSlots_.clear(); }
    // Every curve of `clips` that finds nothing to animate below `root`, one line each, as
    // "clip \"Run\": nothing at \"Pelvis/Torso\" to animate localEulerAngles".
    static std::vector<std::string> Unbound(GameObject& root, const std::vector<CompiledClip>& clips);

    struct Pose {
        std::vector<Vector4> values;
        std::vector<char> set;
    };
    void Sample(GameObject& root, const CompiledClip& clip, float time, Pose& into, float weight = 1);
    // Writes the pose; with a snapshot, blends from it by `weight` (unset slots fade to their rest).
    void Apply(const Pose& pose, const Pose* from, float weight);
    void Snapshot(Pose& out) const;

private:
    static bool Resolve(GameObject& root, const CompiledCurve& c, Slot& s);
    int SlotFor(GameObject& root, const CompiledCurve& c);
    std::vector<Slot> slots_;
    std::map<const CompiledClip*, std::vector<int>> clipSlots_;
};

class Animator : public Component {
public:
    Ref<AnimatorController> controller;
    float speed = 1;

    void OnEnable() override;
    void OnDisable() override;

    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Jumps to a state (no cross-fade) at a normalised time.
    void Play(std::string_view state, float normalizedTime = 0);
    void CrossFade(std::string_view state, float durationSeconds, float normalizedTime = 0);

    // For event lists wired in data.
    void SetTriggerWired(std::string name) { SetTrigger(name); }
    void PlayWired(std::string state) { Play(state); }

    // What the controller's clips would animate on this tree but cannot find (see PoseBinding::Unbound);
    // a broken or missing controller is one line too. Content checks run it on every template.
    std::vector<std::string> UnboundCurves();

    const std::string& currentState() const { return state_; }
    bool IsInState(std::string_view name) const { return state_ == name; }
    bool IsInTransition() const { return fading_; }
    float normalizedTime() const;
    // Advances by `deltaSeconds` (already scaled by `speed`) and writes the pose. Run by the world's
    // animator subsystem after every Update.
    void Evaluate(float deltaSeconds);

private:
    struct Param {
        std::string name;
        AnimatorParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    bool Ready();
    Param* FindParam(std::string_view name, AnimatorParameterType type, bool forWrite);
    const Param* FindParam(std::string_view name) const;
    bool ConditionsHold(const AnimatorTransitionDef& t) const;
    void ConsumeTriggers(const AnimatorTransitionDef& t);
    void Enter(const AnimatorStateDef& s, float normalizedTime, float fadeSeconds);
    float StateLength(const AnimatorStateDef& s) const;
    float StateSpeed(const AnimatorStateDef& s) const;
    void SampleState(const AnimatorStateDef& s, float time, PoseBinding::Pose& into);
    void FireEvents(const AnimatorStateDef& s, float from, float to);

    std::vector<Param> params_;
    std::set<std::string, std::less<>> warned_;
    const AnimatorController* prepared_ = nullptr;
    bool broken_ = false;
    std::string state_;
    float stateTime_ = 0;
    bool fading_ = false;
    float fadeTime_ = 0, fadeDuration_ = 0;
    PoseBinding binding_;
    PoseBinding::Pose from_, pose_;
};

// Authored clips on a component, played by name.
class Animation : public Component {
public:
    std::vector<AnimationClipDef> clips;
    std::string clip;            // the default clip
    bool playAutomatically = true;
    float speed = 1;

    void Awake() override;
    void Start() override;
    void Update() override;

    bool Play(std::string_view name = {});
    void Stop();
    void Pause() { paused_ = true; }
    void Resume() { paused_ = false; }
    // Back to the start of the current clip (pose written at once).
    void Rewind();
    bool isPlaying() const { return playing_ >= 0 && !paused_; }
    bool IsPlaying(std::string_view name) const;
    float playTime() const { return time_; }
    // The clips' curves that find nothing to animate on this tree.
    std::vector<std::string> UnboundCurves();
    void PlayWired(std::string name) { Play(name); }

private:
    void Compile();
    std::vector<CompiledClip> compiled_;
    bool compiledOk_ = false;
    int playing_ = -1;
    bool paused_ = false;
    float time_ = 0;
    PoseBinding binding_;
    PoseBinding::Pose pose_;
};

// Runs every enabled animator once a frame, after the components' Update.
class Animators : public Subsystem {
public:
    explicit Animators(World&) {}
    void Add(Animator& a);
    void Remove(Animator& a);
    void Update(World& world) override;
    size_t count() const { return animators_.size(); }

private:
    std::vector<Animator*> animators_;
};

} // namespace gh
