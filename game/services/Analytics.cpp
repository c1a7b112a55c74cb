#include "game/services/Analytics.h"
#include "engine/core/Log.h"
#include <chrono>
#include <nlohmann/json.hpp>

namespace gh::game {
namespace {

using Json = nlohmann::json;

double Now()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

const char* StatusName(ProgressionStatus s)
{
    switch (s) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
    }
    return "";
}

std::string PathIn(const std::string& dir, const char* file) { return dir.empty() ? std::string() : dir + "/" + file; }

} // namespace

JsonLinesWriter::JsonLinesWriter(std::string path) : path_(std::move(path))
{
    if (path_.empty()) return;
    out_.open(path_, std::ios::app);
    if (!out_) Log::Warning("analytics: cannot open " + path_ + "; events are not kept");
}

void JsonLinesWriter::Write(const std::string& jsonLine)
{
    ++written_;
    if (!out_) return;
    out_ << jsonLine << '\n';
    out_.flush();
}

LocalAnalytics::LocalAnalytics(std::string dataDir) : writer_(PathIn(dataDir, "analytics.jsonl")) {}

void LocalAnalytics::DesignEvent(const std::string& name)
{
    writer_.Write(Json{{"t", Now()}, {"kind", "design"}, {"name", name}}.dump());
}

void LocalAnalytics::ProgressionEvent(ProgressionStatus status, const std::string& name)
{
    writer_.Write(Json{{"t", Now()}, {"kind", "progression"}, {"status", StatusName(status)}, {"name", name}}.dump());
}

void LocalAnalytics::ProgressionEvent(ProgressionStatus status, const std::string& name, int32_t score)
{
    writer_.Write(Json{{"t", Now()}, {"kind", "progression"}, {"status", StatusName(status)}, {"name", name}, {"score", score}}.dump());
}

void LocalAnalytics::ResourceEvent(ResourceFlow flow, const std::string& currency, float amount, const std::string& itemType,
                                   const std::string& itemId)
{
    writer_.Write(Json{{"t", Now()},
                       {"kind", "resource"},
                       {"flow", flow == ResourceFlow::Source ? "source" : "sink"},
                       {"currency", currency},
                       {"amount", amount},
                       {"itemType", itemType},
                       {"itemId", itemId}}
                      .dump());
}

LocalAnalyticsSecond::LocalAnalyticsSecond(std::string dataDir) : writer_(PathIn(dataDir, "analytics_second.jsonl")) {}

void LocalAnalyticsSecond::AppOpen() { writer_.Write(Json{{"t", Now()}, {"event", "app_open"}}.dump()); }

void LocalAnalyticsSecond::Event(const std::string& name) { writer_.Write(Json{{"t", Now()}, {"event", name}}.dump()); }

void LocalAnalyticsSecond::Event(const std::string& name, const std::string& param, int64_t value)
{
    writer_.Write(Json{{"t", Now()}, {"event", name}, {"params", {{param, value}}}}.dump());
}

void LocalAnalyticsSecond::Event(const std::string& name, const std::string& param, const std::string& value)
{
    writer_.Write(Json{{"t", Now()}, {"event", name}, {"params", {{param, value}}}}.dump());
}

void LocalAnalyticsSecond::Event(const std::string& name, const std::vector<EventParam>& params)
{
    Json p = Json::object();
    for (auto& e : params) std::visit([&](auto& v) { p[e.name] = v; }, e.value);
    writer_.Write(Json{{"t", Now()}, {"event", name}, {"params", p}}.dump());
}

} // namespace gh::game
