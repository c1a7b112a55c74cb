// A sound in memory (float samples, mono or stereo) and the asset that names it. Clips come from the
// synthesised library ("@audio/tone") or from WAV/OGG files under content/audio/ ("@audio/music/theme"
// reads content/audio/music/theme.wav or .ogg).
#pragma once
#include "engine/reflect/Asset.h"
#include <memory>
#include <string>
#include <vector>

namespace gh {

class World;

// Lets the asset library make "@audio/..." clips.
void RegisterAudioClipProvider();

struct AudioClipData {
    int channels = 1;
    int sampleRate = 48000;
    std::vector<float> samples; // interleaved
    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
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
