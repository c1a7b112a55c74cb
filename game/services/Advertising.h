// The advertising facade the game core drives (banner, interstitials, rewarded videos, consent) and
// the reports its mediation layer sends back. `NoAdvertising` is what runs when no advert service
// exists: nothing is ever shown, and a rewarded request pays out at once.
#pragma once
#include "engine/core/EventList.h"
#include <string>

namespace gh::game {

// What the mediation layer reports for an advert that earned money. `Revenue` is in US dollars; a
// negative value means the network did not say.
struct AdRevenueReport {
    double Revenue = -1;
    std::string adUnit;    // the format's name: "interstitial", "rewarded", "banner", "mrec"
    std::string network;
    std::string placement;
};

class IAdvertising {
public:
    virtual ~IAdvertising() = default;

    virtual bool isInitialized() const = 0;
    virtual void Initialize() = 0;
    virtual void GrantConsent() = 0;                           // every network
    virtual void GrantConsent(const std::string& network) = 0; // one named network
    virtual void ShowBannerBottom() = 0;
    virtual void HideBanner() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsRewardedReady() = 0;
    virtual void LoadRewarded() = 0;
    virtual void ShowRewarded() = 0;

    // Reports, delivered on the main thread.
    EventList<> onInterstitialClosed;
    EventList<> onInterstitialOpened;
    EventList<> onInterstitialShowFailed;
    EventList<> onRewardedOpened;
    EventList<> onRewarded;
    EventList<> onRewardedClosed;
    EventList<> onSdkInitialized;
    // Revenue, one list per format.
    EventList<const AdRevenueReport&> onInterstitialRevenuePaid;
    EventList<const AdRevenueReport&> onRewardedRevenuePaid;
    EventList<const AdRevenueReport&> onBannerRevenuePaid;
    EventList<const AdRevenueReport&> onMRecRevenuePaid;
};

class NoAdvertising final : public IAdvertising {
public:
    bool isInitialized() const override { return initialized_; }
    void Initialize() override { initialized_ = true; }
    void GrantConsent() override {}
    void GrantConsent(const std::string&) override {}
    void ShowBannerBottom() override { bannerShown = true; }
    void HideBanner() override { bannerShown = false; }
    bool IsInterstitialReady() override { return false; }
    void LoadInterstitial() override { ++interstitialLoadRequests; }
    void ShowInterstitial() override { onInterstitialShowFailed.Invoke(); }
    bool IsRewardedReady() override { return true; }
    void LoadRewarded() override {}
    // No video to watch: the reward is granted right after the request.
    void ShowRewarded() override
    {
        onRewarded.Invoke();
        onRewardedClosed.Invoke();
    }

    bool bannerShown = false; // the place a banner would be; read by the debug overlay
    int interstitialLoadRequests = 0;

private:
    bool initialized_ = false;
};

} // namespace gh::game
