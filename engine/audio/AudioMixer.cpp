/*
 * Mixes playing clips into one stereo stream and keeps them moving with or without a sound device.
 * With a device, SDL's audio thread calls Callback, which fills each block through Render; without
 * one, Update moves the voices on by frame time through Advance. Both threads share the voices and
 * listener settings, so the methods that change these take mutex_. A voice that ends is only
 * marked finished, and LateUpdate erases it later.
 */
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gh {

AudioMixer::AudioMixer(World& world)
{
    if (!world.options().headless) OpenDevice();
}

AudioMixer::~AudioMixer()
{
    // Closing waits for a running callback, so nothing mixes after this.
    if (device_) SDL_CloseAudioDevice(device_);
    if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioMixer::OpenDevice()
{
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &AudioMixer::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    std::string firstError;
    // With no sound card the first driver SDL picks fails to open and SDL does not try another:
    // fall back to its dummy driver, which keeps the same timing with no output.
    for (int attempt = 0; attempt < 2 && !device_; ++attempt) {
        // The hint alone loses to an SDL_AUDIODRIVER already in the environment, so the variable
        // is overwritten too, for the whole process.
        if (attempt == 1) {
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (firstError.empty()) firstError = SDL_GetError();
            continue;
        }
        // With no changes allowed, SDL converts to the device's own format, so Callback can count
        // on stereo floats at kSampleRate. The device opens paused: no callback runs until it is
        // unpaused below.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device_) {
            if (firstError.empty()) firstError = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            continue;
        }
        // Set only once the device is open; a failed attempt has already quit the subsystem, and
        // the destructor must not quit it again.
        sdlAudio_ = true;
        const char* driver = SDL_GetCurrentAudioDriver();
        deviceName_ = driver ? driver : "sdl";
    }
    if (!device_) {
        Log::Info("[AUDIO] no sound device (" + firstError + "); playing silently");
        deviceName_ = "null";
        return;
    }
    if (!firstError.empty()) Log::Info("[AUDIO] no sound card (" + firstError + "); using the dummy driver");
    SDL_PauseAudioDevice(device_, 0);
}

void AudioMixer::Callback(void* self, uint8_t* stream, int bytes)
{
    auto* m = static_cast<AudioMixer*>(self);
    int frames = bytes / int(2 * sizeof(float));
    auto* out = reinterpret_cast<float*>(stream);
    m->Render(out, frames);
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::SetListenerVolume(float volume)
{
    std::lock_guard lock(mutex_);
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::SetListenerPause(bool paused)
{
    std::lock_guard lock(mutex_);
    listenerPaused_ = paused;
}

// The caller must hold mutex_, and the pointer lasts only until voices_ next changes. Id 0 is
// never found, since ids start at 1.
AudioMixer::Voice* AudioMixer::Find(VoiceId id)
{
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const
{
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

AudioMixer::VoiceId AudioMixer::StartVoice(std::shared_ptr<const AudioClipData> clip, const VoiceParams& params, float startSeconds)
{
    // 0 means no voice. Refusing empty clips also keeps a looping voice from taking fmod by zero
    // in Advance.
    if (!clip || clip->frames() == 0) return 0;
    std::lock_guard lock(mutex_);
    Voice v;
    v.id = nextId_++;
    v.clip = std::move(clip);
    v.params = params;
    // Seconds become clip frames: 0.5 s into a 44100 Hz clip is frame 22050. A start past the end
    // lands on the end, where a loop wraps to 0 and any other voice finishes unheard.
    v.position = std::clamp(double(startSeconds) * v.clip->sampleRate, 0.0, double(v.clip->frames()));
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void AudioMixer::SetVoice(VoiceId id, const VoiceParams& params)
{
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->params = params;
}

void AudioMixer::StopVoice(VoiceId id)
{
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) {
        // A short fade in the next mix; without a device it is gone at once.
        v->stopping = true;
        if (!device_) v->finished = true;
    }
}

// A paused voice still counts as playing; one that is fading out does not, though voiceCount
// includes it.
bool AudioMixer::IsVoicePlaying(VoiceId id) const
{
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v && !v->finished && !v->stopping;
}

float AudioMixer::VoiceTime(VoiceId id) const
{
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v ? float(v->position / double(v->clip->sampleRate)) : 0.0f;
}

size_t AudioMixer::voiceCount() const
{
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (auto& v : voices_)
        if (!v.finished) ++n;
    return n;
}

void AudioMixer::Render(float* out, int frames)
{
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    std::lock_guard lock(mutex_);
    if (frames <= 0) return;
    outputFrames_.fetch_add(uint64_t(frames), std::memory_order_relaxed);
    float targetMaster = listenerVolume_;
    const float invFrames = 1.0f / float(frames);
    for (Voice& v : voices_) {
        if (v.finished) continue;
        bool held = v.params.paused || (listenerPaused_ && !v.params.ignoreListenerPause);
        // A held voice keeps its position and gains, but a stopping one goes on, so that stopping
        // a paused voice still ends it.
        if (held && !v.stopping) continue;
        const AudioClipData& c = *v.clip;
        const size_t clipFrames = c.frames();
        const int ch = c.channels;
        // Clip frames per output frame: a 44100 Hz clip at pitch 1 moves 0.91875. A negative pitch
        // counts as 0, which holds the voice in place.
        const double step = double(std::max(0.0f, v.params.pitch)) * double(c.sampleRate) / double(kSampleRate);
        float toL = v.stopping ? 0.0f : v.params.gainL, toR = v.stopping ? 0.0f : v.params.gainR;
        // A new voice takes its gains at once, so the start of a sound is not faded in.
        if (!v.started) {
            v.curL = toL;
            v.curR = toR;
            v.started = true;
        }
        float l0 = v.curL, r0 = v.curR;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= double(clipFrames)) {
                if (v.params.loop && clipFrames > 0) v.position = std::fmod(v.position, double(clipFrames));
                else {
                    v.finished = true;
                    break;
                }
            }
            // Position 10.25 blends frames 10 and 11 with weight 0.25. At the last frame a loop
            // blends towards frame 0 to join its ends, and other clips reuse the last frame rather
            // than read past the samples.
            size_t i0 = size_t(v.position);
            size_t i1 = i0 + 1;
            if (i1 >= clipFrames) i1 = v.params.loop ? 0 : i0;
            float f = float(v.position - double(i0));
            float sl = c.samples[i0 * size_t(ch)] + (c.samples[i1 * size_t(ch)] - c.samples[i0 * size_t(ch)]) * f;
            float sr = sl;
            if (ch > 1) sr = c.samples[i0 * size_t(ch) + 1] + (c.samples[i1 * size_t(ch) + 1] - c.samples[i0 * size_t(ch) + 1]) * f;
            // Gains glide across the block so volume and pan changes never click.
            float k = float(i + 1) * invFrames;
            float m = currentMaster_ + (targetMaster - currentMaster_) * k;
            out[2 * i] += sl * (l0 + (toL - l0) * k) * m;
            out[2 * i + 1] += sr * (r0 + (toR - r0) * k) * m;
            v.position += step;
        }
        v.curL = toL;
        v.curR = toR;
        if (v.stopping) v.finished = true;
    }
    // Moved on only after the voice loop, because all voices glide from the same starting master
    // volume.
    currentMaster_ = targetMaster;
    Limit(out, frames);
}

void AudioMixer::Limit(float* out, int frames)
{
    // Several loud effects at once (a landing, a death, a punch) would clip: the mix is turned down at
    // once to stay under the ceiling, and comes back up over about a fifth of a second.
    constexpr float kCeiling = 0.95f;
    constexpr float kRecoverPerSecond = 5.0f;
    float peak = 0;
    for (int i = 0; i < frames * 2; ++i) peak = std::max(peak, std::fabs(out[i]));
    const float wanted = peak > kCeiling ? kCeiling / peak : 1.0f;
    const float from = limiterGain_;
    // The gain falls at once but climbs by at most 5 per second: a peak of 1.9 sets it to 0.5, and
    // a quiet 512-frame block after that raises it to about 0.553.
    const float to = std::min(wanted, from + kRecoverPerSecond * float(frames) / float(kSampleRate));
    limiterGain_ = to;
    // A drop applies to the whole block, since gliding down would leave early peaks over the
    // ceiling; a rise glides to avoid a step.
    if (to < from) {
        for (int i = 0; i < frames * 2; ++i) out[i] *= to;
    } else if (from < 1.0f) {
        const float invFrames = 1.0f / float(frames);
        for (int i = 0; i < frames; ++i) {
            float g = from + (to - from) * float(i + 1) * invFrames;
            out[2 * i] *= g;
            out[2 * i + 1] *= g;
        }
    }
}

// Does the timekeeping of Render without mixing, with the same rules for held and looping voices.
// A frame of 1/60 s counts as 800 output frames.
void AudioMixer::Advance(float seconds)
{
    std::lock_guard lock(mutex_);
    if (seconds > 0) outputFrames_.fetch_add(uint64_t(std::llround(double(seconds) * kSampleRate)), std::memory_order_relaxed);
    for (Voice& v : voices_) {
        if (v.finished) continue;
        if (v.stopping) {
            v.finished = true;
            continue;
        }
        if (v.params.paused || (listenerPaused_ && !v.params.ignoreListenerPause)) continue;
        const AudioClipData& c = *v.clip;
        v.position += double(seconds) * double(std::max(0.0f, v.params.pitch)) * double(c.sampleRate);
        if (v.position >= double(c.frames())) {
            if (v.params.loop) v.position = std::fmod(v.position, double(c.frames()));
            else v.finished = true;
        }
    }
    currentMaster_ = listenerVolume_;
}

void AudioMixer::AddSource(AudioSource& s)
{
    if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}
void AudioMixer::RemoveSource(AudioSource& s) { std::erase(sources_, &s); }
void AudioMixer::AddListener(AudioListener& l)
{
    // The first listener in the list is the ear, so a later one takes over only when those before
    // it are removed.
    if (std::find(listeners_.begin(), listeners_.end(), &l) == listeners_.end()) listeners_.push_back(&l);
}
void AudioMixer::RemoveListener(AudioListener& l) { std::erase(listeners_, &l); }

void AudioMixer::OnApplicationPause(World&, bool paused)
{
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioMixer::Update(World& w)
{
    // Unscaled time keeps sounds at their own pace when game time is slowed.
    if (!device_ && autoAdvance_) Advance(w.time.unscaledDeltaTime);
}

void AudioMixer::LateUpdate(World&)
{
    const Transform* ear = nullptr;
    if (AudioListener* l = listener()) ear = &l->transform();
    // A copy, so that sources joining or leaving during the loop do not disturb it. The lock is
    // taken only afterwards, because a mixer call made by a source would lock the same mutex,
    // which cannot be taken twice.
    auto sources = sources_;
    for (AudioSource* s : sources) s->RefreshVoices(*this, ear);
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [](const Voice& v) { return v.finished; });
}

} // namespace gh
