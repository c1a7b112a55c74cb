// Start-up components that bring up the device SDKs when placed in a scene: the attribution wrapper
// (one, kept across scene loads), the social SDK, the crash reporter's dependency check, and a
// developer component that raises test errors for the crash reporter.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include <cstdint>
#include <string>

namespace gh::game {

class IAttributionHandle;

class AttributionSDK : public Component {
public:
    IAttributionHandle* instance = nullptr; // the handle for the game's key; none until connected
    bool Inited = false;                    // connected at least once
    static inline Ref<AttributionSDK> Instance;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void ConnectWithATT();
    void SendEvent(const std::string& name);

    // The service refused a handle for the key (a missing or malformed "attributionApiKey").
    bool handleRefused() const { return handleRefused_; }
    // No key is set: attribution is switched off on purpose, which is not a fault.
    bool switchedOff() const { return switchedOff_; }

private:
    bool Connect();
    bool handleRefused_ = false;
    bool switchedOff_ = false;
};

class SocialSDK : public Component {
public:
    void Awake() override;
};

class CrashReporterInit : public Component {
public:
    void Start() override;
};

class CrashReporterTester : public Component {
public:
    int32_t updatesBeforeException = 0;
    void Start() override;
    void Update() override;
};

} // namespace gh::game
