/*
 * Compares logged hits with a sound recording to tell which of them can be heard. CheckFiles loads
 * both inputs, ParseLog turns the log text into hits, and Check measures the recording around each
 * hit with Rms. The link between the two is the output frame number in the log, which is taken as
 * a position in the recording. The result is printed and returned as an exit code.
 */
#include "game/tools/HitAudioCheck.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/Loudness.h"
#include "engine/core/FileRead.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace gh::game {

namespace {
constexpr int kRate = AudioMixer::kSampleRate;

// The root mean square over both channels together. The range is clipped to the recording, and the
// mean is taken over the frames that remain; a range wholly outside gives 0.
float Rms(const std::vector<float>& stereo, int64_t fromFrame, int64_t frames)
{
    const int64_t total = int64_t(stereo.size() / 2);
    fromFrame = std::max<int64_t>(0, fromFrame);
    const int64_t to = std::min(total, fromFrame + frames);
    if (to <= fromFrame) return 0;
    double sum = 0;
    for (int64_t i = fromFrame * 2; i < to * 2; ++i) sum += double(stereo[size_t(i)]) * stereo[size_t(i)];
    return float(std::sqrt(sum / double((to - fromFrame) * 2)));
}
} // namespace

std::vector<HeardHit> HitAudioCheck::Check(const std::vector<HitEvent>& hits, const std::vector<float>& stereo, uint64_t firstFrame)
{
    const int64_t window = int64_t(kWindowSeconds * kRate);
    const int64_t within = int64_t(kWithinSeconds * kRate);
    const int64_t beforeSpan = int64_t(kBeforeSeconds * kRate);
    // Windows overlap by half. At 48 kHz a window is 480 frames and a hop 240, or 5 ms.
    const int64_t hop = window / 2;
    std::vector<HeardHit> out;
    for (const HitEvent& h : hits) {
        HeardHit r;
        r.hit = h;
        // Signed, because a hit may lie before the recording's first frame.
        const int64_t at = int64_t(h.outputFrame) - int64_t(firstFrame);
        r.before = 1e9f;
        // The quietest stretch before the hit is the reference. Windows wholly ahead of the
        // recording's start count as silence, so a hit close to the start has only the fixed
        // threshold to pass.
        for (int64_t s = at - beforeSpan; s + window <= at; s += hop) r.before = std::min(r.before, Rms(stereo, s, window));
        if (r.before == 1e9f) r.before = 0; // the recording starts with this hit
        // After a quiet 0.004 the fixed 0.01 decides; after 0.2 the sound must reach 0.3.
        const float need = std::max(kAudibleRms, kRise * r.before);
        // The last window starts exactly kWithinSeconds after the hit. The loop goes on once the
        // hit is heard, as `loudest` covers the whole span.
        for (int64_t s = at; s + window <= at + within + window; s += hop) {
            float rms = Rms(stereo, s, window);
            r.loudest = std::max(r.loudest, rms);
            if (rms >= need && !r.heard) {
                r.heard = true;
                r.delaySeconds = float(s - at) / float(kRate);
            }
        }
        out.push_back(r);
    }
    return out;
}

std::vector<HitEvent> HitAudioCheck::ParseLog(const std::string& text)
{
    std::vector<HitEvent> hits;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The tag may stand anywhere in the line, so a log prefix does no harm.
        size_t tag = line.find("[HIT] ");
        if (tag == std::string::npos) continue;
        const char* p = line.c_str() + tag + 6;
        HitEvent e;
        bool known = false;
        for (HitKind k : {HitKind::Impact, HitKind::Explosion, HitKind::Kill, HitKind::Pickup}) {
            std::string_view name = HitKindName(k);
            // The space after the name keeps a kind from matching a longer word that merely begins
            // with it.
            if (std::strncmp(p, name.data(), name.size()) == 0 && (p[name.size()] == ' ')) {
                e.kind = k;
                p += name.size();
                known = true;
                break;
            }
        }
        if (!known) continue;
        e.byThrow = std::strncmp(p, " BY THROW", 9) == 0;
        double t = 0;
        unsigned long long frame = 0;
        // Both numbers must be read or the line is skipped. "[HIT] KILL BY THROW at 3.217 s, sound
        // output frame 154416" gives a kill by throw at 3.217 with frame 154416.
        const char* at = std::strstr(p, " at ");
        if (!at || std::sscanf(at, " at %lf s, sound output frame %llu", &t, &frame) != 2) continue;
        e.time = t;
        e.outputFrame = frame;
        hits.push_back(e);
    }
    return hits;
}

int HitAudioCheck::CheckFiles(const std::string& logPath, const std::string& rawPath)
{
    std::string log, error;
    if (!ReadWholeFile(logPath, log, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    std::vector<float> stereo;
    if (!ReadFloatRecording(rawPath, stereo, error)) {
        std::fprintf(stderr, "the recording %s\n", error.c_str());
        return 2;
    }
    std::vector<HitEvent> hits = ParseLog(log);
    // Without this, a log with no hits would have none missed and pass as a success.
    if (hits.empty()) {
        std::fprintf(stderr, "%s holds no hits (\"[HIT]\" lines)\n", logPath.c_str());
        return 2;
    }
    int missed = 0;
    // No first frame is passed, so the recording must begin at output frame 0.
    for (const HeardHit& r : Check(hits, stereo)) {
        missed += r.heard ? 0 : 1;
        // "%s" reads up to a terminating zero, so the kind names must be zero-terminated.
        std::printf("%-10s %8.3f s  %s", HitKindName(r.hit.kind).data(), r.hit.time, r.heard ? "heard" : "NOT HEARD");
        if (r.heard) std::printf(" after %3.0f ms", double(r.delaySeconds) * 1000);
        std::printf("  (loudest %.3f, before %.3f)\n", double(r.loudest), double(r.before));
    }
    std::printf("%zu hits, %d not heard within %.0f ms; %.1f s recorded\n", hits.size(), missed, double(kWithinSeconds) * 1000,
                double(stereo.size() / 2) / kRate);
    return missed ? 1 : 0;
}

} // namespace gh::game
