// The portable trigonometry: the nearest float where the C libraries part (pinned bits, checked under
// node too), the C library's answers at zeros, infinities and the ends of the domains, agreement with
// the double-precision functions over whole ranges, and the C names in the program reaching it.
#include "engine/core/Trig.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace gh {
namespace {

uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Inputs where the desktop's and the browser's C library give different last bits; the pinned value
// is the nearest float to the true one (worked out to 200 bits).
TEST(Trig, GivesTheNearestFloatWhereTheCLibrariesDisagree)
{
    struct Case { const char* what; float got, nearest; };
    const Case cases[] = {
        {"sin 0x1.7645a2p-3", Sin(0x1.7645a2p-3f), 0x1.743132p-3f},
        {"sin 0x1.fd028ap-2", Sin(0x1.fd028ap-2f), 0x1.e84e3ep-2f},
        {"cos 0x1.c1205ap-1", Cos(0x1.c1205ap-1f), 0x1.475336p-1f},
        {"cos 0x1.58548ap+0", Cos(0x1.58548ap+0f), 0x1.ca6e82p-3f},
        {"atan2 0x1.7645a2p-2, 1.3", Atan2(0x1.7645a2p-2f, 1.3f), 0x1.18a8p-2f},
        {"atan2 0x1.3da9d2p+2, 1.3", Atan2(0x1.3da9d2p+2f, 1.3f), 0x1.508c1ap+0f},
        {"acos 0x1.24af4cp-1", Acos(0x1.24af4cp-1f), 0x1.ecb018p-1f},
        {"acos 0x1.3765fcp-1", Acos(0x1.3765fcp-1f), 0x1.d581bap-1f},
    };
    for (const Case& c : cases) EXPECT_EQ(Bits(c.got), Bits(c.nearest)) << c.what << ": " << c.got << " against " << c.nearest;
}

TEST(Trig, ZerosInfinitiesAndTheEndsOfTheDomainsAsTheCLibraryAnswers)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float pi = 0x1.921fb6p+1f, halfPi = 0x1.921fb6p+0f, quarterPi = 0x1.921fb6p-1f;
    struct Case { const char* what; float got, want; };
    const Case cases[] = {
        {"sin -0", Sin(-0.0f), -0.0f}, {"cos -0", Cos(-0.0f), 1.0f}, {"tan -0", Tan(-0.0f), -0.0f},
        {"atan inf", Atan(inf), halfPi}, {"atan -inf", Atan(-inf), -halfPi}, {"atan -0", Atan(-0.0f), -0.0f},
        {"atan2 +0, +0", Atan2(0.0f, 0.0f), 0.0f}, {"atan2 -0, +0", Atan2(-0.0f, 0.0f), -0.0f},
        {"atan2 +0, -0", Atan2(0.0f, -0.0f), pi}, {"atan2 -0, -0", Atan2(-0.0f, -0.0f), -pi},
        {"atan2 +0, -1", Atan2(0.0f, -1.0f), pi}, {"atan2 -0, -1", Atan2(-0.0f, -1.0f), -pi},
        {"atan2 1, 0", Atan2(1.0f, 0.0f), halfPi}, {"atan2 -1, -0", Atan2(-1.0f, -0.0f), -halfPi},
        {"atan2 inf, inf", Atan2(inf, inf), quarterPi}, {"atan2 -inf, -inf", Atan2(-inf, -inf), -3 * quarterPi},
        {"atan2 1, -inf", Atan2(1.0f, -inf), pi}, {"atan2 inf, 1", Atan2(inf, 1.0f), halfPi},
        {"asin 1", Asin(1.0f), halfPi}, {"asin -1", Asin(-1.0f), -halfPi}, {"asin -0", Asin(-0.0f), -0.0f},
        {"acos 1", Acos(1.0f), 0.0f}, {"acos -1", Acos(-1.0f), pi}, {"acos 0", Acos(0.0f), halfPi},
    };
    for (const Case& c : cases) EXPECT_EQ(Bits(c.got), Bits(c.want)) << c.what << ": " << c.got << " against " << c.want;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float nans[] = {Sin(inf), Cos(-inf), Tan(inf), Sin(nan), Atan(nan), Atan2(nan, 1.0f), Atan2(1.0f, nan),
                          Asin(1.5f), Acos(-1.0001f), Asin(nan), Acos(inf)};
    for (float v : nans) EXPECT_TRUE(std::isnan(v)) << v;
    float s = 0, c = 0;
    SinCos(inf, s, c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c));
}

