/*
 * Reads raw samples from a file, reduces them to one RMS level per time window, and reduces those
 * levels to the share that reaches a threshold; the recording carries no header, so channel count
 * and rate come from the caller.
 */
#include "engine/audio/Loudness.h"
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace gh {

std::vector<float> WindowRms(const std::vector<float>& interleaved, int channels, int sampleRate, float windowSeconds)
{
    std::vector<float> out;
    if (channels <= 0 || sampleRate <= 0 || windowSeconds <= 0) return out;
    // Rounds to whole frames before multiplying by channels, so each window starts on a frame
    // boundary: 48000 Hz, 0.5 s and 2 channels give 24000 * 2 = 48000 samples.
    size_t window = size_t(std::lround(double(sampleRate) * windowSeconds)) * size_t(channels);
    // Under half a frame rounds to 0, and the loop below would then never advance.
    if (window == 0) return out;
    for (size_t at = 0; at + window <= interleaved.size(); at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i) sum += double(interleaved[i]) * double(interleaved[i]);
        out.push_back(float(std::sqrt(sum / double(window))));
    }
    return out;
}

float AudibleShare(const std::vector<float>& rms, float threshold)
{
    if (rms.empty()) return 0;
    size_t heard = 0;
    for (float r : rms) heard += r >= threshold;
    return float(heard) / float(rms.size());
}

bool ReadFloatRecording(const std::string& path, std::vector<float>& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() % sizeof(float)) {
        error = path + ": " + std::to_string(bytes.size()) + " bytes is not a whole number of 32-bit samples";
        return false;
    }
    out.resize(bytes.size() / sizeof(float));
    // An empty vector's data() may be null, which memcpy must not be given.
    if (!bytes.empty()) std::memcpy(out.data(), bytes.data(), bytes.size());
    return true;
}

} // namespace gh
