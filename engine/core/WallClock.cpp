/*
 * Turns the current moment into seconds, a calendar date or formatted text. One atomic integer
 * decides the source: its unset value means the system clock, anything else is the fixed time, so
 * the calendar forms and the formatter follow a fixed time too.
 */
#include "engine/core/WallClock.h"
#include <atomic>
#include <cmath>
#include <cstdint>
#include <time.h>

namespace gh::WallClock {
namespace {
// Microseconds; kUnset while the real clock is read. An atomic integer keeps Seconds() signal-safe.
constexpr int64_t kUnset = INT64_MIN;
std::atomic<int64_t> gFixed{kUnset};

std::tm Calendar(double seconds, bool local)
{
    // Floor rather than truncation: -0.5 belongs to second -1, not 0.
    std::time_t t = std::time_t(std::floor(seconds));
    std::tm tm{};
    if (local) localtime_r(&t, &tm);
    else gmtime_r(&t, &tm);
    return tm;
}
} // namespace

double Seconds()
{
    int64_t fixed = gFixed.load(std::memory_order_relaxed);
    if (fixed != kUnset) return double(fixed) / 1e6;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

std::tm Utc() { return Calendar(Seconds(), false); }
std::tm Local() { return Calendar(Seconds(), true); }

std::string Format(const char* format, bool local)
{
    double now = Seconds();
    std::tm tm = Calendar(now, local);
    int ms = int(std::fmod(now, 1.0) * 1000.0);
    // fmod keeps the sign, so -0.25 gives -250, which becomes 750 and agrees with the floored
    // second.
    if (ms < 0) ms += 1000;
    char milli[4] = {char('0' + ms / 100), char('0' + ms / 10 % 10), char('0' + ms % 10), 0};
    std::string fmt;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 'f') {
            fmt += milli;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            // Copied as a pair, so "%%f" ends as a literal "%f".
            fmt += "%%";
            ++p;
        } else {
            fmt += *p;
        }
    }
    char out[256];
    size_t n = std::strftime(out, sizeof out, fmt.c_str(), &tm);
    return std::string(out, n);
}

Fixed::Fixed(double seconds) { Set(seconds); }
Fixed::~Fixed() { gFixed.store(kUnset); }
void Fixed::Set(double seconds) { gFixed.store(int64_t(std::llround(seconds * 1e6))); }

} // namespace gh::WallClock
