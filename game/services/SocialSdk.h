// The social SDK: initialised once with its stored settings (the application's identifiers and
// switches), a locale and two callbacks (initialisation done; the game hidden or shown), then asked to
// activate the application at every start. The local SDK keeps its state in memory, writes what it
// was asked to the analytics log and answers on a later frame, as the real one does.
#pragma once
#include <functional>
#include <string>

namespace gh::game {

class AnalyticsLog;

class ISocialSdk {
public:
    virtual ~ISocialSdk() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Init(const std::string& locale, std::function<void()> onInitComplete, std::function<void(bool shown)> onHide) = 0;
    virtual void ActivateApp() = 0;
    // The platform hid (false) or showed (true) the game.
    virtual void SetShown(bool shown) = 0;
    // Delivers due callbacks; called once per frame on the main thread.
    virtual void Update() {}
};

class LocalSocialSdk final : public ISocialSdk {
public:
    struct StoredSettings {
        std::string appId = "gravhand";
        bool autoLogAppEvents = true;
    };
    LocalSocialSdk(AnalyticsLog* log, StoredSettings settings) : log_(log), settings_(std::move(settings)) {}

    bool IsInitialized() const override { return initialized_; }
    void Init(const std::string& locale, std::function<void()> onInitComplete, std::function<void(bool)> onHide) override;
    void ActivateApp() override;
    void SetShown(bool shown) override;
    void Update() override;

    const std::string& locale() const { return locale_; }
    int activations() const { return activations_; }

private:
    AnalyticsLog* log_;
    StoredSettings settings_;
    bool initialized_ = false;
    bool initPending_ = false;
    std::string locale_;
    std::function<void()> onInit_;
    std::function<void(bool)> onHide_;
    int activations_ = 0;
};

} // namespace gh::game
