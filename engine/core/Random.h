// Seeded random source: the same seed gives the same game.
#pragma once
#include "engine/core/Math.h"
#include <cstdint>
#include <random>

namespace gh {

// All draws advance the one engine, so adding, removing or reordering calls changes every later
// result for the same seed.
class Random {
public:
    explicit Random(uint32_t seed = 12345u) : engine_(seed) {}
    void Seed(uint32_t seed) { engine_.seed(seed); }

    float value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_); }
    // Inclusive for floats, exclusive of `maxExclusive` for integers.
    float Range(float minInclusive, float maxInclusive)
    {
        // An empty or reversed range returns the minimum without advancing the engine.
        if (maxInclusive <= minInclusive) return minInclusive;
        return minInclusive + (maxInclusive - minInclusive) * value();
    }
    int Range(int minInclusive, int maxExclusive)
    {
        if (maxExclusive <= minInclusive) return minInclusive;
        // The standard distribution includes its upper bound, hence the -1: Range(0, 3) gives 0, 1
        // or 2.
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
    }
    Vector3 insideUnitSphere()
    {
        // Points are drawn in the enclosing cube until one lands inside the sphere, which keeps
        // the density even but uses a varying number of draws.
        for (;;) {
            Vector3 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
            if (SqrMagnitude(v) <= 1.0f) return v;
        }
    }
    Vector3 onUnitSphere()
    {
        for (;;) {
            Vector3 v = insideUnitSphere();
            float l = Magnitude(v);
            // A vector this close to the centre is redrawn, since dividing by its length would be
            // imprecise or impossible.
            if (l > 1e-3f) return v / l;
        }
    }
    Vector2 insideUnitCircle()
    {
        for (;;) {
            Vector2 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
            if (glm::dot(v, v) <= 1.0f) return v;
        }
    }
    uint32_t NextU32() { return engine_(); }

private:
    std::mt19937 engine_;
};

} // namespace gh
