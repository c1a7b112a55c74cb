// Animation data: keyframed clips that drive properties of an object tree by child path (bone poses,
// positions, scales, material colours, fields), and the animator controller asset that arranges clips
// into states with parameters and transitions. Authored in JSON:
//
//   {"format": 1, "type": "AnimatorController", "defaultState": "Idle",
//    "parameters": [{"name": "Point", "kind": "Bool"}, {"name": "RunSpeed", "kind": "Float", "defaultFloat": 1}],
//    "clips": [{"name": "Point", "loop": false, "curves": [
//        {"path": "Wrist/Index1", "property": "localEulerAngles", "keys": [{"t": 0, "v": [5, 0, 0]}]}]}],
//    "states": [{"name": "Point", "clip": "Point"}],
//    "transitions": [{"from": "Any", "to": "Point", "duration": 0.12,
//                     "conditions": [{"parameter": "Point", "mode": "If"}]}]}
//
// Properties: "localPosition", "localEulerAngles" (degrees, blended as rotations), "localScale",
// "active" (on above 0.5), "color" or "material.NAME" (through the colour hook, so the renderer's materials
// can be driven without this layer knowing them), and "Type.field" for a reflected float field.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/reflect/Asset.h"
#include "engine/reflect/Codecs.h"
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

class GameObject;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
enum class KeyInterpolation { Linear, Smooth, Constant };

struct AnimatorParameterDef {
    static constexpr bool kIsRecord = true;
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimationKey {
    static constexpr bool kIsRecord = true;
    float t = 0;
    std::vector<float> v;
};

struct AnimationCurveDef {
    static constexpr bool kIsRecord = true;
    std::string path;      // child path from the animated object; "" for the object itself
    std::string property;
    KeyInterpolation interpolation = KeyInterpolation::Smooth;
    std::vector<AnimationKey> keys;
};

// "call" is "Type.Method" on a component of the animated object, as in wired event lists.
struct AnimationEventDef {
    static constexpr bool kIsRecord = true;
    float time = 0;
    std::string call;
};

struct AnimationClipDef {
    static constexpr bool kIsRecord = true;
    std::string name;
    float length = 0;      // 0: the last key's time
    bool loop = false;
    std::vector<AnimationCurveDef> curves;
    std::vector<AnimationEventDef> events;
};

struct AnimatorCondition {
    static constexpr bool kIsRecord = true;
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransitionDef {
    static constexpr bool kIsRecord = true;
    std::string from;      // a state, or "Any"
    std::string to;
    float duration = 0.1f; // cross-fade seconds
    float offset = 0;      // normalised start time in the target state
    bool hasExitTime = false;
    float exitTime = 1;    // normalised time of the source state
    bool canTransitionToSelf = false;
    std::vector<AnimatorCondition> conditions;
};

struct BlendChild {
    static constexpr bool kIsRecord = true;
    std::string clip;
    float threshold = 0;
};

struct AnimatorStateDef {
    static constexpr bool kIsRecord = true;
    std::string name;
    std::string clip;                 // or a 1D blend of `blend` by `blendParameter`
    float speed = 1;
    std::string speedParameter;       // multiplies `speed` when set
    std::string cycleOffsetParameter; // normalised start offset when set
    std::string blendParameter;
    std::vector<BlendChild> blend;
};

// A clip ready to sample: keys as 4-vectors (rotations as quaternions x, y, z, w).
struct CompiledCurve {
    std::string path;
    std::string property;
    enum class Kind { Position, Rotation, Scale, Active, Color, Field } kind = Kind::Field;
    KeyInterpolation interpolation = KeyInterpolation::Smooth;
    std::vector<float> times;
    std::vector<Vector4> values;
    Vector4 Sample(float t) const;
};

struct CompiledClip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<CompiledCurve> curves;
    std::vector<AnimationEventDef> events;
};

// Checks and compiles one clip; the error names the clip, the curve and the problem.
bool CompileClip(const AnimationClipDef& def, CompiledClip& out, std::string& error);

class AnimatorController : public Asset {
public:
    std::string defaultState;
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimationClipDef> clips;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> transitions;

    // Compiles the clips and checks every name a state or transition uses; the errors read like
    // "state \"Run\": no clip \"Runn\"". Done once, on first use.
    bool Prepare(std::string& error);
    bool prepared() const { return prepared_; }
    const CompiledClip* FindClip(std::string_view name) const;
    const AnimatorStateDef* FindState(std::string_view name) const;
    const AnimatorParameterDef* FindParameter(std::string_view name) const;
    const std::vector<CompiledClip>& compiledClips() const { return compiled_; }

private:
    std::vector<CompiledClip> compiled_;
    bool prepared_ = false;
    std::string error_;
};

// Colours that belong to the renderer are read and written through these hooks (they return false when
// the object has nothing of that name). With no hook set, "color" is the object's renderer tint and
// "material.color" / "material.emission" its own material's colours. The hooks are the world's own.
using AnimationColorGetter = std::function<bool(GameObject&, std::string_view property, Color&)>;
using AnimationColorSetter = std::function<bool(GameObject&, std::string_view property, const Color&)>;
class AnimationColorHooks : public Subsystem {
public:
    explicit AnimationColorHooks(World&) {}
    AnimationColorGetter getter;
    AnimationColorSetter setter;
};
void SetAnimationColorHooks(World& world, AnimationColorGetter getter, AnimationColorSetter setter);
bool GetAnimatedColor(GameObject& target, std::string_view property, Color& out);
bool SetAnimatedColor(GameObject& target, std::string_view property, const Color& value);

} // namespace gh

GH_ENUM_NAMES(gh::AnimatorParameterType, {{gh::AnimatorParameterType::Float, "Float"}, {gh::AnimatorParameterType::Int, "Int"},
                                          {gh::AnimatorParameterType::Bool, "Bool"}, {gh::AnimatorParameterType::Trigger, "Trigger"}});
GH_ENUM_NAMES(gh::AnimatorConditionMode, {{gh::AnimatorConditionMode::If, "If"}, {gh::AnimatorConditionMode::IfNot, "IfNot"},
                                          {gh::AnimatorConditionMode::Greater, "Greater"}, {gh::AnimatorConditionMode::Less, "Less"},
                                          {gh::AnimatorConditionMode::Equals, "Equals"}, {gh::AnimatorConditionMode::NotEqual, "NotEqual"}});
GH_ENUM_NAMES(gh::KeyInterpolation, {{gh::KeyInterpolation::Linear, "Linear"}, {gh::KeyInterpolation::Smooth, "Smooth"},
                                     {gh::KeyInterpolation::Constant, "Constant"}});
