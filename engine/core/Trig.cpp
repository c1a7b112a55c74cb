#include "engine/core/Trig.h"
#include <cstddef>
#include <cstdint>

namespace gh {
namespace {

constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kPiD = 0x1.921fb54442d18p+1;
constexpr double kTwoPi = 0x1.921fb54442d18p+2;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 = kHalfPi1 + kHalfPi2 + kHalfPi3, the first two with 30 bits so k times them is exact.
constexpr double kHalfPi1 = 0x1.921fb548p+0;
constexpr double kHalfPi2 = -0x1.de973dc8p-31;
constexpr double kHalfPi3 = -0x1.9d9cceba3f91fp-62;
constexpr double kSixthPi = 0x1.0c152382d7366p-1;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kThreeQuarterPi = 0x1.2d97c7f3321d2p+1;
constexpr double kSqrt3 = 0x1.bb67ae8584caap+0;
constexpr double kTanTwelfthPi = 0x1.126145e9ecd56p-2;

// sum of c[i] x^i by Horner's rule, the highest power first.
template <size_t N>
double Polynomial(const double (&c)[N], double x)
{
    double p = c[N - 1];
    for (size_t i = N - 1; i-- > 0;) p = p * x + c[i];
    return p;
}

// Taylor series on |r| <= pi/4, in powers of -r^2; the last terms are below 2^-60 of the result.
constexpr double kSinTerms[] = {1.0, 1.0 / 6.0, 1.0 / 120.0, 1.0 / 5040.0, 1.0 / 362880.0, 1.0 / 39916800.0,
                                1.0 / 6227020800.0, 1.0 / 1307674368000.0, 1.0 / 355687428096000.0, 1.0 / 121645100408832000.0};
constexpr double kCosTerms[] = {1.0, 1.0 / 2.0, 1.0 / 24.0, 1.0 / 720.0, 1.0 / 40320.0, 1.0 / 3628800.0, 1.0 / 479001600.0,
                                1.0 / 87178291200.0, 1.0 / 20922789888000.0, 1.0 / 6402373705728000.0, 1.0 / 2432902008176640000.0};
double SinKernel(double r) { return r * Polynomial(kSinTerms, -(r * r)); }
double CosKernel(double r) { return Polynomial(kCosTerms, -(r * r)); }

// x = r + quadrant * pi/2 with |r| <= pi/4 (a little more for huge x); x finite.
double Reduce(double x, int& quadrant)
{
    quadrant = 0;
    if (__builtin_fabs(x) <= kQuarterPi) return x; // also keeps the sign of a zero
    if (__builtin_fabs(x) > 1.0e7) x = __builtin_fmod(x, kTwoPi); // exact, so the same everywhere
    double k = __builtin_floor(x * kTwoOverPi + 0.5);
    quadrant = int(int64_t(k) & 3);
    return ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
}

// atan for a >= 0 (infinity included).
double AtanNonNegative(double a)
{
    bool inverted = a > 1.0;
    if (inverted) a = 1.0 / a;
    bool shifted = a > kTanTwelfthPi;
    if (shifted) a = (a * kSqrt3 - 1.0) / (a + kSqrt3);
    // a + a (-a^2/3 + a^4/5 - ...) to a^29/29, which is below 2^-56 of a.
    constexpr double c[] = {-1.0 / 3, 1.0 / 5, -1.0 / 7, 1.0 / 9, -1.0 / 11, 1.0 / 13, -1.0 / 15,
                            1.0 / 17, -1.0 / 19, 1.0 / 21, -1.0 / 23, 1.0 / 25, -1.0 / 27, 1.0 / 29};
    double t2 = a * a;
    double r = a + a * (Polynomial(c, t2) * t2);
    if (shifted) r += kSixthPi;
    return inverted ? kHalfPi - r : r;
}

// atan2 of doubles, quadrant and signed zeros as the C library gives them; not NaN.
double Atan2Double(double y, double x)
{
    bool negative = __builtin_signbit(y);
    double a;
    if (__builtin_isinf(x) && __builtin_isinf(y)) a = x > 0 ? kQuarterPi : kThreeQuarterPi;
    else if (y == 0.0) a = __builtin_signbit(x) ? kPiD : 0.0;
    else if (x == 0.0) a = kHalfPi;
    else {
        a = AtanNonNegative(__builtin_fabs(y) / __builtin_fabs(x));
        if (x < 0) a = kPiD - a;
    }
    return negative ? -a : a;
}

} // namespace

void SinCos(float x, float& sin, float& cos)
{
    if (!__builtin_isfinite(x)) {
        sin = cos = x - x;
        return;
    }
    int q = 0;
    double r = Reduce(x, q);
    double s = SinKernel(r), c = CosKernel(r);
    double sv[4] = {s, c, -s, -c};
    sin = float(sv[q]);
    cos = float(sv[(q + 1) & 3]);
}

float Sin(float x)
{
    if (!__builtin_isfinite(x)) return x - x;
    int q = 0;
    double r = Reduce(x, q);
    double v = q & 1 ? CosKernel(r) : SinKernel(r);
    return float(q & 2 ? -v : v);
}

float Cos(float x)
{
    if (!__builtin_isfinite(x)) return x - x;
    int q = 0;
    double r = Reduce(x, q);
    double v = q & 1 ? SinKernel(r) : CosKernel(r);
    return float((q + 1) & 2 ? -v : v);
}

float Tan(float x)
{
    if (!__builtin_isfinite(x)) return x - x;
    int q = 0;
    double r = Reduce(x, q);
    double s = SinKernel(r), c = CosKernel(r);
    return float(q & 1 ? -c / s : s / c);
}

float Atan(float x)
{
    if (__builtin_isnan(x)) return x;
    double a = AtanNonNegative(__builtin_fabs(double(x)));
    return float(__builtin_signbit(x) ? -a : a);
}

float Atan2(float y, float x)
{
    if (__builtin_isnan(x) || __builtin_isnan(y)) return x + y;
    return float(Atan2Double(y, x));
}

float Asin(float x)
{
    double d = x;
    double c = __builtin_sqrt((1.0 - d) * (1.0 + d)); // exact product for a float x; NaN beyond [-1, 1]
    if (__builtin_isnan(c)) return __builtin_isnan(x) ? x : (x - x) / (x - x);
    return float(Atan2Double(d, c));
}

float Acos(float x)
{
    double d = x;
    double s = __builtin_sqrt((1.0 - d) * (1.0 + d));
    if (__builtin_isnan(s)) return __builtin_isnan(x) ? x : (x - x) / (x - x);
    return float(Atan2Double(s, d));
}

} // namespace gh

// The C library's own names, so that everything in the program computes these the same way: glm,
// the standard library's float overloads and, above all, the physics library, which is Debian's build
// on the desktop (its calls bind to these definitions of the program before the C library's) and our
// build beside these on the web. This file includes no standard header, so nothing declares them first.
extern "C" {
float sinf(float x) { return gh::Sin(x); }
float cosf(float x) { return gh::Cos(x); }
float tanf(float x) { return gh::Tan(x); }
void sincosf(float x, float* s, float* c) { gh::SinCos(x, *s, *c); }
float asinf(float x) { return gh::Asin(x); }
float acosf(float x) { return gh::Acos(x); }
float atanf(float x) { return gh::Atan(x); }
float atan2f(float y, float x) { return gh::Atan2(y, x); }
}
