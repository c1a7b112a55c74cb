/*
 * Builds the local SDK implementations for a world and connects the review prompt and leaderboard
 * to CorePlatform through callbacks. After that, each frame lets the social SDK and then the crash
 * reporter deliver what they have waiting.
 */
#include "game/services/PlatformSdks.h"
#include "engine/core/World.h"
#include "game/services/CorePlatform.h"
#include "game/services/Version.h"
#include "game/services/GameServices.h"

namespace gh::game {

PlatformSdks::PlatformSdks(World& world)
{
    AnalyticsLog* log = &world.Sub<GameServices>().analyticsLog();
    const std::string& folder = world.options().dataDir;
    attribution_ = std::make_unique<LocalAttribution>(log);
    social_ = std::make_unique<LocalSocialSdk>(log, LocalSocialSdk::StoredSettings{});
    crashReporter_ = std::make_unique<LocalCrashReporterPlatform>(folder, std::to_string(kVersionNumber), log);
    storeReview_ = std::make_unique<LocalStoreReview>(folder);
    leaderboard_ = std::make_unique<LocalLeaderboard>(folder);

    CorePlatform& platform = world.Sub<CorePlatform>();
    // Copied once: the leaderboard's path is set in its constructor and does not change
    // afterwards, so neither does the answer.
    platform.gameServicesReady = leaderboard_->ready();
    platform.showStoreReview = [this] { storeReview_->Show(); };
    platform.showLeaderboard = [this](const std::string& board) { leaderboard_->Show(board); };
}

PlatformSdks::~PlatformSdks() = default;

void PlatformSdks::BeginFrame(World&)
{
    social_->Update();
    crashReporter_->Update();
}

// The flag is inverted: pausing reports the game as not shown, resuming as shown.
void PlatformSdks::OnApplicationPause(World&, bool paused) { social_->SetShown(!paused); }

} // namespace gh::game
