/*
 * Finishes synthesized buffers in place: layering, levelling, fading, looping and adding reverb.
 * Order matters because lengths change: MixInto and Room can lengthen a buffer and MakeSeamless
 * shortens it, so a tail added after the loop is made would bring the seam back.
 */
#include "engine/audio/Synth.h"
#include <algorithm>

namespace gh::synth {

void MixInto(Samples& dst, const Samples& src, size_t offset, float gain)
{
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

void Normalize(Samples& s, float peak)
{
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    // A silent or nearly silent buffer stays as it is; scaling it would divide by zero or blow up
    // residue.
    if (m < 1e-9f) return;
    float k = peak / m;
    for (float& v : s) v *= k;
}

void FadeEdges(Samples& s, float inSeconds, float outSeconds)
{
    size_t in = std::min(s.size(), Frames(inSeconds));
    size_t out = std::min(s.size(), Frames(outSeconds));
    for (size_t i = 0; i < in; ++i) s[i] *= float(i) / float(in);
    for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= float(i) / float(out);
}

void MakeSeamless(Samples& s, float crossfadeSeconds)
{
    // Capped at half the buffer so head and tail cannot overlap: one second with a 0.8 s crossfade
    // uses 0.5 s.
    size_t x = std::min(s.size() / 2, Frames(crossfadeSeconds));
    if (x == 0) return;
    size_t body = s.size() - x;
    // The tail fades out over the head fading in (equal power), then the tail goes.
    for (size_t i = 0; i < x; ++i) {
        // At i = 0 the head has weight 0 and the tail 1, so the new first sample is s[body], which
        // originally followed s[body - 1], the new last sample. That is what makes the wrap
        // continuous.
        float t = float(i) / float(x);
        float in = std::sin(t * 1.5707963f), out = std::cos(t * 1.5707963f);
        s[i] = s[i] * in + s[body + i] * out;
    }
    s.resize(body);
}

void Room(Samples& s, float mix, float size, float tailSeconds)
{
    size_t n = s.size() + Frames(tailSeconds);
    Samples dry = s;
    dry.resize(n, 0.0f);
    Samples wet(n, 0.0f);
    const float combMs[4] = {29.7f, 37.1f, 41.1f, 43.7f};
    // Ranges from 0.70 to 0.95, staying below 1 so the echoes die away.
    float feedback = 0.70f + 0.25f * std::clamp(size, 0.0f, 1.0f);
    for (float ms : combMs) {
        // At size 0.5 the first delay is 29.7 * 1.1 = 32.67 ms, or 1568 frames.
        size_t d = size_t(ms * (0.6f + size) * float(kRate) / 1000.0f);
        Samples buf(d, 0.0f);
        size_t p = 0;
        float lp = 0;
        for (size_t i = 0; i < n; ++i) {
            float y = buf[p];
            lp = y * 0.7f + lp * 0.3f; // darker tail
            buf[p] = dry[i] + lp * feedback;
            p = (p + 1) % d;
            wet[i] += y * 0.25f;
        }
    }
    for (float ms : {5.0f, 1.7f}) {
        size_t d = size_t(ms * float(kRate) / 1000.0f);
        Samples buf(d, 0.0f);
        size_t p = 0;
        for (size_t i = 0; i < n; ++i) {
            float b = buf[p];
            float y = -0.5f * wet[i] + b;
            buf[p] = wet[i] + 0.5f * b;
            p = (p + 1) % d;
            wet[i] = y;
        }
    }
    s.resize(n);
    for (size_t i = 0; i < n; ++i) s[i] = dry[i] * (1 - mix * 0.5f) + wet[i] * mix;
}

} // namespace gh::synth