// The double-precision functions rounded to float are the reference (they differ between the C
// libraries by a double's last bit, far below a float's).
TEST(Trig, AgreesWithTheDoublePrecisionFunctionsOverWholeRanges)
{
    struct Range { float from, to; int steps; };
    const Range angles[] = {{-10, 10, 40001}, {-1000, 1000, 20001}, {-1e6f, 1e6f, 2001}, {-1e-4f, 1e-4f, 2001}};
    int checked = 0;
    for (const Range& r : angles)
        for (int i = 0; i < r.steps; ++i) {
            float x = r.from + (r.to - r.from) * float(i) / float(r.steps - 1);
            double d = x;
            float s = 0, c = 0;
            SinCos(x, s, c);
            ASSERT_EQ(Bits(Sin(x)), Bits(float(std::sin(d)))) << "sin " << x;
            ASSERT_EQ(Bits(Cos(x)), Bits(float(std::cos(d)))) << "cos " << x;
            ASSERT_EQ(Bits(s), Bits(Sin(x))) << "sincos " << x;
            ASSERT_EQ(Bits(c), Bits(Cos(x))) << "sincos " << x;
            ASSERT_EQ(Bits(Tan(x)), Bits(float(std::tan(d)))) << "tan " << x;
            ASSERT_EQ(Bits(Atan(x)), Bits(float(std::atan(d)))) << "atan " << x;
            float y = x * 0.37f - 1.5f;
            ASSERT_EQ(Bits(Atan2(y, x)), Bits(float(std::atan2(double(y), d)))) << "atan2 " << y << ", " << x;
            ++checked;
        }
    for (int i = 0; i <= 40000; ++i) {
        float x = -1.0f + 2.0f * float(i) / 40000.0f;
        ASSERT_EQ(Bits(Asin(x)), Bits(float(std::asin(double(x))))) << "asin " << x;
        ASSERT_EQ(Bits(Acos(x)), Bits(float(std::acos(double(x))))) << "acos " << x;
    }
    EXPECT_GT(checked, 60000);
    // Far out a float's own step is more than a turn: the result stays a sine.
    for (float x : {3.0e7f, 1.0e20f, -3.4e38f}) EXPECT_LE(std::fabs(Sin(x)), 1.0f) << x;
}

// The program's C names are these functions, so the standard library's float overloads (and the
// physics library, which calls them) give the same bits; called through pointers so the compiler
// does not work them out itself.
TEST(Trig, TheCLibrarysNamesInTheProgramAreThese)
{
    float (*volatile sinf_)(float) = &::sinf;
    float (*volatile cosf_)(float) = &::cosf;
    float (*volatile tanf_)(float) = &::tanf;
    float (*volatile asinf_)(float) = &::asinf;
    float (*volatile acosf_)(float) = &::acosf;
    float (*volatile atanf_)(float) = &::atanf;
    float (*volatile atan2f_)(float, float) = &::atan2f;
    for (int i = 0; i < 20000; ++i) {
        float x = float(i) * 0.00731f;
        float u = std::fmod(x, 2.0f) - 1.0f;
        ASSERT_EQ(Bits(sinf_(x)), Bits(Sin(x))) << x;
        ASSERT_EQ(Bits(cosf_(x)), Bits(Cos(x))) << x;
        ASSERT_EQ(Bits(tanf_(x)), Bits(Tan(x))) << x;
        ASSERT_EQ(Bits(atanf_(x)), Bits(Atan(x))) << x;
        ASSERT_EQ(Bits(atan2f_(x, 1.3f)), Bits(Atan2(x, 1.3f))) << x;
        ASSERT_EQ(Bits(asinf_(u)), Bits(Asin(u))) << u;
        ASSERT_EQ(Bits(acosf_(u)), Bits(Acos(u))) << u;
    }
}

} // namespace
} // namespace gh
