/*
 * Plays compiled clips on object trees, either through a controller's state machine or as a plain
 * list of clips. Both players share one binding layer, which gives each animated path and property
 * a slot, samples curves into a pose indexed by slot, and then writes that pose to the objects. A
 * controller is prepared on first use; after that each frame picks at most one transition,
 * advances the state time, samples, applies and lastly fires clip events. A fade blends from a
 * snapshot of the live values, not from the old state still running. The slots and parameters
 * belong to one player, while a world-level list drives the updates of the enabled animators.
 */
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include <algorithm>
#include <cmath>

namespace gh {

// The strings are the names that content and by-name calls use, so they must stay the same even if
// the C++ members are renamed. SetTrigger and Play go to separate wired forms of those methods.
GH_REFLECT(Animator)
{
    t.Field("controller", &Animator::controller);
    t.Field("speed", &Animator::speed);
    t.Method("SetTrigger", &Animator::SetTriggerWired);
    t.Method("Play", &Animator::PlayWired);
}

GH_REFLECT(Animation)
{
    t.Field("clips", &Animation::clips);
    t.Field("clip", &Animation::clip);
    t.Field("playAutomatically", &Animation::playAutomatically);
    t.Field("speed", &Animation::speed);
    t.Method("Play", &Animation::PlayWired);
    t.Method("Stop", &Animation::Stop);
    t.Method("Rewind", &Animation::Rewind);
}

namespace {

using Kind = CompiledCurve::Kind;

// Returns the first match in component order, or null. Components waiting to be destroyed are
// passed over, so neither a curve nor an event lands on one that is about to go.
Component* FindComponentOfType(GameObject& go, std::string_view typeName)
{
    for (auto& c : go.components()) {
        if (c->destroyPending()) continue;
        const TypeInfo* ti = TypeRegistry::Of(*c);
        if (ti && ti->IsA(typeName)) return c.get();
    }
    return nullptr;
}

// Rotations travel as (x, y, z, w) in the vector, but the quaternion constructor takes w first.
// Both q and -q mean the same rotation, so the sign is flipped where needed to turn the shorter
// way. Other kinds blend linearly.
Vector4 Mix(Kind kind, const Vector4& a, const Vector4& b, float w)
{
    if (kind == Kind::Rotation) {
        Quaternion qa(a.w, a.x, a.y, a.z), qb(b.w, b.x, b.y, b.z);
        if (glm::dot(qa, qb) < 0) qb = -qb;
        Quaternion q = glm::slerp(qa, qb, w);
        return Vector4(q.x, q.y, q.z, q.w);
    }
    return a + (b - a) * w;
}

// Maps a running time into the clip. With a length of 2, a looping clip takes 5 to 1 and -0.5 to
// 1.5, while a clip that does not loop holds its first or last moment. An empty clip gives 0,
// which also avoids dividing by zero.
float ClipTime(const CompiledClip& c, float t)
{
    if (c.length <= 0) return 0;
    if (c.loop) {
        float m = std::fmod(t, c.length);
        return m < 0 ? m + c.length : m;
    }
    return std::clamp(t, 0.0f, c.length);
}

} // namespace

// ---- binding ------------------------------------------------------------------------------------

bool PoseBinding::Resolve(GameObject& root, const CompiledCurve& c, Slot& s)
{
    // The key is filled in before anything can fail, so SlotFor can store a failed slot and
    // recognise it the next time.
    s.path = c.path;
    s.property = c.property;
    s.kind = c.kind;
    // An empty path means the root object itself.
    Transform* t = c.path.empty() ? &root.transform() : root.transform().Find(c.path);
    if (!t) return s.valid = false;
    s.target = &t->gameObject();
    s.valid = true;
    if (c.kind == Kind::Field) {
        // A field curve names its target as type, dot, field. The split is at the last dot, so a
        // type name may itself contain dots.
        size_t dot = c.property.rfind('.');
        Component* comp = FindComponentOfType(t->gameObject(), std::string_view(c.property).substr(0, dot));
        const TypeInfo* ti = comp ? TypeRegistry::Of(*comp) : nullptr;
        s.field = ti ? ti->FindField(std::string_view(c.property).substr(dot + 1)) : nullptr;
        s.component = comp;
        s.valid = s.field != nullptr;
    }
    return s.valid;
}

// Checks each curve against a throwaway slot, so it reports problems without changing any player's
// binding. An empty result means that all curves found their target.
std::vector<std::string> PoseBinding::Unbound(GameObject& root, const std::vector<CompiledClip>& clips)
{
    std::vector<std::string> out;
    for (const CompiledClip& clip : clips)
        for (const CompiledCurve& c : clip.curves) {
            Slot s;
            if (!Resolve(root, c, s))
                out.push_back("clip \"" + clip.name + "\": nothing at \"" + c.path + "\" to animate " + c.property);
        }
    return out;
}

// Clips that animate the same path and property share one slot, which is what lets them blend with
// each other. A target that cannot be found is stored as an invalid slot too, so the warning is
// logged once and later calls just get -1.
int PoseBinding::SlotFor(GameObject& root, const CompiledCurve& c)
{
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].path == c.path && slots_[i].property == c.property) return slots_[i].valid ? int(i) : -1;
    Slot s;
    if (!Resolve(root, c, s))
        Log::Warning("animation of \"" + root.name + "\": nothing at \"" + c.path + "\" to animate " + c.property);
    // The rest value is whatever the object shows when the slot is first bound. Blends and fades
    // fall back to it where a clip has no curve for the slot.
    if (s.valid) s.rest = Read(s);
    slots_.push_back(std::move(s));
    return slots_.back().valid ? int(slots_.size() - 1) : -1;
}

