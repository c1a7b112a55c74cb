// The remote-configuration service over the same remote document as the analytics values (a file in
// the persistent folder or the content folder, or an address): defaults, fetch, activate, read. Every
// step answers later, on the main thread, as a real service would.
#pragma once
#include "game/services/RemoteConfig.h"
#include "game/services/RemoteKeys.h"
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gh {
class WebRequests;
}

namespace gh::game {

class LocalRemoteConfigService final : public IRemoteConfigService {
public:
    struct Options {
        std::vector<std::string> files; // tried in order; the first that exists is read
        std::string address;            // when set, fetched instead of the files
        long timeoutMs = 4000;
        std::shared_ptr<RemoteValueGuard> guard = std::make_shared<RemoteValueGuard>(); // as RemoteValueSource's
    };
    LocalRemoteConfigService(WebRequests* web, Options options);
    ~LocalRemoteConfigService() override;

    void SetDefaultsAsync(const std::map<std::string, int64_t>& defaults, std::function<void()> done) override;
    void FetchAsync(double cacheExpirationSeconds, std::function<void(FetchOutcome)> done) override;
    void ActivateAsync(std::function<void()> done) override;
    int64_t GetLong(const std::string& key) const override;
    LastFetchInfo lastFetch() const override { return last_; }

    // Runs the answers that are due. Called every frame.
    void Update();

private:
    void FinishFetch(bool ok, const std::string& text, const std::string& source, const std::string& error,
                     std::function<void(FetchOutcome)> done);

    WebRequests* web_;
    Options options_;
    std::map<std::string, int64_t> defaults_;
    std::map<std::string, std::string> fetched_, active_;
    LastFetchInfo last_;
    std::deque<std::function<void()>> due_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace gh::game
