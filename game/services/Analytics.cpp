/*
 * Turns analytics calls into entries of the shared AnalyticsLog, filed under "analytics" for the
 * first service and "second" for the other. The first service marks its entries with a "kind" so
 * that design, progression, resource and advert events can be told apart. It also passes remote
 * values through from an optional RemoteValueSource, which Initialize only requests and the next
 * Update starts.
 */
#include "game/services/Analytics.h"
#include "engine/core/Log.h"
#include "game/services/Advertising.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/RemoteValueSource.h"
#include <nlohmann/json.hpp>

namespace gh::game {
namespace {

using Json = nlohmann::json;

// There is no default case, so compilers can warn when a status is added without a name here.
const char* StatusName(ProgressionStatus s)
{
    switch (s) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
    }
    return "";
}

} // namespace

LocalAnalytics::LocalAnalytics(AnalyticsLog& log, RemoteValueSource* remote) : log_(log), remote_(remote)
{
    // The listener keeps a plain pointer to this service, so the service must live for as long as
    // the source can raise updates.
    if (remote_) remote_->onUpdated.AddListener([this] { OnRemoteConfigsUpdated.Invoke(); });
}

// There is no clock here, so starting the source is left to Update, which is given the time.
// Repeated calls do nothing, so the source is not started again.
void LocalAnalytics::Initialize()
{
    if (initialized_) return;
    initialized_ = true;
    startPending_ = true;
}

void LocalAnalytics::Update(double nowSeconds)
{
    // On the frame that starts the source, Start comes before Update and both get the same time.
    // The request is cleared even when there is no source.
    if (startPending_ && remote_) remote_->Start(nowSeconds);
    startPending_ = false;
    if (remote_) remote_->Update(nowSeconds);
}

bool LocalAnalytics::IsRemoteConfigsReady() const { return remote_ && remote_->ready(); }

std::string LocalAnalytics::GetRemoteConfigsValue(const std::string& key, const std::string& defaultValue) const
{
    return remote_ ? remote_->Get(key, defaultValue) : defaultValue;
}

// Call this once for each advertising object: another call adds the listeners again, and each
// impression would then be logged twice. One recorder serves all four lists, since adUnit already
// carries the format.
void LocalAnalytics::SubscribeAdRevenue(IAdvertising& ads)
{
    auto record = [this](const AdRevenueReport& r) {
        // The mediation layer's unknown revenue travels as it came; the service keeps every impression.
        log_.Write("analytics", "ad_impression",
                   Json{{"kind", "ad_impression"},
                        {"adFormat", r.adUnit},
                        {"revenue", r.Revenue},
                        {"currency", "USD"},
                        {"network", r.network},
                        {"placement", r.placement}});
    };
    for (auto* list : {&ads.onInterstitialRevenuePaid, &ads.onRewardedRevenuePaid, &ads.onBannerRevenuePaid, &ads.onMRecRevenuePaid})
        list->AddListener(record);
}

void LocalAnalytics::DesignEvent(const std::string& name) { log_.Write("analytics", name, Json{{"kind", "design"}}); }

void LocalAnalytics::ProgressionEvent(ProgressionStatus status, const std::string& name)
{
    log_.Write("analytics", name, Json{{"kind", "progression"}, {"status", StatusName(status)}});
}

void LocalAnalytics::ProgressionEvent(ProgressionStatus status, const std::string& name, int32_t score)
{
    log_.Write("analytics", name, Json{{"kind", "progression"}, {"status", StatusName(status)}, {"score", score}});
}

// The item id serves as the event's name and is repeated in the parameters. The amount is written
// as given; its direction is told by "flow", not by a sign.
void LocalAnalytics::ResourceEvent(ResourceFlow flow, const std::string& currency, float amount, const std::string& itemType,
                                   const std::string& itemId)
{
    log_.Write("analytics", itemId,
               Json{{"kind", "resource"},
                    {"flow", flow == ResourceFlow::Source ? "source" : "sink"},
                    {"currency", currency},
                    {"amount", amount},
                    {"itemType", itemType},
                    {"itemId", itemId}});
}

void LocalAnalyticsSecond::AppOpen() { log_.Write("second", "app_open", Json::object()); }

void LocalAnalyticsSecond::Event(const std::string& name) { log_.Write("second", name, Json::object()); }

void LocalAnalyticsSecond::Event(const std::string& name, const std::string& param, int64_t value)
{
    log_.Write("second", name, Json{{param, value}});
}

void LocalAnalyticsSecond::Event(const std::string& name, const std::string& param, const std::string& value)
{
    log_.Write("second", name, Json{{param, value}});
}

void LocalAnalyticsSecond::Event(const std::string& name, const std::vector<EventParam>& params)
{
    // Starts as an object so that an empty list is written as {} rather than null. Each value
    // keeps its own type, so a number stays a number, and when a name is repeated the later value
    // wins.
    Json p = Json::object();
    for (auto& e : params) std::visit([&](auto& v) { p[e.name] = v; }, e.value);
    log_.Write("second", name, p);
}

} // namespace gh::game
