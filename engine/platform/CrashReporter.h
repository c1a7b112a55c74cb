// Writes a report when the game dies from a fatal signal (signal, time, version, backtrace) into the
// persistent folder, and hands the reports of earlier runs to the game at the next start.
#pragma once
#include <string>
#include <vector>

namespace gh {

class CrashReporter {
public:
    // Installs the handlers; reports go to <folder>/crashes/. `version` names the program and its version
    // as the report gives them. Safe to call again with another folder.
    static bool Install(const std::string& folder, const std::string& version);
    static void Uninstall();
    static bool installed();
    // Reports written by earlier runs that were not handed out yet; they move to crashes/reported/.
    static std::vector<std::string> CollectPendingReports(const std::string& folder);
};

} // namespace gh
