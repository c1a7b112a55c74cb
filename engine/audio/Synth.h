// Small sound-synthesis kit for the clip library: oscillators, noise, a state-variable filter,
// envelopes and buffer helpers. Everything runs at 48 kHz, mono.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace gh::synth {

inline constexpr int kRate = 48000;
inline constexpr float kTwoPi = 6.2831853f;

using Samples = std::vector<float>;

inline size_t Frames(float seconds) { return size_t(std::max(0.0f, seconds) * float(kRate)); }
inline float TimeOf(size_t i) { return float(i) / float(kRate); }

// Deterministic white noise in [-1, 1): the "synthesis" stream of the recipe's seed. Clips are made
// once and shared by every world, so their noise follows the recipe, not a world's seed.
class Noise {
public:
    explicit Noise(uint32_t seed = 1) : random_(Random::Named(seed, "synthesis")) {}
    float White() { return random_.Range(-1.0f, 1.0f); }
    float Uniform() { return random_.value(); }
    // Brownish noise: integrated white, leaky so it stays centred.
    float Brown()
    {
        brown_ = brown_ * 0.995f + White() * 0.06f;
        return brown_ * 3.0f;
    }

private:
    Random random_;
    float brown_ = 0;
};

// Zero-delay state-variable filter: stable while its cutoff sweeps every sample.
class Svf {
public:
    struct Out { float low, band, high; };
    Out Process(float x, float cutoffHz, float q = 0.707f)
    {
        float fc = std::clamp(cutoffHz, 10.0f, float(kRate) * 0.45f);
        float g = std::tan(kPi * fc / float(kRate));
        float k = 1.0f / std::max(0.05f, q);
        float a1 = 1.0f / (1.0f + g * (g + k));
        float a2 = g * a1;
        float a3 = g * a2;
        float v3 = x - ic2_;
        float v1 = a1 * ic1_ + a2 * v3;
        float v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        return {v2, v1, x - k * v1 - v2};
    }
    float Low(float x, float fc, float q = 0.707f) { return Process(x, fc, q).low; }
    float Band(float x, float fc, float q = 0.707f) { return Process(x, fc, q).band; }
    float High(float x, float fc, float q = 0.707f) { return Process(x, fc, q).high; }

private:
    float ic1_ = 0, ic2_ = 0;
};

// Phase-accumulating oscillator (frequency may change every sample).
class Osc {
public:
    float Sine(float hz) { return std::sin(Step(hz) * kTwoPi); }
    float Saw(float hz) { return Step(hz) * 2 - 1; }
    float Square(float hz, float duty = 0.5f) { return Step(hz) < duty ? 1.0f : -1.0f; }
    float Triangle(float hz) { float p = Step(hz); return p < 0.5f ? 4 * p - 1 : 3 - 4 * p; }
    // Sine whose phase is pushed by `mod` (in cycles): frequency modulation.
    float Fm(float hz, float mod) { return std::sin((Step(hz) + mod) * kTwoPi); }
    void Reset(float phase = 0) { phase_ = phase; }

private:
    float Step(float hz)
    {
        float p = phase_;
        phase_ += hz / float(kRate);
        phase_ -= std::floor(phase_);
        return p;
    }
    float phase_ = 0;
};

// Attack-then-exponential-decay envelope; `decay` is the time to fall to about 1/1000.
inline float Perc(float t, float attack, float decay)
{
    if (t < 0) return 0;
    if (t < attack) return t / std::max(1e-5f, attack);
    return std::exp(-6.9f * (t - attack) / std::max(1e-4f, decay));
}
// Linear attack, hold, linear release over a note of `length` seconds.
inline float Adsr(float t, float attack, float decayTo, float decay, float release, float length)
{
    if (t < 0 || t > length) return 0;
    float v;
    if (t < attack) v = t / std::max(1e-5f, attack);
    else if (t < attack + decay) v = 1 + (decayTo - 1) * (t - attack) / std::max(1e-5f, decay);
    else v = decayTo;
    float r = length - t;
    if (r < release) v *= r / std::max(1e-5f, release);
    return v;
}
inline float NoteHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

// Adds `src` into `dst` starting at `offset` frames (dst grows as needed).
void MixInto(Samples& dst, const Samples& src, size_t offset, float gain = 1);
// Scales so the loudest sample is `peak`.
void Normalize(Samples& s, float peak = 0.89f);
// Short fades at both ends against clicks.
void FadeEdges(Samples& s, float inSeconds = 0.002f, float outSeconds = 0.01f);
// Soft saturation for grit.
inline float Drive(float x, float amount) { return std::tanh(x * amount) / std::tanh(amount); }
// Folds the last `crossfadeSeconds` over the start so the buffer loops without a seam.
void MakeSeamless(Samples& s, float crossfadeSeconds);
// A small feedback-delay room for space.
void Room(Samples& s, float mix, float size = 0.5f, float tailSeconds = 0.6f);

} // namespace gh::synth