// The returned list runs parallel to clip.curves, with -1 for a curve that has no target. The
// cache is keyed by the clip's address, so a clip must not move or be replaced while its entry is
// kept.
const std::vector<int>& PoseBinding::SlotsOf(GameObject& root, const CompiledClip& clip)
{
    auto it = clipSlots_.find(&clip);
    if (it != clipSlots_.end()) return it->second;
    std::vector<int> ids;
    for (const CompiledCurve& c : clip.curves) ids.push_back(SlotFor(root, c));
    return clipSlots_[&clip] = std::move(ids);
}

// Packs the live value into a vector according to its kind; single values use x alone. If the
// object or component is gone, the rest value stands in.
Vector4 PoseBinding::Read(const Slot& s) const
{
    GameObject* g = s.target.get();
    if (!g) return s.rest;
    Transform& t = g->transform();
    switch (s.kind) {
    case Kind::Position: return Vector4(t.localPosition(), 0);
    case Kind::Rotation: { Quaternion q = t.localRotation(); return Vector4(q.x, q.y, q.z, q.w); }
    case Kind::Scale: return Vector4(t.localScale(), 0);
    case Kind::Active: return Vector4(g->activeSelf() ? 1.0f : 0.0f, 0, 0, 0);
    case Kind::Color: {
        Color c(1.0f);
        GetAnimatedColor(*g, s.property, c);
        return c;
    }
    case Kind::Field: {
        Component* comp = s.component.get();
        if (!comp || !s.field) return s.rest;
        SaveContext ctx;
        // Fields are read through their reflected JSON form, so one path serves all numeric types.
        // A value that is not a JSON number counts as 0.
        Json j = s.field->Write(static_cast<Object*>(comp), ctx);
        return Vector4(j.is_number() ? j.get<float>() : 0.0f, 0, 0, 0);
    }
    }
    return s.rest;
}

