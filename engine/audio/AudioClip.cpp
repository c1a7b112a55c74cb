/*
 * Decodes WAV and Ogg Vorbis bytes into 16-bit interleaved clip data and answers asset requests
 * for sounds. A request is offered to the synthesised library first and then looked up on disk,
 * where LoadFile reads the whole file and LoadMemory picks a decoder. Both decoders keep at most
 * two channels and the file's own sample rate. They write to the caller's clip data only once
 * decoding has succeeded, so a failed load leaves it unchanged and sets the error.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace gh {

GH_REFLECT(AudioClip) {}

// Rounds to the nearest step: 0.5 becomes 16384 and -1 becomes -32768, while 1 scales to 32768,
// which int16_t cannot hold, so the outer clamp brings it to 32767. Channels and rate are left for
// the caller to set.
void AudioClipData::SetSamples(const std::vector<float>& values)
{
    samples.resize(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        samples[i] = int16_t(std::clamp<long>(std::lround(std::clamp(values[i], -1.0f, 1.0f) * 32768.0f), -32768, 32767));
}

std::vector<float> AudioClipData::Floats() const
{
    std::vector<float> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) out[i] = sample(i);
    return out;
}

namespace {

bool LoadWav(const void* bytes, size_t size, const std::string& name, AudioClipData& out, std::string& error)
{
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
    SDL_AudioSpec format{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &format, &buf, &len)) {
        error = name + ": not a readable WAV file (" + SDL_GetError() + ")";
        return false;
    }
    // SDL converts files with more channels down to stereo. The rate is the same on both sides of
    // the conversion, so nothing is resampled here.
    int channels = std::min<int>(format.channels, 2);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS, Uint8(channels), format.freq) < 0) {
        error = name + ": cannot convert its samples (" + SDL_GetError() + ")";
        SDL_FreeWAV(buf);
        return false;
    }
    // SDL converts in place, so the buffer needs room for the samples at their largest, as when
    // 2-byte samples become 4-byte floats.
    std::vector<Uint8> work(size_t(len) * size_t(std::max(1, cvt.len_mult)));
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = int(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        error = name + ": cannot convert its samples (" + SDL_GetError() + ")";
        return false;
    }
    size_t bytesOut = cvt.needed ? size_t(cvt.len_cvt) : size_t(len);
    out.channels = channels;
    out.sampleRate = format.freq;
    std::vector<float> values(bytesOut / sizeof(float));
    std::memcpy(values.data(), work.data(), values.size() * sizeof(float));
    out.SetSamples(values);
    return true;
}

bool LoadOgg(const void* bytes, size_t size, const std::string& name, AudioClipData& out, std::string& error)
{
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    int frames = stb_vorbis_decode_memory(static_cast<const unsigned char*>(bytes), int(size), &channels, &rate, &pcm);
    if (frames <= 0 || !pcm || channels <= 0) {
        if (pcm) free(pcm);
        error = name + ": not a readable Ogg Vorbis file";
        return false;
    }
    int keep = std::min(channels, 2);
    out.channels = keep;
    out.sampleRate = rate;
    out.samples.resize(size_t(frames) * size_t(keep));
    // Channels past the second are dropped, not mixed in. With 6 channels and 2 kept, the second
    // sample of frame 10 moves from pcm[61] to samples[21].
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < keep; ++c) out.samples[size_t(f) * size_t(keep) + size_t(c)] = pcm[size_t(f) * size_t(channels) + size_t(c)];
    free(pcm);
    return true;
}

} // namespace

bool AudioClip::LoadMemory(const void* bytes, size_t size, const std::string& name, AudioClipData& out, std::string& error)
{
    // The first four bytes decide, whatever the file's extension; the size is checked first so
    // that shorter input is not read.
    if (size >= 4 && std::memcmp(bytes, "OggS", 4) == 0) return LoadOgg(bytes, size, name, out, error);
    if (size >= 4 && std::memcmp(bytes, "RIFF", 4) == 0) return LoadWav(bytes, size, name, out, error);
    error = name + ": neither a WAV nor an Ogg Vorbis file";
    return false;
}

bool AudioClip::LoadFile(const std::string& path, AudioClipData& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the file";
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadMemory(bytes.data(), bytes.size(), path, out, error);
}

// "@audio/NAME": a synthesised clip, else content/audio/NAME.wav or .ogg.
void RegisterAudioClipProvider()
{
    AssetLibrary::SetStartupProvider("audio/", [](World& world, const std::string& name, std::string& error) -> std::unique_ptr<Asset> {
        // Drops "audio/": for "audio/music/theme" the library is asked for "music/theme", while
        // the path below keeps the full name.
        std::string clipName = name.substr(6);
        if (auto data = AudioLibrary::Synthesized(clipName)) return std::make_unique<AudioClip>(data);
        for (const char* ext : {".wav", ".ogg"}) {
            std::string path = world.contentDir() + "/" + name + ext;
            std::error_code ec;
            if (!std::filesystem::exists(path, ec)) continue;
            auto data = std::make_shared<AudioClipData>();
            // A file that exists but cannot be decoded ends the search with its own error; the
            // .ogg is not tried after a bad .wav.
            if (!AudioClip::LoadFile(path, *data, error)) return nullptr;
            return std::make_unique<AudioClip>(std::move(data));
        }
        error = "no sound named \"" + clipName + "\" (neither synthesised nor content/" + name + ".wav or .ogg)";
        return nullptr;
    });
}

} // namespace gh
