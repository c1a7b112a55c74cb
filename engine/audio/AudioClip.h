// A sound in memory (16-bit samples, mono or stereo) and the asset that names it. Clips come from the
// synthesised library ("@audio/tone") or from WAV/OGG files under content/audio/ ("@audio/music/theme"
// reads content/audio/music/theme.wav or .ogg).
#pragma once
#include "engine/reflect/Asset.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gh {

class World;

// Lets the asset library make "@audio/..." clips.
void RegisterAudioClipProvider();

// Samples are kept at 16 bits, as sound devices play them: half the memory of floats (the game's
// loops and music are most of its sound), and the step is some 96 dB below full scale.
struct AudioClipData {
    int channels = 1;
    int sampleRate = 48000;
    std::vector<int16_t> samples; // interleaved, 32768 to 1.0
    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    float sample(size_t i) const { return float(samples[i]) * (1.0f / 32768.0f); }
    // Values outside -1 to 1 are clipped (1 itself to the step below it).
    void SetSamples(const std::vector<float>& values);
    std::vector<float> Floats() const;
    float lengthSeconds() const { return sampleRate > 0 ? float(frames()) / float(sampleRate) : 0.0f; }
};

class AudioClip : public Asset {
public:
    AudioClip() = default;
    explicit AudioClip(std::shared_ptr<const AudioClipData> d) : data(std::move(d)) {}

    std::shared_ptr<const AudioClipData> data;

    float length() const { return data ? data->lengthSeconds() : 0.0f; }
    int channels() const { return data ? data->channels : 0; }
    int frequency() const { return data ? data->sampleRate : 0; }
    int samples() const { return data ? int(data->frames()) : 0; }

    // Reads a WAV (any format SDL reads) or an Ogg Vorbis file; the error names the file and the problem.
    static bool LoadFile(const std::string& path, AudioClipData& out, std::string& error);
    static bool LoadMemory(const void* bytes, size_t size, const std::string& nameForErrors, AudioClipData& out, std::string& error);
};

} // namespace gh
