// The program's version record and the date of its build, shown on a text. The record's build number
// counts days since 2000-01-01 and its revision the seconds since that midnight halved (UTC); the
// program sets it at launch from the stamp its build wrote. Without one (tests, tools) both are 0.
#pragma once
#include "engine/core/Component.h"
#include "game/services/Version.h"
#include <cstdint>
#include <string>

namespace gh::game {

struct VersionRecord {
    int32_t major = 1, minor = 0, build = 0, revision = 0;
    // "1.122.9854.21600"
    std::string ToString() const;
};

// A date and time in UTC.
struct BuildDateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class BuildDate : public Component {
public:
    std::string format = "g";

    static VersionRecord Version();
    static void SetVersion(const VersionRecord& v);
    static BuildDateTime Date();
    static std::string ToString(const std::string& format);

    // The date a version record stands for: 2000-01-01 + build days + revision × 2 seconds.
    static BuildDateTime DateOf(const VersionRecord& v);
    // "g": date and time ("2026-12-24 11:30"), "G": with seconds, "d": the date, "t": the time, "T":
    // the time with seconds; any other text is a pattern of yyyy, MM, dd, HH, mm and ss.
    static std::string Format(const BuildDateTime& d, const std::string& format);

    void Start() override;
};

} // namespace gh::game
