// Fetches the cross-promotion catalogue in the background when its scene loads and keeps the last good
// copy as "crosspromo.json" in the persistent folder. A failed, slow, oversized or malformed answer
// never touches the saved copy, and the frame never waits for the network.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include <cstdint>
#include <string>

namespace gh::game::Fernquill {

class JsonUpdator : public Component {
public:
    static constexpr const char* kFile = "crosspromo.json";
    static constexpr size_t kMaxCatalogBytes = 256u << 10;
    static constexpr long kTimeoutMs = 10000;

    std::string jsonUrl; // empty: the "crossPromoCatalogAddress" setting (or the local server)
    long timeoutMs = kTimeoutMs;

    // A new catalogue replaced the saved copy.
    EventList<> onCatalogUpdated;

    void Awake() override;
    void OnDestroy() override;
    bool pending() const { return request_ != 0; }

    // Whether `text` is a catalogue the panel can read; `why` says what is wrong otherwise.
    static bool IsCatalog(const std::string& text, std::string& why);

private:
    uint64_t request_ = 0;
};

// "http(s)://host[:port]/..." with a host; nothing else is fetched.
bool IsAbsoluteWebAddress(const std::string& url);

} // namespace gh::game::Fernquill
