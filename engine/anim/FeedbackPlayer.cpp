/*
 * Turns a list of effect steps into a timetable and carries out each step once its time has come.
 * Begin computes due times into pending_, Update takes them out earliest first, and Run hands each
 * effect to the audio, template, haptic or tween code. Clips are looked up beforehand by
 * Initialization, so Begin calls that first if nobody has. The looping voices a player starts are
 * kept until StopFeedbacks ends them. Camera shakes go through CameraShakes, whose record of
 * running shakes is shared by the players of a world.
 */
#include "engine/anim/FeedbackPlayer.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Tweens.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

namespace gh {

GH_REFLECT(FeedbackStep)
{
    t.Field("kind", &FeedbackStep::kind);
    t.Field("delay", &FeedbackStep::delay);
    t.Field("active", &FeedbackStep::active);
    t.Field("target", &FeedbackStep::target);
    t.Field("clip", &FeedbackStep::clip);
    t.Field("volume", &FeedbackStep::volume);
    t.Field("pitchMin", &FeedbackStep::pitchMin);
    t.Field("pitchMax", &FeedbackStep::pitchMax);
    t.Field("spatialBlend", &FeedbackStep::spatialBlend);
    t.Field("loop", &FeedbackStep::loop);
    t.Field("particles", &FeedbackStep::particles);
    t.Field("burst", &FeedbackStep::burst);
    t.Field("lifetime", &FeedbackStep::lifetime);
    t.Field("haptic", &FeedbackStep::haptic);
    t.Field("amplitude", &FeedbackStep::amplitude);
    t.Field("duration", &FeedbackStep::duration);
    t.Field("vibrato", &FeedbackStep::vibrato);
    t.Field("punch", &FeedbackStep::punch);
    t.Field("elasticity", &FeedbackStep::elasticity);
    t.Field("color", &FeedbackStep::color);
    t.Field("property", &FeedbackStep::property);
}

GH_REFLECT(FeedbackPlayer)
{
    t.Field("feedbacks", &FeedbackPlayer::feedbacks);
    t.Field("unscaledTime", &FeedbackPlayer::unscaledTime);
    t.Field("playOnStart", &FeedbackPlayer::playOnStart);
    t.Field("onPlay", &FeedbackPlayer::onPlay);
    t.Field("onComplete", &FeedbackPlayer::onComplete);
    // PlayFeedbacks is overloaded, so the cast picks the form without arguments.
    t.Method("PlayFeedbacks", static_cast<void (FeedbackPlayer::*)()>(&FeedbackPlayer::PlayFeedbacks));
    t.Method("StopFeedbacks", &FeedbackPlayer::StopFeedbacks);
}

bool CameraShakes::Shake(Transform& camera, float amplitude, float durationSeconds, int vibrato, bool unscaledTime)
{
    const uint64_t id = camera.gameObject().instanceId();
    // Each record is aged by the clock it was started on, since the game clock and the real clock
    // drift apart.
    auto now = [this](bool unscaled) { return unscaled ? world_.time.unscaledTimeAsDouble : world_.time.timeAsDouble; };
    for (auto it = running_.begin(); it != running_.end();) {
        // A duration of zero counts as already over, which also avoids dividing by it.
        double left = it->duration > 0 ? 1.0 - (now(it->unscaled) - it->start) / double(it->duration) : 0.0;
        if (left <= 0) {
            it = running_.erase(it);
            continue;
        }
        if (it->camera == id && double(it->amplitude) * left > double(amplitude)) return false;
        ++it;
    }
    std::erase_if(running_, [id](const Running& r) { return r.camera == id; });
    std::string tweenId = "feedback-shake-" + std::to_string(id);
    // The old shake has to finish before the new one reads the camera's position. Otherwise a
    // shaken position would become the new rest position and the camera would creep away.
    world_.Sub<Tweens>().Kill(tweenId, true);
    Tween::ShakePosition(camera, durationSeconds, amplitude, vibrato).SetId(tweenId).SetUpdate(unscaledTime);
    running_.push_back({id, now(unscaledTime), amplitude, durationSeconds, unscaledTime});
    return true;
}

void FeedbackPlayer::Awake()
{
    // The flag keeps an owner that was set by an earlier call to Initialization.
    if (!initialised_) Initialization();
}

void FeedbackPlayer::Start()
{
    if (playOnStart) PlayFeedbacks();
}

void FeedbackPlayer::Initialization() { Initialization(gameObject()); }

void FeedbackPlayer::Initialization(GameObject& owner)
{
    owner_ = &owner;
    initialised_ = true;
    // clips_ runs parallel to feedbacks, with null for steps that have no sound. Call
    // Initialization again after changing the list, because Begin does so only the first time.
    clips_.assign(feedbacks.size(), nullptr);
    for (size_t i = 0; i < feedbacks.size(); ++i) {
        const FeedbackStep& s = feedbacks[i];
        if (s.kind != FeedbackKind::Sound || s.clip.empty()) continue;
        // "chime" becomes "audio/chime", while "@audio/chime" is used as written without the @.
        std::string name = s.clip[0] == '@' ? s.clip.substr(1) : "audio/" + s.clip;
        AudioClip* c = world().Sub<AssetLibrary>().Get<AudioClip>(name);
        if (!c) Log::Warning("FeedbackPlayer on \"" + gameObject().name + "\": feedback " + std::to_string(i) + " has no sound \"" + s.clip + "\"");
        clips_[i] = c;
    }
}

GameObject& FeedbackPlayer::Owner() { return owner_ ? *owner_ : gameObject(); }
// Evaluated when a step runs, so without a given position later steps follow a moving owner.
Vector3 FeedbackPlayer::Where() { return hasPosition_ ? position_ : Owner().transform().position(); }

double FeedbackPlayer::Now() const { return unscaledTime ? time().unscaledTime : time().time; }

void FeedbackPlayer::PlayFeedbacks()
{
    hasPosition_ = false;
    Begin();
}

void FeedbackPlayer::PlayFeedbacks(const Vector3& position)
{
    hasPosition_ = true;
    position_ = position;
    Begin();
}

void FeedbackPlayer::Begin()
{
    if (!isActiveAndEnabled()) return;
    if (!initialised_) Initialization();
    start_ = Now();
    end_ = start_;
    pending_.clear();
    double cursor = 0;
    for (size_t i = 0; i < feedbacks.size(); ++i) {
        const FeedbackStep& s = feedbacks[i];
        if (!s.active) continue;
        if (s.kind == FeedbackKind::Delay) {
            cursor += std::max(0.0f, s.duration);
            continue;
        }
        double at = cursor + std::max(0.0f, s.delay);
        pending_.push_back({i, start_ + at});
        // Sounds add no length, so onComplete can come while one is still heard. Other kinds count
        // their duration field, even particles, whose lifetime is not looked at here.
        double lasts = s.kind == FeedbackKind::Sound ? 0.0 : double(std::max(0.0f, s.duration));
        end_ = std::max(end_, start_ + at + lasts);
    }
    // Lets a Delay at the end of the list hold back onComplete.
    end_ = std::max(end_, start_ + cursor);
    playing_ = true;
    // playing_ is already set, so a listener that calls StopFeedbacks here makes the Update below
    // return at once.
    onPlay.Invoke();
    Update(); // what is due now runs now
}

// Steps already run are left alone: their tweens and particles continue, and onComplete is not
// invoked.
void FeedbackPlayer::StopFeedbacks()
{
    pending_.clear();
    if (auto* m = world().GetSubsystem<AudioMixer>())
        for (uint64_t v : loopingVoices_) m->StopVoice(v);
    loopingVoices_.clear();
    playing_ = false;
}

void FeedbackPlayer::Update()
{
    if (!playing_) return;
    double now = Now();
    // In list order among those due.
    while (!pending_.empty()) {
        auto it = std::min_element(pending_.begin(), pending_.end(),
                                   [](const Pending& a, const Pending& b) { return a.at < b.at || (a.at == b.at && a.step < b.step); });
        // The small tolerance absorbs rounding in the added times.
        if (it->at > now + 1e-9) break;
        size_t step = it->step;
        // Erased before the step runs, because what the step sets off may change pending_ and
        // invalidate the iterator.
        pending_.erase(it);
        Ref<FeedbackPlayer> self(this);
        Run(feedbacks[step]);
        // The step may have led to this component being destroyed or stopped. The reference is
        // tested first, before any member is touched.
        if (!self || !playing_) return;
    }
    if (pending_.empty() && now >= end_ - 1e-9) {
        // Cleared before the event, so that a listener can start the sequence again.
        playing_ = false;
        onComplete.Invoke();
    }
}

void FeedbackPlayer::Run(const FeedbackStep& s)
{
    World& w = world();
    GameObject* target = s.target ? s.target.get() : &Owner();
    switch (s.kind) {
    case FeedbackKind::Sound: {
        // The index comes from the step's address, so s must be an element of feedbacks and not a
        // copy. The bounds check covers a list that has grown since Initialization.
        size_t index = size_t(&s - feedbacks.data());
        AudioClip* clip = index < clips_.size() ? clips_[index].get() : nullptr;
        if (!clip || !clip->data) return;
        AudioMixer& mixer = w.Sub<AudioMixer>();
        AudioListener* ear = mixer.listener();
        AudioMixer::VoiceParams p = SpatialVoice(Where(), ear ? &ear->transform() : nullptr, s.volume, s.spatialBlend);
        p.pitch = s.pitchMax > s.pitchMin ? w.Stream("effects").Range(s.pitchMin, s.pitchMax) : s.pitchMin;
        p.loop = s.loop;
        uint64_t id = mixer.StartVoice(clip->data, p);
        // Looping voices are remembered for StopFeedbacks; an id of zero is not kept.
        if (s.loop && id) loopingVoices_.push_back(id);
        return;
    }
    case FeedbackKind::Particles: {
        if (!s.particles.empty()) {
            std::string name = s.particles[0] == '@' ? s.particles.substr(1) : s.particles;
            GameObject* tmpl = w.Sub<TemplateLibrary>().Get(name);
            if (!tmpl) return;
            GameObject* fx = Instantiate(*tmpl, Where(), Owner().transform().rotation());
            if (auto* ps = fx->GetComponentInChildren<ParticleSystem>()) {
                ps->Play();
                if (s.burst > 0) ps->Emit(s.burst);
            }
            // The copy is removed after its lifetime, with 0.1 s as the least.
            w.Destroy(*fx, std::max(0.1f, s.lifetime));
        } else if (auto* ps = target->GetComponentInChildren<ParticleSystem>()) {
            ps->Play();
            if (s.burst > 0) ps->Emit(s.burst);
        }
        return;
    }
    case FeedbackKind::Haptic: w.Sub<Haptics>().Play(s.haptic); return;
    case FeedbackKind::CameraShake: {
        Transform* t = nullptr;
        if (s.target) t = &s.target->transform();
        else if (Camera* cam = Camera::main(w)) t = &cam->transform();
        if (!t) return;
        w.Sub<CameraShakes>().Shake(*t, s.amplitude, s.duration, s.vibrato, unscaledTime);
        return;
    }
    case FeedbackKind::ScalePunch: {
        std::string id = "feedback-punch-" + std::to_string(target->instanceId());
        // Finishing the previous punch puts the scale back first, so quick repeats do not build on
        // a swollen scale.
        w.Sub<Tweens>().Kill(id, true);
        Tween::PunchScale(target->transform(), s.punch, s.duration, s.vibrato, s.elasticity).SetId(id).SetUpdate(unscaledTime);
        return;
    }
    case FeedbackKind::FlashColor: {
        std::string id = "feedback-flash-" + std::to_string(target->instanceId());
        // The previous flash must end, restoring its colour, before the original is read below. A
        // half-faded colour would otherwise be taken for the original.
        w.Sub<Tweens>().Kill(id, true);
        Color original;
        if (!GetAnimatedColor(*target, s.property, original)) {
            Log::Debug("FeedbackPlayer on \"" + gameObject().name + "\": \"" + target->name + "\" has no " + s.property + " to flash");
            return;
        }
        SetAnimatedColor(*target, s.property, s.color);
        // The setter outlives this call, so it holds its own copy of the name instead of a
        // reference into the step.
        std::string property = s.property;
        GameObject* who = target;
        Tween::To<Color>(*target, s.color, original, std::max(0.01f, s.duration),
                         [who, property](Color c) { SetAnimatedColor(*who, property, c); })
            .SetEase(Ease::Linear)
            .SetId(id)
            .SetUpdate(unscaledTime);
        return;
    }
    case FeedbackKind::Delay: return;
    }
}

// Enabling the component again does not resume the steps dropped here.
void FeedbackPlayer::OnDisable() { StopFeedbacks(); }
void FeedbackPlayer::OnDestroy() { StopFeedbacks(); }

} // namespace gh
