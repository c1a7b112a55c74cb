// Whether every hit of a run was heard: the hits as the game logs them ("[HIT] KILL at 3.217 s, sound
// output frame 154416") against a recording of the sound output (48 kHz stereo floats, as SDL's disk
// audio driver writes them, or as the mixer hands them out). A hit is heard when, within 100 ms of its
// place in the recording, the sound gets loud enough and clearly louder than just before it.
#pragma once
#include "game/play/HitFeedback.h"
#include <cstdint>
#include <string>
#include <vector>

namespace gh::game {

struct HeardHit {
    HitEvent hit;
    bool heard = false;
    float delaySeconds = -1; // from the hit to the first loud enough stretch
    float loudest = 0;       // RMS of the loudest 10 ms within the 100 ms
    float before = 0;        // RMS of the quietest 10 ms of the 150 ms before
};

struct HitAudioCheck {
    static constexpr float kWithinSeconds = 0.1f;
    static constexpr float kWindowSeconds = 0.01f;
    static constexpr float kBeforeSeconds = 0.15f;
    static constexpr float kAudibleRms = 0.01f; // -40 dB below full scale
    static constexpr float kRise = 1.5f;        // over what played just before

    // `stereo` holds interleaved left/right frames, the first of them output frame `firstFrame`.
    static std::vector<HeardHit> Check(const std::vector<HitEvent>& hits, const std::vector<float>& stereo, uint64_t firstFrame = 0);

    // The "[HIT]" lines of a log, in order; other lines are passed over.
    static std::vector<HitEvent> ParseLog(const std::string& text);
    // Checks a log file against a raw recording; prints a line a hit and a summary. 0 when every hit
    // was heard, 1 when one was not, 2 when a file cannot be read.
    static int CheckFiles(const std::string& logPath, const std::string& rawPath);
};

} // namespace gh::game