void PoseBinding::Write(const Slot& s, const Vector4& v) const
{
    GameObject* g = s.target.get();
    if (!g) return;
    Transform& t = g->transform();
    switch (s.kind) {
    case Kind::Position: t.SetLocalPosition(Vector3(v)); break;
    case Kind::Rotation: t.SetLocalRotation(Quaternion(v.w, v.x, v.y, v.z)); break;
    case Kind::Scale: t.SetLocalScale(Vector3(v)); break;
    case Kind::Active:
        // A blended flag switches at one half: 0.6 is active and 0.5 is not. Comparing first
        // avoids calling SetActive every frame for a state that has not changed.
        if (g->activeSelf() != (v.x > 0.5f)) g->SetActive(v.x > 0.5f);
        break;
    case Kind::Color: SetAnimatedColor(*g, s.property, v); break;
    case Kind::Field:
        if (Component* comp = s.component.get(); comp && s.field) {
            LoadContext ctx(&g->world(), "animation");
            s.field->Read(static_cast<Object*>(comp), Json(v.x), ctx);
        }
        break;
    }
}

// Adds one clip to the pose without clearing it, so the caller resets the set flags first and may
// then layer several clips.
void PoseBinding::Sample(GameObject& root, const CompiledClip& clip, float time, Pose& into, float weight)
{
    // Looking up the slots may create new ones, so it has to come before the pose is sized to
    // match.
    const std::vector<int>& ids = SlotsOf(root, clip);
    into.values.resize(slots_.size(), Vector4(0.0f));
    into.set.resize(slots_.size(), 0);
    float t = ClipTime(clip, time);
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        int slot = ids[i];
        if (slot < 0) continue;
        Vector4 v = clip.curves[i].Sample(t);
        size_t k = size_t(slot);
        // Full weight replaces the value. A partial weight blends from what an earlier clip left
        // in this pose, or from rest if there was none: 2 already there and 6 sampled at weight
        // 0.25 give 3.
        if (weight >= 1) into.values[k] = v;
        else into.values[k] = Mix(slots_[k].kind, into.set[k] ? into.values[k] : slots_[k].rest, v, weight);
        into.set[k] = 1;
    }
}

// Without a fade only the slots set by this pose are written, and other properties keep their last
// value. During a fade all valid slots are written, and those the new state does not animate move
// back to rest.
void PoseBinding::Apply(const Pose& pose, const Pose* from, float weight)
{
    for (size_t k = 0; k < slots_.size(); ++k) {
        const Slot& s = slots_[k];
        if (!s.valid) continue;
        bool set = k < pose.set.size() && pose.set[k];
        if (from) {
            Vector4 target = set ? pose.values[k] : s.rest;
            // Slots bound after the snapshot was taken have no start value in it, so they start
            // from rest.
            Vector4 start = k < from->values.size() ? from->values[k] : s.rest;
            Write(s, Mix(s.kind, start, target, weight));
        } else if (set) {
            Write(s, pose.values[k]);
        }
    }
}

// Captures the live values of all slots, including changes made by other code. Invalid slots are
// filled from rest to keep the indices aligned.
void PoseBinding::Snapshot(Pose& out) const
{
    out.values.resize(slots_.size());
    out.set.assign(slots_.size(), 1);
    for (size_t k = 0; k < slots_.size(); ++k) out.values[k] = slots_[k].valid ? Read(slots_[k]) : slots_[k].rest;
}

// ---- animator -----------------------------------------------------------------------------------

void Animator::OnEnable() { world().Sub<Animators>().Add(*this); }
void Animator::OnDisable()
{
    // The list may not exist in this world, in which case there is nothing to leave.
    if (auto* a = world().GetSubsystem<Animators>()) a->Remove(*this);
}

std::vector<std::string> Animator::UnboundCurves()
{
    AnimatorController* c = controller.get();
    if (!c) return {"no controller"};
    std::string error;
    if (!c->Prepare(error)) return {error};
    return PoseBinding::Unbound(gameObject(), c->compiledClips());
}

