// How loud a recording is, window by window: for checks that a screen is never silent and that an
// event is heard (recordings of SDL's disk audio driver are interleaved 32-bit floats).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace gh {

// Root mean square over both channels of each whole window of `windowSeconds`.
std::vector<float> WindowRms(const std::vector<float>& interleaved, int channels, int sampleRate, float windowSeconds);
// About -46 dBFS: well above rounding noise, quiet but plainly heard on a phone.
inline constexpr float kAudibleRms = 0.005f;
// The share (0..1) of `rms` windows at or above `threshold`; 0 for none.
float AudibleShare(const std::vector<float>& rms, float threshold = kAudibleRms);
// Reads a raw recording of 32-bit floats; false, with the reason, when it cannot.
bool ReadFloatRecording(const std::string& path, std::vector<float>& out, std::string& error);

} // namespace gh
