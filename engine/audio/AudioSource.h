// Sound emitters and the ear: `AudioSource` plays clips at its object's position (fully 2D at
// spatialBlend 0, fully 3D at 1, with distance attenuation and stereo pan), `AudioListener` sits on the
// camera. The listener's master volume and pause belong to the world and work even with no listener.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Codecs.h"
#include <vector>

namespace gh {

enum class AudioRolloffMode { Logarithmic, Linear };

class AudioSource : public Component {
public:
    Ref<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    float spatialBlend = 0;   // 0: 2D, 1: 3D
    float minDistance = 1;
    float maxDistance = 500;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    bool ignoreListenerPause = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip over whatever plays, at this source's place and volume, scaled by `volumeScale`.
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1);
    bool isPlaying() const;
    float time() const;
    // A one-shot 3D sound at a point, on a temporary voice.
    static void PlayClipAtPoint(World& world, AudioClip* clip, const Vector3& position, float volume = 1);

    // Gains and pitch of this source for a listener at `ear` (called by the mixer every frame).
    AudioMixer::VoiceParams ParamsFor(const Transform* ear, float volumeScale) const;
    void RefreshVoices(AudioMixer& mixer, const Transform* ear);

private:
    AudioMixer::VoiceId voice_ = 0;
    bool paused_ = false;
    struct OneShot { AudioMixer::VoiceId id; float scale; };
    std::vector<OneShot> oneShots_;
};

class AudioListener : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    // The master volume (0..1) and pause of every sound in the world.
    static void SetVolume(World& world, float volume);
    static float volume(World& world);
    static void SetPause(World& world, bool paused);
    static bool pause(World& world);
};

// Stereo gains for a pan in -1 (left) .. 1 (right): equal power, unity in the centre.
void PanGains(float pan, float& left, float& right);
// Gains of a sound at `position` for a listener at `ear` (none: at the origin looking along +Z).
AudioMixer::VoiceParams SpatialVoice(const Vector3& position, const Transform* ear, float gain, float spatialBlend,
                                     float minDistance = 1, float maxDistance = 500,
                                     AudioRolloffMode mode = AudioRolloffMode::Logarithmic);
// Gain at `distance` for a 3D source.
float DistanceGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance);

} // namespace gh

GH_ENUM_NAMES(gh::AudioRolloffMode, {{gh::AudioRolloffMode::Logarithmic, "Logarithmic"}, {gh::AudioRolloffMode::Linear, "Linear"}});