// Prepares the controller on first use and again when a different one is assigned. A failure is
// remembered with the pointer, so the error is logged once and calls return false until the
// controller changes.
bool Animator::Ready()
{
    AnimatorController* c = controller.get();
    if (!c) return false;
    if (prepared_ == c) return !broken_;
    prepared_ = c;
    // Cached slot lists are keyed by clips of the previous controller and must not outlive it.
    binding_.Clear();
    std::string error;
    broken_ = !c->Prepare(error);
    if (broken_) {
        Log::Error("Animator on \"" + gameObject().name + "\": " + error);
        return false;
    }
    // Values set before the controller was read keep their place.
    std::vector<Param> before = std::move(params_);
    params_.clear();
    for (const AnimatorParameterDef& d : c->parameters) {
        // Name and type come from the controller's definition and only the values are carried over
        // by name. Stored parameters that this controller does not define are dropped.
        Param p{d.name, d.type, d.defaultFloat, d.defaultInt, d.defaultBool};
        for (const Param& b : before)
            if (b.name == d.name) p.f = b.f, p.i = b.i, p.b = b.b;
        params_.push_back(std::move(p));
    }
    // An unknown default state falls back to the first one in the list. With no states at all the
    // animator still counts as ready, but Evaluate finds no current state and does nothing.
    const AnimatorStateDef* first = c->FindState(c->defaultState);
    if (!first && !c->states.empty()) first = &c->states.front();
    if (first) Enter(*first, 0, 0);
    return true;
}

// Lookup for the setters, which may prepare the controller first. The pointer leads into params_,
// so it must be used before that list changes.
Animator::Param* Animator::FindParam(std::string_view name, AnimatorParameterType type, bool forWrite)
{
    bool ready = Ready();
    for (Param& p : params_)
        if (p.name == name) {
            // Bool and Trigger are interchangeable here because both keep their value in the same
            // flag.
            bool compatible = p.type == type || (p.type == AnimatorParameterType::Trigger && type == AnimatorParameterType::Bool) ||
                              (p.type == AnimatorParameterType::Bool && type == AnimatorParameterType::Trigger);
            if (compatible) return &p;
            // Setters are often called every frame, so the set of names already warned about keeps
            // the log to one line for each name.
            if (warned_.insert(std::string(name)).second)
                Log::Warning("Animator on \"" + gameObject().name + "\": parameter \"" + std::string(name) + "\" is a " +
                             EnumToString(p.type) + ", not a " + EnumToString(type));
            return nullptr;
        }
    if (ready || (controller && broken_)) {
        if (warned_.insert(std::string(name)).second)
            Log::Warning("Animator on \"" + gameObject().name + "\": parameter \"" + std::string(name) + "\" does not exist");
        return nullptr;
    }
    if (!forWrite) return nullptr;
    // No controller yet: keep the value for when one comes.
    params_.push_back({std::string(name), type});
    return &params_.back();
}

