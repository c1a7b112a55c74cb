// The two analytics services the game reports to, and the remote values of the first. The local
// implementations append every event as a JSON line to a file in the persistent folder; their remote
// values are never ready, so every reader gets its default.
#pragma once
#include "engine/core/EventList.h"
#include <cstdint>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

namespace gh::game {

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

// Appends events to a JSON-lines file; with no folder, events are only counted.
class JsonLinesWriter {
public:
    explicit JsonLinesWriter(std::string path);
    void Write(const std::string& jsonLine);
    const std::string& path() const { return path_; }
    int64_t written() const { return written_; }

private:
    std::string path_;
    std::ofstream out_;
    int64_t written_ = 0;
};

class LocalAnalytics final : public IAnalytics {
public:
    explicit LocalAnalytics(std::string dataDir);
    void Initialize() override { initialized_ = true; }
    bool isInitialized() const override { return initialized_; }
    void DesignEvent(const std::string& name) override;
    void ProgressionEvent(ProgressionStatus status, const std::string& name) override;
    void ProgressionEvent(ProgressionStatus status, const std::string& name, int32_t score) override;
    void ResourceEvent(ResourceFlow flow, const std::string& currency, float amount, const std::string& itemType,
                       const std::string& itemId) override;
    bool IsRemoteConfigsReady() const override { return false; }
    std::string GetRemoteConfigsValue(const std::string&, const std::string& defaultValue) const override { return defaultValue; }
    const JsonLinesWriter& log() const { return writer_; }

private:
    JsonLinesWriter writer_;
    bool initialized_ = false;
};

class LocalAnalyticsSecond final : public IAnalyticsSecond {
public:
    explicit LocalAnalyticsSecond(std::string dataDir);
    void AppOpen() override;
    void Event(const std::string& name) override;
    void Event(const std::string& name, const std::string& param, int64_t value) override;
    void Event(const std::string& name, const std::string& param, const std::string& value) override;
    void Event(const std::string& name, const std::vector<EventParam>& params) override;
    const JsonLinesWriter& log() const { return writer_; }

private:
    JsonLinesWriter writer_;
};

} // namespace gh::game
