/*
 * Drives a chain of callbacks that ends in a new interstitial cap: Init sets the defaults, their
 * answer starts a fetch, and a successful fetch is activated before the value is read. A service
 * may answer inside the call or frames later, so each callback tests alive_ through a weak pointer
 * before using the object.
 */
#include "engine/core/Log.h"
#include "game/services/RemoteConfig.h"

namespace gh::game {

void RemoteConfigRC::Init()
{
    if (inited) return;
    service_.SetDefaultsAsync({{"int_timer", 1}}, [this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        Log::Info("RemoteConfig configured and ready!");
        inited = true;
        FetchDataAsync();
    });
}

void RemoteConfigRC::FetchDataAsync()
{
    Log::Info("Fetching data...");
    service_.FetchAsync(0.0, [this, alive = std::weak_ptr<bool>(alive_)](FetchOutcome outcome) {
        if (!alive.expired()) FetchComplete(outcome);
    });
}

void RemoteConfigRC::FetchComplete(FetchOutcome fetch)
{
    switch (fetch) {
    case FetchOutcome::Cancelled: Log::Info("Fetch canceled."); break;
    case FetchOutcome::Failed: Log::Info("Fetch encountered an error."); break;
    case FetchOutcome::Completed: Log::Info("Fetch completed successfully!"); break;
    }
    // The outcome above is only logged; the recorded status decides what happens, and any status
    // but Success leaves the cap as it was.
    LastFetchInfo info = service_.lastFetch();
    switch (info.status) {
    case LastFetchStatus::Success:
        service_.ActivateAsync([this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.expired()) return;
            // Read only after activation, since before it the service may still return older
            // values. A fetched "30" sets the cap to 30; a document without the key gives the
            // default of 1.
            capSeconds_ = int32_t(service_.GetLong("int_timer"));
            Log::Info("REMOTE CONFIG data loaded");
            Log::Info("REMOTE CONFIG int_timer: " + std::to_string(capSeconds_));
        });
        break;
    case LastFetchStatus::Failure:
        switch (info.reason) {
        case FetchFailureReason::Throttled: Log::Info("Fetch throttled until " + info.throttledEndTime); break;
        case FetchFailureReason::Error: Log::Info("Fetch failed for unknown reason"); break;
        default: break;
        }
        break;
    case LastFetchStatus::Pending: Log::Info("Latest Fetch call still pending."); break;
    }
}

} // namespace gh::game
