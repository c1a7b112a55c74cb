// The crash reporter's side of the platform: an asynchronous check that everything the reporter needs
// is there (fixing what it can), then its default application instance, which installs the engine's
// fatal-signal reporter in the persistent folder and reports what earlier runs left behind.
#pragma once
#include <functional>
#include <future>
#include <string>

namespace gh::game {

class AnalyticsLog;

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };
std::string ToString(DependencyStatus status);

class ICrashReporterPlatform {
public:
    virtual ~ICrashReporterPlatform() = default;
    // `done` runs on the main thread, from Update, once the check has finished.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    virtual void TakeDefaultInstance() = 0;
    // A handled error the game wants on record (the reporter's non-fatal report).
    virtual void RecordError(const std::string& message) = 0;
    virtual void Update() {}
    // What stood in the way when the check did not answer Available, in words a player can act on.
    virtual std::string dependencyProblem() const { return {}; }
};

class LocalCrashReporterPlatform final : public ICrashReporterPlatform {
public:
    // `folder` is the persistent folder (empty: none, so nothing can be reported).
    LocalCrashReporterPlatform(std::string folder, std::string version, AnalyticsLog* log);
    ~LocalCrashReporterPlatform() override;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void TakeDefaultInstance() override;
    void RecordError(const std::string& message) override;
    void Update() override;
    std::string dependencyProblem() const override { return problem_; }

    bool hasDefaultInstance() const { return taken_; }
    int reportedCrashes() const { return reportedCrashes_; }

private:
    std::string folder_, version_;
    AnalyticsLog* log_;
    struct Check {
        DependencyStatus status;
        std::string problem;
    };
    static Check CheckFolder(const std::string& folder);
    std::future<Check> check_;
    std::string problem_;
    std::function<void(DependencyStatus)> done_;
    bool taken_ = false;
    int reportedCrashes_ = 0;
};

} // namespace gh::game
