/*
 * Answers remote-configuration calls from a web address or, without one, from the first local file
 * that exists. Defaults, file fetches and activations queue closures in due_, which Update runs; a
 * web fetch finishes inside the web callback instead. Both kinds of fetch meet in FinishFetch,
 * which parses, checks and stores the values in fetched_. GetLong reads only active_ and
 * defaults_, so fetched values stay unseen until the closure queued by ActivateAsync has run.
 */
#include "game/services/LocalRemoteConfig.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/platform/WebRequests.h"
#include "game/services/RemoteKeys.h"
#include "game/services/RemoteValueSource.h"
#include <charconv>
#include <filesystem>

namespace gh::game {

LocalRemoteConfigService::LocalRemoteConfigService(WebRequests* web, Options options) : web_(web), options_(std::move(options)) {}

LocalRemoteConfigService::~LocalRemoteConfigService() { *alive_ = false; }

void LocalRemoteConfigService::SetDefaultsAsync(const std::map<std::string, int64_t>& defaults, std::function<void()> done)
{
    defaults_ = defaults;
    due_.push_back([done] {
        if (done) done();
    });
}

void LocalRemoteConfigService::FetchAsync(double, std::function<void(FetchOutcome)> done)
{
    last_ = {LastFetchStatus::Pending, FetchFailureReason::None, {}};
    if (!options_.address.empty() && web_) {
        WebRequest req;
        req.url = options_.address;
        req.timeoutMs = options_.timeoutMs;
        req.maxResponseBytes = 1u << 20;
        std::weak_ptr<bool> alive = alive_;
        // The answer can come after this service is gone, so the weak pointer is tested before any
        // member is touched; alive_ is released together with the service.
        web_->Send(std::move(req), [this, alive, done](const WebResponse& res) {
            if (alive.expired()) return;
            FinishFetch(res.ok(), res.text, "the answer", res.error, done);
        });
        return;
    }
    due_.push_back([this, done] {
        // The first file that exists decides the outcome: if it cannot be read or parsed the fetch
        // fails, and the files after it are not tried.
        for (auto& f : options_.files) {
            std::error_code ec;
            if (!std::filesystem::exists(f, ec)) continue;
            std::string text, error;
            bool read = ReadWholeFile(f, text, error, RemoteValueSource::kMaxDocumentBytes);
            FinishFetch(read, text, f, error, done);
            return;
        }
        FinishFetch(false, "", "", "no remote document", done);
    });
}

void LocalRemoteConfigService::FinishFetch(bool ok, const std::string& text, const std::string& source, const std::string& error,
                                           std::function<void(FetchOutcome)> done)
{
    std::map<std::string, std::string> values;
    std::string problem = error;
    if (ok && !RemoteValueSource::Parse(text, source, values, problem)) ok = false;
    if (ok) CheckRemoteValues(values, *options_.guard, source);
    if (ok) {
        // Replaced only on success, so an activation after a failed fetch applies what the last
        // successful one brought.
        fetched_ = std::move(values);
        last_ = {LastFetchStatus::Success, FetchFailureReason::None, {}};
    } else {
        Log::Debug("remote configuration fetch failed: " + problem);
        last_ = {LastFetchStatus::Failure, FetchFailureReason::Error, {}};
    }
    if (done) done(ok ? FetchOutcome::Completed : FetchOutcome::Failed);
}

void LocalRemoteConfigService::ActivateAsync(std::function<void()> done)
{
    due_.push_back([this, done] {
        active_ = fetched_;
        if (done) done();
    });
}

int64_t LocalRemoteConfigService::GetLong(const std::string& key) const
{
    // The text must be a number to its last character: "30" gives 30, while "30s" falls through to
    // the default. A key with no default gives 0.
    if (auto it = active_.find(key); it != active_.end()) {
        int64_t v = 0;
        const std::string& s = it->second;
        auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return v;
    }
    auto it = defaults_.find(key);
    return it == defaults_.end() ? 0 : it->second;
}

void LocalRemoteConfigService::Update()
{
    // Answers queued while running wait for the next frame.
    size_t n = due_.size();
    for (size_t i = 0; i < n && !due_.empty(); ++i) {
        // The closure is moved out and popped before it runs, since it may itself append to due_.
        // The empty test in the loop covers a closure that calls Update and drains the queue.
        auto fn = std::move(due_.front());
        due_.pop_front();
        fn();
    }
}

} // namespace gh::game
