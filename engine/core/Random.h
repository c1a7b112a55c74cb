// Seeded random source: the same seed gives the same game on every compiler and standard library.
//
// The generator is PCG32 (XSH-RR output over a 64-bit linear congruential state), and every mapping
// from its 32-bit words to game values is ours, so nothing depends on how a library implements its
// distributions:
//   state    <- state * 6364136223846793005 + increment          (mod 2^64, increment odd)
//   word     =  rotate_right(uint32(((old >> 18) ^ old) >> 27), old >> 59)
//   seeding  :  increment = (stream << 1) | 1; state = 0; step; state += seed; step
//   value()  =  (word >> 8) * 2^-24, in [0, 1) with 24 bits (every such float is exact)
//   Range(float a, b) = a + (b - a) * value(); a when b <= a
//   Range(int a, b)   : n = b - a; words below (2^32 - n) mod n are drawn again; a + word mod n
//                       (no bias); a when b <= a
//   vectors  : rejection from the cube [-1, 1]^3 (or the square) drawn x, y, z in that order
// A named stream uses the same seed with the FNV-1a 64-bit hash of its name as the stream number, so
// streams of one seed never overlap and adding one leaves every other stream's numbers as they were.
#pragma once
#include "engine/core/Math.h"
#include <cstdint>
#include <string_view>

namespace gh {

class Random {
public:
    explicit Random(uint64_t seed = 12345u, uint64_t stream = 0) { Seed(seed, stream); }
    // The stream of `seed` called `name` (see above).
    static Random Named(uint64_t seed, std::string_view name) { return Random(seed, StreamOf(name)); }
    static constexpr uint64_t StreamOf(std::string_view name)
    {
        uint64_t h = 14695981039346656037ull;
        for (char c : name) h = (h ^ uint64_t(uint8_t(c))) * 1099511628211ull;
        return h;
    }

    void Seed(uint64_t seed, uint64_t stream = 0)
    {
        increment_ = (stream << 1u) | 1u;
        state_ = 0;
        NextU32();
        state_ += seed;
        NextU32();
    }

    uint32_t NextU32()
    {
        uint64_t old = state_;
        state_ = old * 6364136223846793005ull + increment_;
        uint32_t shifted = uint32_t(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = uint32_t(old >> 59u);
        return (shifted >> rot) | (shifted << ((32u - rot) & 31u));
    }

    float value() { return float(NextU32() >> 8) * (1.0f / 16777216.0f); }
    // Inclusive for floats, exclusive of `maxExclusive` for integers.
    float Range(float minInclusive, float maxInclusive)
    {
        if (maxInclusive <= minInclusive) return minInclusive;
        return minInclusive + (maxInclusive - minInclusive) * value();
    }
    int Range(int minInclusive, int maxExclusive)
    {
        if (maxExclusive <= minInclusive) return minInclusive;
        uint32_t n = uint32_t(int64_t(maxExclusive) - int64_t(minInclusive));
        uint32_t threshold = (0u - n) % n;
        for (;;) {
            uint32_t word = NextU32();
            if (word >= threshold) return int(int64_t(minInclusive) + int64_t(word % n));
        }
    }
    Vector3 insideUnitSphere()
    {
        for (;;) {
            float x = Range(-1.0f, 1.0f), y = Range(-1.0f, 1.0f), z = Range(-1.0f, 1.0f);
            Vector3 v(x, y, z);
            if (SqrMagnitude(v) <= 1.0f) return v;
        }
    }
    Vector3 onUnitSphere()
    {
        for (;;) {
            Vector3 v = insideUnitSphere();
            float l = Magnitude(v);
            if (l > 1e-3f) return v / l;
        }
    }
    Vector2 insideUnitCircle()
    {
        for (;;) {
            float x = Range(-1.0f, 1.0f), y = Range(-1.0f, 1.0f);
            Vector2 v(x, y);
            if (glm::dot(v, v) <= 1.0f) return v;
        }
    }

private:
    uint64_t state_ = 0;
    uint64_t increment_ = 1;
};

} // namespace gh
