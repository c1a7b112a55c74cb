/*
 * Gives each valid key one handle, kept in a map, and turns the handle's calls into analytics log
 * lines under the service name "attribution". Without a log nothing is written, but connects are
 * still counted.
 */
#include "game/services/Attribution.h"
#include "game/services/AnalyticsLog.h"

namespace gh::game {

class LocalAttribution::Handle final : public IAttributionHandle {
public:
    explicit Handle(LocalAttribution& owner) : owner_(owner) {}
    void Connect() override
    {
        ++owner_.connects_;
        if (owner_.log_) owner_.log_->Write("attribution", "connect", nlohmann::json::object());
    }
    void SendEvent(const std::string& name) override
    {
        if (owner_.log_) owner_.log_->Write("attribution", name, nlohmann::json::object());
    }

private:
    LocalAttribution& owner_;
};

LocalAttribution::LocalAttribution(AnalyticsLog* log) : log_(log) {}
LocalAttribution::~LocalAttribution() = default;

bool LocalAttribution::IsValidApiKey(const std::string& apiKey)
{
    if (apiKey.size() != 32) return false;
    for (char c : apiKey)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

IAttributionHandle* LocalAttribution::GetInstance(const std::string& apiKey)
{
    if (!IsValidApiKey(apiKey)) return nullptr;
    // operator[] adds an empty slot for a new key, which the next line fills; the map owns the
    // handle, so callers must not delete it.
    auto& h = handles_[apiKey];
    if (!h) h = std::make_unique<Handle>(*this);
    return h.get();
}

} // namespace gh::game