// Unlike the setters' lookup, this one does not prepare the controller. Before that has happened,
// it sees only values that were stored early.
const Animator::Param* Animator::FindParam(std::string_view name) const
{
    for (const Param& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::SetBool(std::string_view n, bool v)
{
    if (Param* p = FindParam(n, AnimatorParameterType::Bool, true)) p->b = v;
}
void Animator::SetFloat(std::string_view n, float v)
{
    if (Param* p = FindParam(n, AnimatorParameterType::Float, true)) p->f = v;
}
void Animator::SetInteger(std::string_view n, int v)
{
    if (Param* p = FindParam(n, AnimatorParameterType::Int, true)) p->i = v;
}
void Animator::SetTrigger(std::string_view n)
{
    // The flag stays up until a transition that names it fires or ResetTrigger clears it, so a
    // trigger set early can wait for its state.
    if (Param* p = FindParam(n, AnimatorParameterType::Trigger, true)) p->b = true;
}
void Animator::ResetTrigger(std::string_view n)
{
    if (Param* p = FindParam(n, AnimatorParameterType::Trigger, true)) p->b = false;
}
bool Animator::GetBool(std::string_view n) const
{
    const Param* p = FindParam(n);
    return p && p->b;
}
float Animator::GetFloat(std::string_view n) const
{
    const Param* p = FindParam(n);
    // An Int parameter is converted, so blends and speeds can be driven by one. A missing
    // parameter reads as 0.
    return p ? (p->type == AnimatorParameterType::Int ? float(p->i) : p->f) : 0.0f;
}
int Animator::GetInteger(std::string_view n) const
{
    const Param* p = FindParam(n);
    return p ? p->i : 0;
}
bool Animator::HasParameter(std::string_view n) const { return FindParam(n) != nullptr; }

// All conditions must hold, and an empty list passes. A condition on an unknown parameter fails in
// every mode, even IfNot.
bool Animator::ConditionsHold(const AnimatorTransitionDef& t) const
{
    for (const AnimatorCondition& c : t.conditions) {
        const Param* p = FindParam(c.parameter);
        if (!p) return false;
        float value = p->type == AnimatorParameterType::Int ? float(p->i) : p->f;
        bool ok = false;
        switch (c.mode) {
        case AnimatorConditionMode::If: ok = p->b; break;
        case AnimatorConditionMode::IfNot: ok = !p->b; break;
        case AnimatorConditionMode::Greater: ok = value > c.threshold; break;
        case AnimatorConditionMode::Less: ok = value < c.threshold; break;
        // Equality allows a difference just under 0.0001, to absorb float rounding.
        case AnimatorConditionMode::Equals: ok = std::fabs(value - c.threshold) < 1e-4f; break;
        case AnimatorConditionMode::NotEqual: ok = std::fabs(value - c.threshold) >= 1e-4f; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Called for the transition that fires, never for those merely tested, so an unused trigger
// survives. Bool parameters named in the conditions keep their value.
void Animator::ConsumeTriggers(const AnimatorTransitionDef& t)
{
    for (const AnimatorCondition& c : t.conditions)
        for (Param& p : params_)
            if (p.name == c.parameter && p.type == AnimatorParameterType::Trigger) p.b = false;
}

// A blend state takes the length of its first child, which is the unit for its normalized time and
// exit times. An unknown clip counts as length 0.
float Animator::StateLength(const AnimatorStateDef& s) const
{
    if (!prepared_) return 0;
    const CompiledClip* c = prepared_->FindClip(s.blend.empty() ? s.clip : s.blend.front().clip);
    return c ? c->length : 0.0f;
}

// The parameter multiplies the state's own speed: 2 with a parameter of 0.5 plays at 1. A
// parameter that does not exist reads as 0 and holds the state still.
float Animator::StateSpeed(const AnimatorStateDef& s) const
{
    return s.speed * (s.speedParameter.empty() ? 1.0f : GetFloat(s.speedParameter));
}

void Animator::Enter(const AnimatorStateDef& s, float normalizedTime, float fadeSeconds)
{
    // Has to be read before the binding below adds slots; with nothing bound earlier there is no
    // pose to fade from and the state starts at once.
    bool hadPose = !binding_.slots().empty();
    // The target's curves are bound first so the snapshot covers them.
    if (prepared_) {
        if (const CompiledClip* c = prepared_->FindClip(s.clip)) binding_.SlotsOf(gameObject(), *c);
        for (const BlendChild& b : s.blend)
            if (const CompiledClip* c = prepared_->FindClip(b.clip)) binding_.SlotsOf(gameObject(), *c);
    }
    if (fadeSeconds > 0 && hadPose) {
        // Since the live values are captured, a fade that interrupts another one carries on from
        // the half-blended pose without a jump.
        binding_.Snapshot(from_);
        fading_ = true;
        fadeTime_ = 0;
        fadeDuration_ = fadeSeconds;
    } else {
        fading_ = false;
    }
    state_ = s.name;
    float offset = s.cycleOffsetParameter.empty() ? 0.0f : GetFloat(s.cycleOffsetParameter);
    // Converts a share of the state to seconds: a start of 0.25 plus an offset of 0.5 in a 2
    // second state begins at 1.5.
    stateTime_ = (normalizedTime + offset) * StateLength(s);
}

void Animator::Play(std::string_view name, float normalizedTime)
{
    if (!Ready()) return;
    const AnimatorStateDef* s = prepared_->FindState(name);
    if (!s) {
        Log::Warning("Animator on \"" + gameObject().name + "\": no state \"" + std::string(name) + "\"");
        return;
    }
    // A fade of 0 makes the change a cut. Naming the current state restarts it, and the new pose
    // is written by the next Evaluate.
    Enter(*s, normalizedTime, 0);
}

void Animator::CrossFade(std::string_view name, float duration, float normalizedTime)
{
    if (!Ready()) return;
    const AnimatorStateDef* s = prepared_->FindState(name);
    if (!s) {
        Log::Warning("Animator on \"" + gameObject().name + "\": no state \"" + std::string(name) + "\"");
        return;
    }
    // The duration is in seconds, and zero or less behaves like Play.
    Enter(*s, normalizedTime, duration);
}

// Counts passes and does not wrap, so 2.5 in a looping state is the middle of the third pass.
float Animator::normalizedTime() const
{
    if (!prepared_) return 0;
    const AnimatorStateDef* s = prepared_->FindState(state_);
    float len = s ? StateLength(*s) : 0.0f;
    return len > 0 ? stateTime_ / len : 0.0f;
}

// Leaves its result in the pose and writes nothing to the objects. A clip that cannot be found
// adds nothing.
void Animator::SampleState(const AnimatorStateDef& s, float time, PoseBinding::Pose& into)
{
    if (s.blend.empty()) {
        if (const CompiledClip* c = prepared_->FindClip(s.clip)) binding_.Sample(gameObject(), *c, time, into);
        return;
    }
    // 1D blend: the two children around the parameter, at the same phase.
    float x = GetFloat(s.blendParameter);
    // Children of different lengths are kept in step by phase. If the first lasts 1 s and the
    // second 0.6 s, a time of 0.25 samples them at 0.25 and 0.15, so the feet of a walk and a run
    // stay together.
    float len = StateLength(s);
    float phase = len > 0 ? time / len : 0.0f;
    size_t hi = 0;
    while (hi < s.blend.size() && s.blend[hi].threshold < x) ++hi;
    // Thresholds must be in ascending order. For 0, 0.5 and 1 with x = 0.7, hi is 2 and lo is 1,
    // and the weight below is 0.2 / 0.5 = 0.4. Outside the range both indices meet at the end
    // child, which then plays alone.
    size_t lo = hi == 0 ? 0 : hi - 1;
    if (hi >= s.blend.size()) hi = lo = s.blend.size() - 1;
    const CompiledClip* a = prepared_->FindClip(s.blend[lo].clip);
    const CompiledClip* b = prepared_->FindClip(s.blend[hi].clip);
    float span = s.blend[hi].threshold - s.blend[lo].threshold;
    float w = lo == hi || span <= 0 ? 0.0f : std::clamp((x - s.blend[lo].threshold) / span, 0.0f, 1.0f);
    if (a) binding_.Sample(gameObject(), *a, phase * a->length, into);
    // The second child is laid over the first, so the order of the two samples matters.
    if (b && w > 0) binding_.Sample(gameObject(), *b, phase * b->length, into, w);
}

// Calls the events passed in this step, excluding its start and including its end, so an event on
// a frame boundary is not called twice. Blend states have no events, and neither does a step that
// stands still or runs backwards.
void Animator::FireEvents(const AnimatorStateDef& s, float from, float to)
{
    const CompiledClip* c = s.blend.empty() ? prepared_->FindClip(s.clip) : nullptr;
    if (!c || c->events.empty() || to <= from) return;
    std::vector<const AnimationEventDef*> due;
    if (c->loop && c->length > 0) {
        // Each pass touched by the step is checked. In a 1 s loop with an event at 0.1, a step
        // from 0.9 to 1.15 covers passes 0 and 1 and finds the event at 1.1.
        for (int k = int(std::floor(from / c->length)); k <= int(std::floor(to / c->length)); ++k)
            for (auto& e : c->events) {
                float at = float(k) * c->length + e.time;
                if (at > from && at <= to) due.push_back(&e);
            }
    } else {
        for (auto& e : c->events)
            if (e.time > from && e.time <= to) due.push_back(&e);
    }
    // A called operation may destroy this animator, so the reference is tested before each further
    // event.
    Ref<Animator> self(this);
    for (const AnimationEventDef* e : due) {
        if (!self) return;
        // An event names its receiver as type, dot, operation, split at the first dot. The
        // receiver is looked for on the animator's own object, not on its children.
        size_t dot = e->call.find('.');
        Component* comp = dot == std::string::npos ? nullptr : FindComponentOfType(gameObject(), std::string_view(e->call).substr(0, dot));
        const TypeInfo* ti = comp ? TypeRegistry::Of(*comp) : nullptr;
        const auto* fn = ti ? ti->FindMethod(std::string_view(e->call).substr(dot + 1)) : nullptr;
        if (!fn) {
            // A clip shared by objects that lack the receiver (a character shown in a menu) is normal;
            // a receiver without the operation is a content mistake.
            if (warned_.insert(e->call).second) {
                std::string text = "animation event \"" + e->call + "\" on \"" + gameObject().name + "\": ";
                if (comp) Log::Warning(text + "no operation of that name");
                else Log::Debug(text + "no component to receive it");
            }
            continue;
        }
        (*fn)(*comp, Json());
    }
}

// One frame of the state machine. A transition is taken before time advances, so the new state
// already moves and shows in the same frame.
void Animator::Evaluate(float dt)
{
    if (!Ready()) return;
    const AnimatorStateDef* cur = prepared_->FindState(state_);
    if (!cur) return;
    // One transition a frame: those from any state first, then the current state's.
    const AnimatorTransitionDef* fire = nullptr;
    for (int pass = 0; pass < 2 && !fire; ++pass)
        for (const AnimatorTransitionDef& t : prepared_->transitions) {
            // Within a pass the list order decides, and the first transition that qualifies wins.
            bool fromHere = pass == 0 ? t.from == "Any" : t.from == state_;
            if (!fromHere) continue;
            // Without this, a transition from any state would restart its own target for as long
            // as its conditions held.
            if (t.to == state_ && !t.canTransitionToSelf) continue;
            if (!t.hasExitTime && t.conditions.empty()) continue;
            if (t.hasExitTime) {
                float len = StateLength(*cur);
                // The time is not wrapped, so in a looping state an exit time of 0.9 stays reached
                // after the first pass. A state without length counts as finished.
                if ((len > 0 ? stateTime_ / len : 1.0f) < t.exitTime) continue;
            }
            if (!ConditionsHold(t)) continue;
            fire = &t;
            break;
        }
    if (fire) {
        // Triggers are spent even if the target state cannot be found; the current state then
        // simply goes on.
        ConsumeTriggers(*fire);
        if (const AnimatorStateDef* to = prepared_->FindState(fire->to)) Enter(*to, fire->offset, fire->duration);
        cur = prepared_->FindState(state_);
    }
    float prev = stateTime_;
    stateTime_ += dt * StateSpeed(*cur);
    float weight = 1;
    if (fading_) {
        fadeTime_ += dt;
        weight = fadeDuration_ > 0 ? std::min(1.0f, fadeTime_ / fadeDuration_) : 1.0f;
    }
    // Only the flags are cleared. Old values may stay in the pose because unset slots are never
    // read from it.
    std::fill(pose_.set.begin(), pose_.set.end(), 0);
    SampleState(*cur, stateTime_, pose_);
    binding_.Apply(pose_, fading_ ? &from_ : nullptr, weight);
    // The fade ends after the pose has been applied at full weight, so the slots that return to
    // rest have arrived there.
    if (fading_ && weight >= 1) fading_ = false;
    // Events come last because a handler may change the state or destroy the animator, and nothing
    // here uses either afterwards.
    FireEvents(*cur, prev, stateTime_);
}

void Animators::Add(Animator& a)
{
    // Adding the same animator twice has no effect, so it cannot be advanced twice in a frame.
    if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}
void Animators::Remove(Animator& a) { std::erase(animators_, &a); }

void Animators::Update(World& world)
{
    // Events can enable, disable or destroy animators during the loop, so it walks a copy. Each
    // pointer is looked up in the live list before it is used, and animators added meanwhile wait
    // for the next update.
    auto list = animators_;
    for (Animator* a : list)
        if (std::find(animators_.begin(), animators_.end(), a) != animators_.end() && a->isActiveAndEnabled())
            a->Evaluate(world.time.deltaTime * a->speed);
}

// ---- authored clips -----------------------------------------------------------------------------

void Animation::Compile()
{
    // A clip that fails to compile is logged and left out, so indices into compiled_ need not
    // match those of clips.
    compiled_.clear();
    compiledOk_ = true;
    for (const AnimationClipDef& d : clips) {
        CompiledClip c;
        std::string error;
        if (!CompileClip(d, c, error)) {
            Log::Error("Animation on \"" + gameObject().name + "\": " + error);
            compiledOk_ = false;
            continue;
        }
        compiled_.push_back(std::move(c));
    }
}

std::vector<std::string> Animation::UnboundCurves()
{
    // Compiles on demand, so the check also works on an object that has not been awakened.
    if (compiled_.empty() && !clips.empty()) Compile();
    return PoseBinding::Unbound(gameObject(), compiled_);
}

void Animation::Awake() { Compile(); }

void Animation::Start()
{
    // A clip that other code started before Start is left running and not replaced by the default.
    if (playAutomatically && playing_ < 0 && !paused_) Play();
}

bool Animation::Play(std::string_view name)
{
    // An empty name means the default clip, and if that is empty too the first compiled clip is
    // taken. Playing the current clip again restarts it from 0.
    std::string_view want = name.empty() ? std::string_view(clip) : name;
    for (size_t i = 0; i < compiled_.size(); ++i)
        if (want.empty() || compiled_[i].name == want) {
            playing_ = int(i);
            time_ = 0;
            paused_ = false;
            return true;
        }
    if (!want.empty()) Log::Warning("Animation on \"" + gameObject().name + "\": no clip \"" + std::string(want) + "\"");
    return false;
}

// The object keeps the pose of the last update; Rewind is the call that puts it back to a clip's
// first frame.
void Animation::Stop()
{
    playing_ = -1;
    time_ = 0;
}

// Writes the first frame at once, even when nothing is playing. It takes the playing clip, else
// the default one, else the first compiled; a clip that is playing goes on from 0.
void Animation::Rewind()
{
    time_ = 0;
    int which = playing_;
    if (which < 0)
        for (size_t i = 0; i < compiled_.size(); ++i)
            if (compiled_[i].name == clip) which = int(i);
    if (which < 0 && !compiled_.empty()) which = 0;
    if (which < 0) return;
    std::fill(pose_.set.begin(), pose_.set.end(), 0);
    binding_.Sample(gameObject(), compiled_[size_t(which)], 0, pose_);
    binding_.Apply(pose_, nullptr, 1);
}

bool Animation::IsPlaying(std::string_view name) const
{
    return isPlaying() && compiled_[size_t(playing_)].name == name;
}

void Animation::Update()
{
    if (playing_ < 0 || paused_) return;
    const CompiledClip& c = compiled_[size_t(playing_)];
    time_ += Component::time().deltaTime * speed;
    std::fill(pose_.set.begin(), pose_.set.end(), 0);
    binding_.Sample(gameObject(), c, time_, pose_);
    binding_.Apply(pose_, nullptr, 1);
    // The check follows the sampling, which clamps the time to the clip's length, so a clip that
    // does not loop leaves its exact end pose behind.
    if (!c.loop && time_ >= c.length) playing_ = -1;
}

} // namespace gh
