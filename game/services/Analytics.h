// The two analytics services the game reports to, and the remote values of the first. The local
// implementations write every event to the analytics log (AnalyticsLog.h); remote values arrive from the
// remote value source after the service is initialised, and every reader gets its default until then.
#pragma once
#include "engine/core/EventList.h"
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace gh::game {

class IAdvertising;
struct AdRevenueReport;

enum class ProgressionStatus { Start, Complete, Fail };
enum class ResourceFlow { Source, Sink };

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void Initialize() = 0;
    virtual bool isInitialized() const = 0;
    virtual void DesignEvent(const std::string& name) = 0;
    virtual void ProgressionEvent(ProgressionStatus status, const std::string& name) = 0;
    virtual void ProgressionEvent(ProgressionStatus status, const std::string& name, int32_t score) = 0;
    virtual void ResourceEvent(ResourceFlow flow, const std::string& currency, float amount, const std::string& itemType,
                               const std::string& itemId) = 0;
    virtual bool IsRemoteConfigsReady() const = 0;
    // The remote value for `key`, or `defaultValue` while the remote values are not ready.
    virtual std::string GetRemoteConfigsValue(const std::string& key, const std::string& defaultValue) const = 0;
    // Invoked each time new remote values have arrived.
    EventList<> OnRemoteConfigsUpdated;
    // The service's own impression-revenue subscription to the mediation layer; a service that does
    // not track revenue ignores it.
    virtual void SubscribeAdRevenue(IAdvertising&) {}
};

// A parameter of a named event of the second service.
struct EventParam {
    std::string name;
    std::variant<int64_t, double, std::string> value;
};

class IAnalyticsSecond {
public:
    virtual ~IAnalyticsSecond() = default;
    virtual void AppOpen() = 0;
    virtual void Event(const std::string& name) = 0;
    virtual void Event(const std::string& name, const std::string& param, int64_t value) = 0;
    virtual void Event(const std::string& name, const std::string& param, const std::string& value) = 0;
    virtual void Event(const std::string& name, const std::vector<EventParam>& params) = 0;
};

class AnalyticsLog;
class RemoteValueSource;

// The local analytics service: events go to the shared log; remote values come from the remote value
// source once `Initialize` has started it.
class LocalAnalytics final : public IAnalytics {
public:
    LocalAnalytics(AnalyticsLog& log, RemoteValueSource* remote);
    void Initialize() override;
    bool isInitialized() const override { return initialized_; }
    void DesignEvent(const std::string& name) override;
    void ProgressionEvent(ProgressionStatus status, const std::string& name) override;
    void ProgressionEvent(ProgressionStatus status, const std::string& name, int32_t score) override;
    void ResourceEvent(ResourceFlow flow, const std::string& currency, float amount, const std::string& itemType,
                       const std::string& itemId) override;
    bool IsRemoteConfigsReady() const override;
    std::string GetRemoteConfigsValue(const std::string& key, const std::string& defaultValue) const override;
    void SubscribeAdRevenue(IAdvertising& ads) override;
    // Called by the services every frame with the real clock.
    void Update(double nowSeconds);

private:
    AnalyticsLog& log_;
    RemoteValueSource* remote_;
    bool initialized_ = false;
    bool startPending_ = false;
};

class LocalAnalyticsSecond final : public IAnalyticsSecond {
public:
    explicit LocalAnalyticsSecond(AnalyticsLog& log) : log_(log) {}
    void AppOpen() override;
    void Event(const std::string& name) override;
    void Event(const std::string& name, const std::string& param, int64_t value) override;
    void Event(const std::string& name, const std::string& param, const std::string& value) override;
    void Event(const std::string& name, const std::vector<EventParam>& params) override;

private:
    AnalyticsLog& log_;
};

} // namespace gh::game
