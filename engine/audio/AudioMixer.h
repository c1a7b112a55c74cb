// The world's sound output: voices (playing clips) mixed to stereo at 48 kHz, with the listener's master
// volume and pause. A windowed world plays through an SDL audio device (falling back to SDL's dummy
// driver when no sound card opens); a headless world uses a null device whose voices advance on the
// real frame clock, and whose mix can be pulled with Render() (tests, capture).
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Subsystem.h"
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gh {

class AudioSource;
class AudioListener;

class AudioMixer : public Subsystem {
public:
    using VoiceId = uint64_t;
    static constexpr int kSampleRate = 48000;

    struct VoiceParams {
        float gainL = 1;
        float gainR = 1;
        float pitch = 1;
        bool loop = false;
        bool paused = false;
        bool ignoreListenerPause = false;
    };

    explicit AudioMixer(World& world);
    ~AudioMixer() override;
    int order() const override { return 500; }

    // "null", or the SDL driver in use ("pulseaudio", "alsa", "dummy").
    const std::string& deviceName() const { return deviceName_; }
    bool hasDevice() const { return device_ != 0; }

    // The listener's master volume (0..1) and pause; they hold whether or not a listener exists.
    void SetListenerVolume(float volume);
    float listenerVolume() const { return listenerVolume_; }
    void SetListenerPause(bool paused);
    bool listenerPaused() const { return listenerPaused_; }

    VoiceId StartVoice(std::shared_ptr<const AudioClipData> clip, const VoiceParams& params, float startSeconds = 0);
    void SetVoice(VoiceId id, const VoiceParams& params);
    void StopVoice(VoiceId id);
    bool IsVoicePlaying(VoiceId id) const;
    float VoiceTime(VoiceId id) const;
    size_t voiceCount() const;

    // Mixes `frames` stereo frames into `out` (interleaved L, R) and moves every voice on. The mix never
    // goes over full scale: a limiter turns it down while it would.
    void Render(float* out, int frames);
    using Subsystem::Render;
    // With the null device, voices move on with each frame's real time unless this is off
    // (tests that pull samples with Render() turn it off).
    void SetAutoAdvance(bool on) { autoAdvance_ = on; }
    // Output frames the mixer has made (or, with the null device, moved past) since it opened: the
    // place in a recording of the output where a voice started now begins to sound.
    uint64_t outputFrames() const { return outputFrames_.load(std::memory_order_relaxed); }

    // Sources and the listener register while enabled; the mixer updates their voices every frame.
    void AddSource(AudioSource& s);
    void RemoveSource(AudioSource& s);
    void AddListener(AudioListener& l);
    void RemoveListener(AudioListener& l);
    AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

    void Update(World&) override;
    // Sound holds while the program is in the background and goes on where it stopped.
    void OnApplicationPause(World&, bool paused) override;
    void LateUpdate(World&) override;

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClipData> clip;
        double position = 0; // in clip frames
        VoiceParams params;
        float curL = 0, curR = 0;
        bool started = false; // gains ramp from the first render
        bool stopping = false;
        bool finished = false;
    };
    static void Callback(void* self, uint8_t* stream, int bytes);
    void OpenDevice();
    void Advance(float seconds);
    // Keeps the mixed block under full scale (see the .cpp).
    void Limit(float* out, int frames);
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    float listenerVolume_ = 1;
    float currentMaster_ = 1;
    float limiterGain_ = 1;
    bool listenerPaused_ = false;
    bool autoAdvance_ = true;
    uint32_t device_ = 0;
    std::string deviceName_ = "null";
    bool sdlAudio_ = false;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    std::vector<float> scratch_;
    std::atomic<uint64_t> outputFrames_{0};
};

} // namespace gh
