/*
 * Builds the game's analytics, remote configuration and advertising services from the settings and
 * drives them once per frame. The constructor creates the log first, because both analytics
 * services write to it, then the remote values that the first of them also reads. Each replaceable
 * service is held by its interface, with a raw pointer beside it to the local implementation.
 * BeginFrame updates through those raw pointers, so a replacement of another type gets no update
 * from here.
 */
#include "game/services/GameServices.h"
#include "engine/core/FileRead.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "engine/platform/WebRequests.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/LocalAdvertising.h"
#include "game/services/LocalInWorldAds.h"
#include "game/services/LocalRemoteConfig.h"
#include "engine/core/Log.h"
#include "game/services/RemoteValueSource.h"
#include <filesystem>

namespace gh::game {
namespace {
// A machine's own remote document wins over the one the game ships.
std::vector<std::string> RemoteDocuments(const World& world)
{
    // The order is relied on: the constructor takes the first existing file as the remote values'
    // source and the last entry as the shipped document. The list is never empty, so back() is
    // valid.
    std::vector<std::string> files;
    if (!world.options().dataDir.empty()) files.push_back(world.options().dataDir + "/remote_config.json");
    files.push_back(world.contentDir() + "/remote_config.json");
    return files;
}

// The shipped document's values (the last of RemoteDocuments); none when it cannot be read.
std::map<std::string, std::string> ShippedRemoteValues(const std::string& path)
{
    std::string text, error;
    std::map<std::string, std::string> values;
    std::error_code ec;
    // A missing document is not worth a warning; one that exists but cannot be read or parsed is
    // logged.
    if (!std::filesystem::exists(path, ec)) return values;
    if (!ReadWholeFile(path, text, error, RemoteValueSource::kMaxDocumentBytes) || !RemoteValueSource::Parse(text, path, values, error))
        Log::Warning("[REMOTE CONFIG] the shipped values cannot be read: " + error);
    return values;
}
} // namespace

GameServices::GameServices(World& world)
{
    Settings& settings = world.Sub<Settings>();
    std::string collector = settings.GetString("analyticsCollectorAddress");
    std::string remoteAddress = settings.GetString("remoteConfigAddress");
    bool needsWeb = !collector.empty() || !remoteAddress.empty();
    // Without a collector or remote address the pointer stays null, and that is what the services
    // below receive.
    WebRequests* web = needsWeb ? &world.Sub<WebRequests>() : nullptr;

    AnalyticsLog::Options lo;
    if (!world.options().dataDir.empty()) lo.folder = world.options().dataDir + "/analytics";
    lo.collectorAddress = collector;
    // The floor of 1 comes before the cast: a setting of -5 gives 1, where a direct conversion to
    // size_t would give a huge number.
    lo.batchSize = size_t(std::max(1, settings.GetInt("analyticsBatchSize", 20)));
    log_ = std::make_unique<AnalyticsLog>(lo, web);

    std::vector<std::string> documents = RemoteDocuments(world);
    RemoteValueSource::Options ro;
    for (auto& f : documents) {
        std::error_code ec;
        if (std::filesystem::exists(f, ec)) {
            // Only the first existing file is used here, so a document in the data folder hides
            // the shipped one, whose values still reach the guard below.
            ro.filePath = f;
            break;
        }
    }
    ro.address = remoteAddress;
    ro.guard->shipped = ShippedRemoteValues(documents.back());
    remoteValues_ = std::make_unique<RemoteValueSource>(web, ro);

    auto analytics = std::make_unique<LocalAnalytics>(*log_, remoteValues_.get());
    // The raw pointer is taken before the move, which leaves the local unique_ptr empty.
    localAnalytics_ = analytics.get();
    analytics_ = std::move(analytics);
    analyticsSecond_ = std::make_unique<LocalAnalyticsSecond>(*log_);

    LocalRemoteConfigService::Options rco;
    rco.files = documents;
    rco.address = remoteAddress;
    // Shares the guard already filled for the remote value source, so both check against the same
    // shipped values.
    rco.guard = ro.guard;
    auto rc = std::make_unique<LocalRemoteConfigService>(web, rco);
    localRemoteConfig_ = rc.get();
    remoteConfig_ = std::move(rc);

    LocalAdvertising::Options ao;
    bool modeOk = true;
    ao.mode = LocalAdvertising::ParseMode(settings.GetString("adProviderMode", "normal"), modeOk);
    if (!modeOk) Log::Warning("setting adProviderMode: \"" + settings.GetString("adProviderMode") + "\" is not one of normal, fail, nofill, slow; using normal");
    // Each default is the option's own initial value, so an absent setting leaves it unchanged.
    ao.loadSeconds = settings.GetFloat("adLoadSeconds", ao.loadSeconds);
    ao.interstitialSeconds = settings.GetFloat("adInterstitialSeconds", ao.interstitialSeconds);
    ao.rewardedSeconds = settings.GetFloat("adRewardedSeconds", ao.rewardedSeconds);
    ao.interstitialRevenue = settings.GetDouble("adRevenueInterstitial", ao.interstitialRevenue);
    ao.rewardedRevenue = settings.GetDouble("adRevenueRewarded", ao.rewardedRevenue);
    ao.bannerRevenue = settings.GetDouble("adRevenueBanner", ao.bannerRevenue);
    // Nobody can tap a card in a headless run, unless it plays recorded input that did.
    const bool headless = world.options().headless;
    // In a headless run either setting is enough to close ads, so keeping them open there needs
    // adAutoClose off and adAutoCloseHeadless set to false. With a window only adAutoClose counts.
    ao.autoClose = settings.GetBool("adAutoClose", false) || (headless && settings.GetBool("adAutoCloseHeadless", true));
    // Unlike autoClose, the two settings do not combine: a headless run ignores adAskConsent and
    // does not ask by default.
    ao.askConsent = headless ? settings.GetBool("adAskConsentHeadless", false) : settings.GetBool("adAskConsent", true);
    auto ads = std::make_unique<LocalAdvertising>(world, ao);
    localAdvertising_ = ads.get();
    advertising_ = std::move(ads);

    SetInWorldAds(std::make_unique<LocalInWorldAds>(world));
}

// Defined here, where the service headers are included, because unique_ptr needs the complete type
// to destroy what it owns.
GameServices::~GameServices() = default;

void GameServices::SetInWorldAds(std::unique_ptr<IInWorldAds> s)
{
    // The cast must come before the move, while s still holds the object. It gives null for
    // another implementation, so no pointer to the replaced service is left behind.
    localInWorldAds_ = dynamic_cast<LocalInWorldAds*>(s.get());
    inWorldAds_ = std::move(s);
}

void GameServices::SetAdvertising(std::unique_ptr<IAdvertising> s)
{
    localAdvertising_ = dynamic_cast<LocalAdvertising*>(s.get());
    advertising_ = std::move(s);
}

void GameServices::SetAnalytics(std::unique_ptr<IAnalytics> s)
{
    localAnalytics_ = dynamic_cast<LocalAnalytics*>(s.get());
    analytics_ = std::move(s);
}

void GameServices::SetRemoteConfig(std::unique_ptr<IRemoteConfigService> s)
{
    localRemoteConfig_ = dynamic_cast<LocalRemoteConfigService*>(s.get());
    remoteConfig_ = std::move(s);
}

void GameServices::BeginFrame(World& world)
{
    double now = world.time.realtimeSinceStartup;
    if (localAnalytics_) localAnalytics_->Update(now);
    if (localRemoteConfig_) localRemoteConfig_->Update();
    if (localAdvertising_) localAdvertising_->Update(now);
    // Takes the unscaled frame time rather than the clock, so a change of the game's time scale
    // does not affect it.
    if (localInWorldAds_) localInWorldAds_->Update(world.time.unscaledDeltaTime);
    // Runs last, so that what the services logged during their updates is already there in the
    // same frame. It needs no null test, as the constructor always creates the log.
    log_->Update(now);
}

} // namespace gh::game
