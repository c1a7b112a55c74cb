// The random source: its mappings keep to their ranges at the edges, and a world's named streams
// follow its seed alone, each untouched by draws from the others.
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include <gtest/gtest.h>
#include <climits>
#include <set>

namespace gh {
namespace {

TEST(Random, IntegerRangesKeepToTheirBoundsAtTheEdges)
{
    struct Case { int lo, hi; };
    const Case cases[] = {{0, 1}, {-3, 4}, {0, 3}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN + 2}, {INT_MAX - 2, INT_MAX}};
    Random r(99);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            int v = r.Range(c.lo, c.hi);
            ASSERT_GE(v, c.lo) << c.lo << ".." << c.hi;
            ASSERT_LT(v, c.hi) << c.lo << ".." << c.hi;
            seen.insert(v);
        }
        // Small ranges are covered whole; nothing sticks to one value in the wide ones.
        int64_t width = int64_t(c.hi) - int64_t(c.lo);
        EXPECT_EQ(int64_t(seen.size()), width <= 7 ? width : int64_t(seen.size())) << c.lo << ".." << c.hi;
        EXPECT_GT(seen.size(), size_t(width > 1 ? 1 : 0)) << c.lo << ".." << c.hi;
    }
    // An empty or reversed range gives its lower end and draws nothing.
    Random a(5), b(5);
    EXPECT_EQ(a.Range(4, 4), 4);
    EXPECT_EQ(a.Range(9, 2), 9);
    EXPECT_EQ(a.Range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(a.NextU32(), b.NextU32());
}

TEST(Random, FloatsStayBelowOneAndCoverTheUnitInterval)
{
    Random r(3);
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    for (int i = 0; i < 1000; ++i) {
        Vector3 v = r.onUnitSphere();
        ASSERT_NEAR(Magnitude(v), 1.0f, 1e-5f);
    }
}

TEST(Random, AWorldsStreamsFollowItsSeedAndLeaveEachOtherAlone)
{
    WorldOptions options;
    options.seed = 777;
    World a(options), b(options);
    // The same seed gives the same numbers, whichever stream was asked for first.
    int fromB = b.Stream("chest").Range(0, 1000000);
    int playB = b.random.Range(0, 1000000);
    EXPECT_EQ(a.random.Range(0, 1000000), playB);
    EXPECT_EQ(a.Stream("chest").Range(0, 1000000), fromB);
    // Draws from one stream move no other.
    for (int i = 0; i < 50; ++i) a.Stream("particles").NextU32();
    EXPECT_EQ(a.random.NextU32(), b.random.NextU32());
    EXPECT_EQ(&a.Stream("chest"), &a.Stream("chest"));
    // Streams of one seed differ from each other and from another seed's.
    options.seed = 778;
    World c(options);
    EXPECT_NE(a.Stream("shop").NextU32(), a.Stream("spawners").NextU32());
    EXPECT_NE(a.random.NextU32(), c.random.NextU32());
}

TEST(Random, ParticlesDrawFromTheirOwnStream)
{
    World quiet, busy;
    auto make = [&](const char* name) {
        auto* ps = busy.CreateObject(name)->AddComponent<ParticleSystem>();
        ps->maxParticles = 100;
        ps->startSize = {0.1f, 1.0f};
        return ps;
    };
    ParticleSystem* first = make("Sparks");
    first->Emit(40);
    busy.Frame(1.0f / 60.0f);
    quiet.Frame(1.0f / 60.0f);
    ASSERT_EQ(first->particles().size(), size_t(40));
    EXPECT_EQ(busy.random.NextU32(), quiet.random.NextU32());
    // Systems of one world share the stream rather than each repeating the same particles.
    ParticleSystem* second = make("More");
    second->Emit(1);
    ASSERT_EQ(second->particles().size(), size_t(1));
    EXPECT_NE(second->particles()[0].size, first->particles()[0].size);
}

} // namespace
} // namespace gh
