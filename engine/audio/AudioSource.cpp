/*
 * Turns a component's settings and its place relative to the listener into left and right gains,
 * and drives mixer voices with them. Play and PlayOneShot start voices with gains from ParamsFor,
 * which wraps SpatialVoice; RefreshVoices later recomputes the gains of live voices and forgets
 * the ids of ended ones. The source keeps voice ids, with 0 meaning none, while the samples are
 * played by the mixer. Stopping and disabling look the mixer up in a way that may yield null and
 * then skip it.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include <cmath>

namespace gh {

GH_REFLECT(AudioSource)
{
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("loop", &AudioSource::loop);
    t.Field("mute", &AudioSource::mute);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("spatialBlend", &AudioSource::spatialBlend);
    t.Field("minDistance", &AudioSource::minDistance);
    t.Field("maxDistance", &AudioSource::maxDistance);
    t.Field("rolloffMode", &AudioSource::rolloffMode);
    t.Field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
    t.Method("Play", &AudioSource::Play);
    t.Method("Stop", &AudioSource::Stop);
    t.Method("Pause", &AudioSource::Pause);
    t.Method("UnPause", &AudioSource::UnPause);
}

GH_REFLECT(AudioListener) {}

void PanGains(float pan, float& left, float& right)
{
    // Maps pan -1..1 to an angle of 0..pi/2. At pan 0 both sides come to 0.707 * 1.414 = 1; at pan
    // 0.5 the left falls to about 0.54 while the right, at 1.31, is cut to 1, so panning never
    // boosts a side.
    float a = (std::clamp(pan, -1.0f, 1.0f) + 1) * 0.78539816f;
    left = std::min(1.0f, std::cos(a) * 1.41421356f);
    right = std::min(1.0f, std::sin(a) * 1.41421356f);
}

float DistanceGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance)
{
    // The floor keeps the final division off zero, and raising hi to lo gives clamp a valid range
    // even when maxDistance is below minDistance.
    float lo = std::max(1e-3f, minDistance);
    float hi = std::max(lo, maxDistance);
    float d = std::clamp(distance, lo, hi);
    // With a range of 1 to 5, distance 3 gives 1 - 2/4 = 0.5. An empty range would divide by zero,
    // so it yields full gain.
    if (mode == AudioRolloffMode::Linear) return hi > lo ? 1 - (d - lo) / (hi - lo) : 1.0f;
    // Distance 4 with a minimum of 1 gives 0.25. Since d stops at hi, the gain levels off at lo /
    // hi past maxDistance and does not reach silence.
    return lo / d;
}

AudioMixer::VoiceParams SpatialVoice(const Vector3& position, const Transform* ear, float gain, float blend, float minD, float maxD,
                                     AudioRolloffMode mode)
{
    AudioMixer::VoiceParams p;
    float atten = 1, pan = 0;
    blend = Clamp01(blend);
    if (blend > 0) {
        Vector3 earPos = ear ? ear->position() : Vector3(0.0f);
        Quaternion earRot = ear ? ear->rotation() : kIdentityRotation;
        Vector3 rel = position - earPos;
        float d = glm::length(rel);
        atten = DistanceGain(mode, d, minD, maxD);
        // The inverse rotation brings the offset into the listener's own axes, so x / d is 1 for a
        // sound straight along its +X side. Almost on top of the ear there is no usable direction,
        // and the pan stays centred.
        if (d > 1e-4f) pan = std::clamp((glm::inverse(earRot) * rel).x / d, -1.0f, 1.0f);
    }
    float l, r;
    PanGains(pan * blend, l, r);
    // Fades from the plain gain to the attenuated one: atten 0.2 at blend 0.5 gives 1 - 0.8 * 0.5
    // = 0.6 of the gain.
    float g = gain * (1 + (atten - 1) * blend);
    p.gainL = g * l;
    p.gainR = g * r;
    return p;
}

AudioMixer::VoiceParams AudioSource::ParamsFor(const Transform* ear, float volumeScale) const
{
    // Mute zeroes the gain instead of stopping the voice. Loop and paused keep their defaults
    // here; callers set them, because one-shots must not take over the source's loop flag.
    AudioMixer::VoiceParams p = SpatialVoice(const_cast<AudioSource*>(this)->transform().position(), ear, mute ? 0.0f : volume * volumeScale,
                                        spatialBlend, minDistance, maxDistance, rolloffMode);
    p.pitch = pitch;
    p.ignoreListenerPause = ignoreListenerPause;
    return p;
}

void AudioSource::RefreshVoices(AudioMixer& mixer, const Transform* ear)
{
    if (voice_) {
        if (!mixer.IsVoicePlaying(voice_)) voice_ = 0;
        else {
            AudioMixer::VoiceParams p = ParamsFor(ear, 1);
            p.loop = loop;
            p.paused = paused_;
            mixer.SetVoice(voice_, p);
        }
    }
    // Ended one-shots go first, so the loop below updates just those still playing. They share
    // paused_ with the main voice but keep their own volume scale.
    std::erase_if(oneShots_, [&](const OneShot& o) { return !mixer.IsVoicePlaying(o.id); });
    for (auto& o : oneShots_) {
        AudioMixer::VoiceParams p = ParamsFor(ear, o.scale);
        p.paused = paused_;
        mixer.SetVoice(o.id, p);
    }
}

void AudioSource::OnEnable()
{
    world().Sub<AudioMixer>().AddSource(*this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable()
{
    // Stop ends the main voice alone, so the one-shots are stopped separately below.
    Stop();
    if (auto* m = world().GetSubsystem<AudioMixer>()) {
        for (auto& o : oneShots_) m->StopVoice(o.id);
        oneShots_.clear();
        m->RemoveSource(*this);
    }
}

void AudioSource::OnDestroy()
{
    if (auto* m = world().GetSubsystem<AudioMixer>()) m->RemoveSource(*this);
}

void AudioSource::Play()
{
    AudioMixer& m = world().Sub<AudioMixer>();
    // The old voice ends before the checks below, so calling Play with no clip or on a disabled
    // source leaves the main voice silent.
    if (voice_) m.StopVoice(voice_);
    voice_ = 0;
    paused_ = false;
    if (!clip || !clip->data || !isActiveAndEnabled()) return;
    AudioListener* l = m.listener();
    AudioMixer::VoiceParams p = ParamsFor(l ? &l->transform() : nullptr, 1);
    p.loop = loop;
    voice_ = m.StartVoice(clip->data, p);
}

void AudioSource::Stop()
{
    // Cleared even when no main voice exists, since RefreshVoices also applies this flag to
    // one-shots.
    paused_ = false;
    if (!voice_) return;
    if (auto* m = world().GetSubsystem<AudioMixer>()) m->StopVoice(voice_);
    voice_ = 0;
}

void AudioSource::Pause()
{
    paused_ = true;
    // Hands the new pause state to the mixer at once instead of waiting for its next refresh.
    if (auto* m = world().GetSubsystem<AudioMixer>()) RefreshVoices(*m, m->listener() ? &m->listener()->transform() : nullptr);
}

void AudioSource::UnPause()
{
    paused_ = false;
    if (auto* m = world().GetSubsystem<AudioMixer>()) RefreshVoices(*m, m->listener() ? &m->listener()->transform() : nullptr);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale)
{
    if (!oneShot || !oneShot->data || !isActiveAndEnabled()) return;
    AudioMixer& m = world().Sub<AudioMixer>();
    AudioListener* l = m.listener();
    AudioMixer::VoiceParams p = ParamsFor(l ? &l->transform() : nullptr, volumeScale);
    if (AudioMixer::VoiceId id = m.StartVoice(oneShot->data, p)) oneShots_.push_back({id, volumeScale});
}

bool AudioSource::isPlaying() const
{
    // A paused source counts as not playing although its voice is kept; one-shots are not
    // considered.
    if (!voice_ || paused_) return false;
    auto* m = world().GetSubsystem<AudioMixer>();
    return m && m->IsVoicePlaying(voice_);
}

float AudioSource::time() const
{
    auto* m = world().GetSubsystem<AudioMixer>();
    return voice_ && m ? m->VoiceTime(voice_) : 0.0f;
}

void AudioSource::PlayClipAtPoint(World& world, AudioClip* clip, const Vector3& position, float volume)
{
    if (!clip || !clip->data) return;
    AudioMixer& m = world.Sub<AudioMixer>();
    AudioListener* l = m.listener();
    // The listener rarely moves during a short sound: the gains are set once.
    m.StartVoice(clip->data, SpatialVoice(position, l ? &l->transform() : nullptr, volume, 1, 1, 500, AudioRolloffMode::Logarithmic));
}

void AudioListener::OnEnable() { world().Sub<AudioMixer>().AddListener(*this); }
void AudioListener::OnDisable()
{
    if (auto* m = world().GetSubsystem<AudioMixer>()) m->RemoveListener(*this);
}

void AudioListener::SetVolume(World& world, float v) { world.Sub<AudioMixer>().SetListenerVolume(v); }
float AudioListener::volume(World& world) { return world.Sub<AudioMixer>().listenerVolume(); }
void AudioListener::SetPause(World& world, bool p) { world.Sub<AudioMixer>().SetListenerPause(p); }
bool AudioListener::pause(World& world) { return world.Sub<AudioMixer>().listenerPaused(); }

} // namespace gh
