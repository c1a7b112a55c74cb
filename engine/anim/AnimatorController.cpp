/*
 * Turns authored animation data into data that can be sampled, and checks it before use. The
 * reflection blocks bind the definition structs to named fields. On its first call Prepare passes
 * each clip to CompileClip, which sorts keys, picks a curve kind from the property name and
 * converts angles to quaternions, then it checks that the clips, states and parameters referred to
 * exist. CompiledCurve::Sample later reads one value from the sorted keys at a given time. The
 * colour functions are a separate path: they go through the world's hooks if set, and otherwise
 * straight to the object's renderer.
 */
#include "engine/anim/AnimatorController.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include <algorithm>

namespace gh {

// The quoted strings in these blocks are the keys used in the authored JSON, so changing one
// breaks existing assets even though the C++ member keeps its name.
GH_REFLECT(AnimatorParameterDef)
{
    t.Field("name", &AnimatorParameterDef::name);
    t.Field("kind", &AnimatorParameterDef::type); // "type" names the asset itself
    t.Field("defaultFloat", &AnimatorParameterDef::defaultFloat);
    t.Field("defaultInt", &AnimatorParameterDef::defaultInt);
    t.Field("defaultBool", &AnimatorParameterDef::defaultBool);
}
GH_REFLECT(AnimationKey)
{
    t.Field("t", &AnimationKey::t);
    t.Field("v", &AnimationKey::v);
}
GH_REFLECT(AnimationCurveDef)
{
    t.Field("path", &AnimationCurveDef::path);
    t.Field("property", &AnimationCurveDef::property);
    t.Field("interpolation", &AnimationCurveDef::interpolation);
    t.Field("keys", &AnimationCurveDef::keys);
}
GH_REFLECT(AnimationEventDef)
{
    t.Field("time", &AnimationEventDef::time);
    t.Field("call", &AnimationEventDef::call);
}
GH_REFLECT(AnimationClipDef)
{
    t.Field("name", &AnimationClipDef::name);
    t.Field("length", &AnimationClipDef::length);
    t.Field("loop", &AnimationClipDef::loop);
    t.Field("curves", &AnimationClipDef::curves);
    t.Field("events", &AnimationClipDef::events);
}
GH_REFLECT(AnimatorCondition)
{
    t.Field("parameter", &AnimatorCondition::parameter);
    t.Field("mode", &AnimatorCondition::mode);
    t.Field("threshold", &AnimatorCondition::threshold);
}
GH_REFLECT(AnimatorTransitionDef)
{
    t.Field("from", &AnimatorTransitionDef::from);
    t.Field("to", &AnimatorTransitionDef::to);
    t.Field("duration", &AnimatorTransitionDef::duration);
    t.Field("offset", &AnimatorTransitionDef::offset);
    t.Field("hasExitTime", &AnimatorTransitionDef::hasExitTime);
    t.Field("exitTime", &AnimatorTransitionDef::exitTime);
    t.Field("canTransitionToSelf", &AnimatorTransitionDef::canTransitionToSelf);
    t.Field("conditions", &AnimatorTransitionDef::conditions);
}
GH_REFLECT(BlendChild)
{
    t.Field("clip", &BlendChild::clip);
    t.Field("threshold", &BlendChild::threshold);
}
GH_REFLECT(AnimatorStateDef)
{
    t.Field("name", &AnimatorStateDef::name);
    t.Field("clip", &AnimatorStateDef::clip);
    t.Field("speed", &AnimatorStateDef::speed);
    t.Field("speedParameter", &AnimatorStateDef::speedParameter);
    t.Field("cycleOffsetParameter", &AnimatorStateDef::cycleOffsetParameter);
    t.Field("blendParameter", &AnimatorStateDef::blendParameter);
    t.Field("blend", &AnimatorStateDef::blend);
}
GH_REFLECT(AnimatorController)
{
    t.Field("defaultState", &AnimatorController::defaultState);
    t.Field("parameters", &AnimatorController::parameters);
    t.Field("clips", &AnimatorController::clips);
    t.Field("states", &AnimatorController::states);
    t.Field("transitions", &AnimatorController::transitions);
}

namespace {
// Number of values a key of this kind must carry. CompileClip enforces it, with one exception of
// its own: a colour may also have three.
int Width(CompiledCurve::Kind k)
{
    switch (k) {
    case CompiledCurve::Kind::Position:
    case CompiledCurve::Kind::Rotation:
    case CompiledCurve::Kind::Scale: return 3;
    case CompiledCurve::Kind::Color: return 4;
    case CompiledCurve::Kind::Active:
    case CompiledCurve::Kind::Field: return 1;
    }
    return 1;
}
} // namespace

// Replaces both hooks together. Passing an empty function brings back the renderer fallback for
// that direction, because the readers test each function before calling it.
void SetAnimationColorHooks(World& world, AnimationColorGetter getter, AnimationColorSetter setter)
{
    AnimationColorHooks& hooks = world.Sub<AnimationColorHooks>();
    hooks.getter = std::move(getter);
    hooks.setter = std::move(setter);
}
namespace {
// Without a hook: "color" is the renderer's tint, "material.color" and "material.emission" its own
// material's colours.
Color* RendererColor(GameObject& target, std::string_view property)
{
    Renderer* r = target.GetComponent<Renderer>();
    if (!r) return nullptr;
    if (property == "color") return &r->color;
    if (property == "material.color") return &r->material().color;
    if (property == "material.emission") return &r->material().emission;
    // CompileClip accepts any name that starts with "material.", so an unsupported one such as
    // "material.foo" compiles and is refused only here, by the null result.
    return nullptr;
}
} // namespace

// A getter hook has the final say: if it returns false, the renderer is not tried. Without a hook,
// `out` is left untouched when the object has no such colour.
bool GetAnimatedColor(GameObject& target, std::string_view property, Color& out)
{
    if (auto* hooks = target.world().GetSubsystem<AnimationColorHooks>(); hooks && hooks->getter) return hooks->getter(target, property, out);
    Color* c = RendererColor(target, property);
    if (c) out = *c;
    return c != nullptr;
}
bool SetAnimatedColor(GameObject& target, std::string_view property, const Color& value)
{
    // The setter is tested independently of the getter, so a world with only a getter hook still
    // writes to the renderer.
    if (auto* hooks = target.world().GetSubsystem<AnimationColorHooks>(); hooks && hooks->setter) return hooks->setter(target, property, value);
    Color* c = RendererColor(target, property);
    if (c) *c = value;
    return c != nullptr;
}

// Times before the first key or after the last hold the end value, so looping must be done by the
// caller. A curve with no keys gives zero.
Vector4 CompiledCurve::Sample(float t) const
{
    if (times.empty()) return Vector4(0.0f);
    if (t <= times.front() || times.size() == 1) return values.front();
    if (t >= times.back()) return values.back();
    // Finds the first key later than t. The early returns above guarantee that i lies between 1
    // and size - 1. With times 0, 1, 2 and t = 1, i is 2 and u is 0, which gives values[1]
    // exactly.
    size_t i = size_t(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    float t0 = times[i - 1], t1 = times[i];
    float u = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0f;
    if (interpolation == KeyInterpolation::Constant) return values[i - 1];
    // Smoothstep: the speed is zero at both keys, so motion eases in and out of every key. For
    // example, u = 0.25 becomes 0.0625 * 2.5 = 0.15625.
    if (interpolation == KeyInterpolation::Smooth) u = u * u * (3 - 2 * u);
    if (kind == Kind::Rotation) {
        // The quaternion constructor takes w first, while the stored vector keeps w last.
        Quaternion a(values[i - 1].w, values[i - 1].x, values[i - 1].y, values[i - 1].z);
        Quaternion b(values[i].w, values[i].x, values[i].y, values[i].z);
        // q and -q are the same rotation, so negating b keeps the target pose and blends along the
        // shorter arc.
        if (glm::dot(a, b) < 0) b = -b;
        Quaternion q = glm::slerp(a, b, u);
        return Vector4(q.x, q.y, q.z, q.w);
    }
    return values[i - 1] + (values[i] - values[i - 1]) * u;
}

// Stops at the first problem and returns false with `error` set. By then `c` may hold the curves
// compiled so far, so it must not be used after a failure. On success `error` is not touched.
bool CompileClip(const AnimationClipDef& def, CompiledClip& c, std::string& error)
{
    auto fail = [&](std::string e) {
        error = std::move(e);
        return false;
    };
    c = CompiledClip{};
    c.name = def.name;
    c.loop = def.loop;
    c.events = def.events;
    float last = 0;
    for (const AnimationCurveDef& cd : def.curves) {
        CompiledCurve cc;
        cc.path = cd.path;
        cc.property = cd.property;
        cc.interpolation = cd.interpolation;
        const std::string& p = cd.property;
        // The order of these tests matters: "material.color" also contains a dot and would become
        // a Field curve if the general dot test came first.
        if (p == "localPosition") cc.kind = CompiledCurve::Kind::Position;
        else if (p == "localEulerAngles" || p == "localRotation") cc.kind = CompiledCurve::Kind::Rotation;
        else if (p == "localScale") cc.kind = CompiledCurve::Kind::Scale;
        else if (p == "active") cc.kind = CompiledCurve::Kind::Active;
        else if (p == "color" || p.rfind("material.", 0) == 0) cc.kind = CompiledCurve::Kind::Color;
        else if (p.find('.') != std::string::npos) cc.kind = CompiledCurve::Kind::Field;
        else return fail("clip \"" + def.name + "\", curve \"" + cd.path + "\": unknown property \"" + p + "\"");
        int w = Width(cc.kind);
        std::vector<AnimationKey> keys = cd.keys;
        // Sample's binary search needs ascending times. The stable sort keeps keys with equal
        // times in authored order, so two keys at one time between others make a jump from the
        // first value to the second.
        std::stable_sort(keys.begin(), keys.end(), [](const AnimationKey& a, const AnimationKey& b) { return a.t < b.t; });
        if (keys.empty()) return fail("clip \"" + def.name + "\", curve \"" + cd.path + "\" " + p + ": no keys");
        for (const AnimationKey& k : keys) {
            bool colorRgb = cc.kind == CompiledCurve::Kind::Color && k.v.size() == 3;
            if (int(k.v.size()) != w && !colorRgb)
                return fail("clip \"" + def.name + "\", curve \"" + cd.path + "\" " + p + ": a key at " + std::to_string(k.t) + " has " +
                            std::to_string(k.v.size()) + " values, expected " + std::to_string(w));
            // The 1 in the last place gives a three-value colour full alpha. Keys with fewer
            // values leave the rest of these defaults in place.
            Vector4 v(0.0f, 0.0f, 0.0f, 1.0f);
            for (size_t i = 0; i < k.v.size(); ++i) v[int(i)] = k.v[i];
            // "localRotation" keys are read as three Euler angles too, just like
            // "localEulerAngles". Converting here lets Sample blend rotations rather than separate
            // angles.
            if (cc.kind == CompiledCurve::Kind::Rotation) {
                Quaternion q = Euler(Vector3(v));
                v = Vector4(q.x, q.y, q.z, q.w);
            }
            cc.times.push_back(k.t);
            cc.values.push_back(v);
            last = std::max(last, k.t);
        }
        c.curves.push_back(std::move(cc));
    }
    // An authored length wins even if keys lie beyond it. Otherwise the latest key of all curves
    // decides: curves ending at 0.8 and 1.2 give 1.2.
    c.length = def.length > 0 ? def.length : last;
    return true;
}

// The outcome is kept, so later calls repeat the same result and edits made to the definitions
// after the first call are not compiled.
bool AnimatorController::Prepare(std::string& error)
{
    if (prepared_) {
        error = error_;
        return error_.empty();
    }
    // Set before the work starts, so a failed run also counts as done and is not tried again.
    prepared_ = true;
    auto fail = [&](std::string e) {
        // A non-empty error_ is what marks the controller as failed on later calls. The ": " added
        // here ensures it is never empty.
        error_ = assetName + ": " + e;
        error = error_;
        return false;
    };
    compiled_.clear();
    // Clips must be compiled before the states are checked, because FindClip searches the compiled
    // list.
    for (const AnimationClipDef& def : clips) {
        CompiledClip c;
        std::string e;
        if (!CompileClip(def, c, e)) return fail(e);
        compiled_.push_back(std::move(c));
    }
    for (const AnimatorStateDef& s : states) {
        // A state with blend children does not have its own clip name checked, and a state with
        // neither clip nor blend is accepted.
        if (s.blend.empty() && !s.clip.empty() && !FindClip(s.clip)) return fail("state \"" + s.name + "\": no clip \"" + s.clip + "\"");
        for (const BlendChild& b : s.blend)
            if (!FindClip(b.clip)) return fail("state \"" + s.name + "\": no clip \"" + b.clip + "\"");
        for (const std::string* p : {&s.speedParameter, &s.cycleOffsetParameter, &s.blendParameter})
            if (!p->empty() && !FindParameter(*p)) return fail("state \"" + s.name + "\": no parameter \"" + *p + "\"");
    }
    if (!defaultState.empty() && !FindState(defaultState)) return fail("no default state \"" + defaultState + "\"");
    for (const AnimatorTransitionDef& t : transitions) {
        std::string where = "transition " + t.from + " -> " + t.to;
        // "Any" is accepted only as a source; the target must be a real state.
        if (t.from != "Any" && !FindState(t.from)) return fail(where + ": no state \"" + t.from + "\"");
        if (!FindState(t.to)) return fail(where + ": no state \"" + t.to + "\"");
        // Checks only that the parameter exists, not that its type suits the condition's mode.
        for (const AnimatorCondition& c : t.conditions)
            if (!FindParameter(c.parameter)) return fail(where + ": no parameter \"" + c.parameter + "\"");
    }
    return true;
}

// Finds nothing until Prepare has run. The pointer refers into compiled_, which only Prepare
// fills, and PoseBinding uses such addresses as map keys, so the list must not be rebuilt while
// bindings exist.
const CompiledClip* AnimatorController::FindClip(std::string_view name) const
{
    for (auto& c : compiled_)
        if (c.name == name) return &c;
    return nullptr;
}

// With duplicate names the first state wins. The pointer goes stale if the public `states` vector
// is resized.
const AnimatorStateDef* AnimatorController::FindState(std::string_view name) const
{
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimatorParameterDef* AnimatorController::FindParameter(std::string_view name) const
{
    for (auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

} // namespace gh
