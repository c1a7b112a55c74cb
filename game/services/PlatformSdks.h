// The device SDKs the start-up scenes bring up (attribution, social, crash reporter) and the platform's
// store-review prompt and leaderboard, one set per world. Each starts as its local implementation over
// the persistent folder and the analytics log; a test may replace one before it is used.
#pragma once
#include "engine/core/Subsystem.h"
#include "game/services/Attribution.h"
#include "game/services/CrashReporterPlatform.h"
#include "game/services/PlatformPrompts.h"
#include "game/services/SocialSdk.h"
#include <memory>

namespace gh {
class World;
}

namespace gh::game {

class PlatformSdks : public Subsystem {
public:
    explicit PlatformSdks(World& world);
    ~PlatformSdks() override;

    IAttributionService& attribution() { return *attribution_; }
    ISocialSdk& social() { return *social_; }
    ICrashReporterPlatform& crashReporter() { return *crashReporter_; }
    LocalStoreReview& storeReview() { return *storeReview_; }
    LocalLeaderboard& leaderboard() { return *leaderboard_; }

    void SetAttribution(std::unique_ptr<IAttributionService> s) { attribution_ = std::move(s); }
    void SetSocial(std::unique_ptr<ISocialSdk> s) { social_ = std::move(s); }
    void SetCrashReporter(std::unique_ptr<ICrashReporterPlatform> s) { crashReporter_ = std::move(s); }

    // Delivers the SDKs' callbacks on the main thread, before any component's Update.
    void BeginFrame(World& world) override;
    void OnApplicationPause(World& world, bool paused) override;

private:
    std::unique_ptr<IAttributionService> attribution_;
    std::unique_ptr<ISocialSdk> social_;
    std::unique_ptr<ICrashReporterPlatform> crashReporter_;
    std::unique_ptr<LocalStoreReview> storeReview_;
    std::unique_ptr<LocalLeaderboard> leaderboard_;
};

} // namespace gh::game
