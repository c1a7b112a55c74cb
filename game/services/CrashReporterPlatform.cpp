/*
 * Checks that crash reports can be kept, passes on those left by an earlier run and records errors
 * that did not end the program. The folder check works on its own copy of the path, on another
 * thread where there are threads; Update picks up the result and calls the waiting callbacks.
 * TakeDefaultInstance does not wait for that check.
 */
#include "game/services/CrashReporterPlatform.h"
#include "engine/core/Log.h"
#include "engine/platform/CrashReporter.h"
#include "engine/platform/Threads.h"
#include "game/services/AnalyticsLog.h"
#include "engine/platform/Files.h"
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace gh::game {

std::string ToString(DependencyStatus status)
{
    switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

namespace {

std::string LineValue(const std::string& text, const std::string& key)
{
    // The leading newline ties the key to the start of a line, so a key on the report's very first
    // line is not found.
    size_t at = text.find("\n" + key + ": ");
    if (at == std::string::npos) return {};
    // Steps over the newline, the key, the colon and the space: for "time" that is 4 + 3 = 7
    // characters.
    at += key.size() + 3;
    size_t end = text.find('\n', at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// "SIGSEGV (invalid memory access), version 7, time 1766442000": what a reader needs from a report.
std::string Summary(const std::string& report)
{
    std::string signal = LineValue(report, "signal");
    // The signal is the one value a summary needs; a missing version or time is just left out.
    if (signal.empty()) return "unreadable report";
    std::string out = signal;
    if (std::string v = LineValue(report, "version"); !v.empty()) out += ", version " + v;
    if (std::string t = LineValue(report, "time"); !t.empty()) out += ", time " + t;
    return out;
}

} // namespace

// The reporter needs a crash folder it can write into; make it if it is missing.
LocalCrashReporterPlatform::Check LocalCrashReporterPlatform::CheckFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    if (folder.empty()) return {DependencyStatus::UnavailableMissing, "there is no data folder to keep crash reports in"};
    std::error_code ec;
    fs::path crashes = fs::path(folder) / "crashes";
    // A failure here is not final: the directory test below decides, and ec only adds the reason
    // to its message.
    fs::create_directories(crashes, ec);
    std::error_code isDirError; // a path too long for the system must be an answer, not a throw on the check thread
    if (!fs::is_directory(crashes, isDirError)) return {DependencyStatus::UnavailableMissing, "cannot create the folder " + crashes.string() + (ec ? ": " + ec.message() : "")};
    // A folder can exist and still refuse writes, so a small file is really written and then
    // removed.
    fs::path probe = crashes / ".write-check";
    std::string error;
    int fd = FileIO::OpenForWriting(probe.string(), O_TRUNC, error);
    if (fd < 0) return {DependencyStatus::UnavailableOther, error};
    bool wrote = FileIO::WriteAll(fd, "ok");
    // Kept at once, because closing and removing the file may change errno before the message is
    // built.
    int err = errno;
    ::close(fd);
    fs::remove(probe, ec);
    if (!wrote) return {DependencyStatus::UnavailableOther, "cannot write " + probe.string() + ": " + std::strerror(err)};
    return {DependencyStatus::Available, {}};
}

LocalCrashReporterPlatform::LocalCrashReporterPlatform(std::string folder, std::string version, AnalyticsLog* log)
    : folder_(std::move(folder)), version_(std::move(version)), log_(log)
{
}

LocalCrashReporterPlatform::~LocalCrashReporterPlatform()
{
    // Waits for a running check, or runs a deferred one now; either way its answer is dropped, as
    // only Update calls the callbacks.
    if (check_.valid()) check_.wait();
}

void LocalCrashReporterPlatform::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done)
{
    // The future stays valid until Update takes the result, so a finished check still counts as
    // under way here.
    if (check_.valid()) {
        // One check at a time; a second caller hears the same answer.
        auto first = std::move(done_);
        done_ = [first, done](DependencyStatus s) {
            if (first) first(s);
            if (done) done(s);
        };
        return;
    }
    done_ = std::move(done);
    // Without threads the check runs on the main thread, at the next Update.
    check_ = std::async(kThreadsAvailable ? std::launch::async : std::launch::deferred, [folder = folder_] { return CheckFolder(folder); });
}

void LocalCrashReporterPlatform::Update()
{
    // A deferred check reports "deferred" rather than "timeout", so it gets past this line and
    // get() runs it on the spot.
    if (!check_.valid() || check_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return;
    Check check = check_.get();
    problem_ = check.problem;
    // The future is spent and the callback moved out before the call, so the callback may ask for
    // a new check without its own request being lost.
    if (auto cb = std::move(done_)) cb(check.status);
}

void LocalCrashReporterPlatform::TakeDefaultInstance()
{
    if (taken_ || folder_.empty()) return;
    taken_ = true;
    // Handlers already installed are kept. A failed install is only logged, since the earlier
    // run's reports can still be collected.
    if (!CrashReporter::installed() && !CrashReporter::Install(folder_, version_))
        Log::Warning("crash reporter: could not install the fatal-signal handlers");
    for (const std::string& report : CrashReporter::CollectPendingReports(folder_)) {
        ++reportedCrashes_;
        Log::Warning("previous run crashed: " + Summary(report));
        if (log_) log_->Write("crash", "previous_run_crashed", {{"report", report}});
    }
}

void LocalCrashReporterPlatform::RecordError(const std::string& message)
{
    if (log_) log_->Write("crash", "non_fatal", {{"message", message}});
}

} // namespace gh::game
