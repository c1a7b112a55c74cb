// The real time of day: the one place the engine and the game read it, as seconds since 1970 (UTC) or as
// a calendar date. Tests fix it with WallClock::Fixed, so dates in file names and records are known.
#pragma once
#include <ctime>
#include <string>

namespace gh::WallClock {

// Seconds since 1970-01-01 00:00 UTC. Safe to call from a signal handler.
double Seconds();
// The date and time of Seconds(), in UTC or in the machine's time zone.
std::tm Utc();
std::tm Local();
// strftime's `format` of the date, with "%f" (milliseconds, three digits) added.
std::string Format(const char* format, bool local = false);

// While one lives, the clock reads `seconds` (and tests may move it on with Set).
class Fixed {
public:
    explicit Fixed(double seconds);
    ~Fixed();
    Fixed(const Fixed&) = delete;
    Fixed& operator=(const Fixed&) = delete;
    void Set(double seconds);
};

} // namespace gh::WallClock
