// The attribution service: it hands out one shared handle per API key, and a handle connects (asking the
// player's tracking consent where the platform has one) and sends named events. The local service
// writes both to the analytics log; it gives no handle for a key that is not 32 upper-case letters and
// digits, as the real service refuses an unknown key.
#pragma once
#include <map>
#include <memory>
#include <string>

namespace gh::game {

class AnalyticsLog;

class IAttributionHandle {
public:
    virtual ~IAttributionHandle() = default;
    virtual void Connect() = 0;
    virtual void SendEvent(const std::string& name) = 0;
};

class IAttributionService {
public:
    virtual ~IAttributionService() = default;
    // The shared handle for `apiKey`, or null when the service will not serve that key.
    virtual IAttributionHandle* GetInstance(const std::string& apiKey) = 0;
};

class LocalAttribution final : public IAttributionService {
public:
    explicit LocalAttribution(AnalyticsLog* log);
    ~LocalAttribution() override;
    IAttributionHandle* GetInstance(const std::string& apiKey) override;
    static bool IsValidApiKey(const std::string& apiKey);
    int connects() const { return connects_; }

private:
    class Handle;
    AnalyticsLog* log_;
    int connects_ = 0;
    std::map<std::string, std::unique_ptr<Handle>> handles_;
};

} // namespace gh::game
