/*
 * Runs printf formatting into a stack buffer, with a second pass into a string sized to fit when
 * the text is longer; the other functions build on Format.
 */
#include "engine/core/Format.h"
#include <cstdarg>
#include <cstdio>

namespace gh {

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up `args`, so the second pass needs its own copy.
    va_list again;
    va_copy(again, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (n < 0) {
        va_end(again);
        return out;
    }
    // `n` leaves out the terminator: 255 characters fit, 256 take the second pass.
    if (size_t(n) < sizeof small) {
        out.assign(small, size_t(n));
    } else {
        // One extra char holds vsnprintf's terminator, cut off again below.
        out.resize(size_t(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(size_t(n));
    }
    va_end(again);
    return out;
}

std::string ToText(const Vector2& v, int decimals) { return Format("(%.*f, %.*f)", decimals, v.x, decimals, v.y); }
std::string ToText(const Vector3& v, int decimals) { return Format("(%.*f, %.*f, %.*f)", decimals, v.x, decimals, v.y, decimals, v.z); }
std::string ToText(float value, int decimals) { return Format("%.*f", decimals, value); }

std::string FormatFloat(float value) { return Format("%.7g", double(value)); }

} // namespace gh
