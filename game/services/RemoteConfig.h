// The remote-configuration service (defaults, fetch, activate, values) and `RemoteConfigRC`, the game's
// wrapper that turns its "int_timer" into the interstitial cap. With no service, a fetch ends in an
// error and the cap keeps its value.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace gh::game {

enum class FetchOutcome { Completed, Failed, Cancelled };
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Throttled, Error, Other };

struct LastFetchInfo {
    LastFetchStatus status = LastFetchStatus::Failure;
    FetchFailureReason reason = FetchFailureReason::Other;
    std::string throttledEndTime;
};

class IRemoteConfigService {
public:
    virtual ~IRemoteConfigService() = default;
    virtual void SetDefaultsAsync(const std::map<std::string, int64_t>& defaults, std::function<void()> done) = 0;
    virtual void FetchAsync(double cacheExpirationSeconds, std::function<void(FetchOutcome)> done) = 0;
    virtual void ActivateAsync(std::function<void()> done) = 0;
    virtual int64_t GetLong(const std::string& key) const = 0;
    virtual LastFetchInfo lastFetch() const = 0;
};

// No service to reach: defaults are kept, every fetch fails with an error.
class NoRemoteConfigService final : public IRemoteConfigService {
public:
    void SetDefaultsAsync(const std::map<std::string, int64_t>& defaults, std::function<void()> done) override
    {
        defaults_ = defaults;
        if (done) done();
    }
    void FetchAsync(double, std::function<void(FetchOutcome)> done) override
    {
        last_ = {LastFetchStatus::Failure, FetchFailureReason::Error, {}};
        if (done) done(FetchOutcome::Failed);
    }
    void ActivateAsync(std::function<void()> done) override
    {
        if (done) done();
    }
    int64_t GetLong(const std::string& key) const override
    {
        auto it = defaults_.find(key);
        return it == defaults_.end() ? 0 : it->second;
    }
    LastFetchInfo lastFetch() const override { return last_; }

private:
    std::map<std::string, int64_t> defaults_;
    LastFetchInfo last_;
};

class RemoteConfigRC {
public:
    // `interstitialCapSeconds` is the cap it keeps up to date; its owner outlives it.
    RemoteConfigRC(int32_t& interstitialCapSeconds, IRemoteConfigService& service) : capSeconds_(interstitialCapSeconds), service_(service) {}
    bool inited = false;
    void Init();
    void FetchDataAsync();
    void FetchComplete(FetchOutcome fetch);

private:
    int32_t& capSeconds_;
    IRemoteConfigService& service_;
    // Answers that arrive after this wrapper is gone are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace gh::game
