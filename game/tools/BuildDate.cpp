/*
 * Holds one version record for the whole program and turns its build and revision numbers into a
 * UTC date and text. SetVersion replaces the record, DateOf does the calendar arithmetic and
 * Format writes the result. Start puts both on the object's TextRenderer once, so a version set
 * after that doesn't reach the text.
 */
#include "game/tools/BuildDate.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/text/TextRenderer.h"
#include <chrono>
#include <cstdio>

namespace gh::game {

GH_REFLECT(BuildDate) { t.Field("format", &BuildDate::format); }

namespace {
VersionRecord& Current()
{
    // Created on first use, so it is ready even for a caller that runs during static
    // initialisation.
    static VersionRecord v{1, kVersionNumber, 0, 0};
    return v;
}
} // namespace

std::string VersionRecord::ToString() const
{
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build) + "." + std::to_string(revision);
}

VersionRecord BuildDate::Version() { return Current(); }
void BuildDate::SetVersion(const VersionRecord& v) { Current() = v; }
BuildDateTime BuildDate::Date() { return DateOf(Current()); }
std::string BuildDate::ToString(const std::string& format) { return Format(Date(), format); }

BuildDateTime BuildDate::DateOf(const VersionRecord& v)
{
    using namespace std::chrono;
    sys_days day = sys_days(year(2000) / January / 1) + days(v.build);
    // Widened before doubling, so a large revision can't overflow 32 bits.
    int64_t seconds = int64_t(v.revision) * 2;
    // Whole days move into the date: revision 43200 is 86400 seconds, which gives 00:00:00 on the
    // next day.
    day += days(seconds / 86400);
    seconds %= 86400;
    // The remainder keeps the sign of a negative revision. Revision -1 is -2 seconds, which
    // becomes 86398 and one day less: 23:59:58 on the day before.
    if (seconds < 0) {
        seconds += 86400;
        day -= days(1);
    }
    year_month_day ymd(day);
    BuildDateTime d;
    d.year = int(ymd.year());
    d.month = int(unsigned(ymd.month()));
    d.day = int(unsigned(ymd.day()));
    d.hour = int(seconds / 3600);
    d.minute = int(seconds / 60 % 60);
    d.second = int(seconds % 60);
    return d;
}

std::string BuildDate::Format(const BuildDateTime& d, const std::string& format)
{
    std::string pattern = format;
    // Short forms must be the whole string; a lone "d" inside a longer pattern is copied as it
    // stands.
    if (format == "g") pattern = "yyyy-MM-dd HH:mm";
    else if (format == "G") pattern = "yyyy-MM-dd HH:mm:ss";
    else if (format == "d") pattern = "yyyy-MM-dd";
    else if (format == "t") pattern = "HH:mm";
    else if (format == "T") pattern = "HH:mm:ss";
    struct Field {
        const char* token;
        int value;
        int width;
    };
    const Field fields[] = {{"yyyy", d.year, 4}, {"MM", d.month, 2}, {"dd", d.day, 2}, {"HH", d.hour, 2}, {"mm", d.minute, 2}, {"ss", d.second, 2}};
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        bool matched = false;
        // Tokens are case-sensitive: MM is the month, mm the minute. Text that matches no token is
        // copied one character at a time, so "dd/MM" on 5 March gives "05/03".
        for (const Field& f : fields) {
            size_t n = std::char_traits<char>::length(f.token);
            if (pattern.compare(i, n, f.token) == 0) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%0*d", f.width, f.value);
                out += buf;
                i += n;
                matched = true;
                break;
            }
        }
        if (!matched) out += pattern[i++];
    }
    return out;
}

void BuildDate::Start()
{
    if (auto* text = gameObject().GetComponent<TextRenderer>()) text->text = "BUILD " + Version().ToString() + "  " + ToString(format) + " UTC";
}

} // namespace gh::game
