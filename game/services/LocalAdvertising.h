// The local advert provider behind the advertising facade: it really loads (after a short delay),
// becomes ready, shows its advert card, and reports every callback the game core listens to. Its mode
// (setting "adProviderMode" or --ads) exercises the other paths: "fail" fills but cannot display,
// "nofill" never fills, "slow" takes long to fill.
#pragma once
#include "engine/core/Object.h"
#include "game/services/Advertising.h"
#include <functional>
#include <string>

namespace gh {
class World;
}

namespace gh::game {

class AdvertCard;
class AdvertBanner;

enum class AdProviderMode { Normal, Fail, NoFill, Slow };

class LocalAdvertising final : public IAdvertising {
public:
    struct Options {
        AdProviderMode mode = AdProviderMode::Normal;
        float loadSeconds = 0.6f;          // real seconds for a fill ("slow": many times that)
        float slowLoadSeconds = 8.0f;
        float interstitialSeconds = 3.0f;  // until it may be closed
        float rewardedSeconds = 5.0f;      // until the reward
        bool autoClose = false;            // headless and scripted runs close cards themselves
        bool askConsent = true;            // show the consent card once (never in headless runs)
        // What each shown advert reports as earned, in US dollars; negative reports "unknown".
        double interstitialRevenue = 0.012;
        double rewardedRevenue = 0.02;
        double bannerRevenue = 0.0012;
        float bannerRefreshSeconds = 30.0f; // a banner that stays up earns again at each refresh
    };
    LocalAdvertising(World& world, Options options);
    ~LocalAdvertising() override;

    static AdProviderMode ParseMode(const std::string& text, bool& ok);

    bool isInitialized() const override { return initialized_; }
    void Initialize() override;
    void GrantConsent() override { consentAll_ = true; }
    void GrantConsent(const std::string& network) override { consentedNetworks_.push_back(network); }
    void ShowBannerBottom() override;
    void HideBanner() override;
    bool IsInterstitialReady() override { return interstitial_.ready; }
    void LoadInterstitial() override { StartLoad(interstitial_); }
    void ShowInterstitial() override;
    bool IsRewardedReady() override { return rewarded_.ready; }
    void LoadRewarded() override { StartLoad(rewarded_); }
    void ShowRewarded() override;

    // Advances loads; called every frame with the real clock.
    void Update(double nowSeconds);

    // The game granted consent and the player accepted it on the consent card.
    bool consentGiven() const { return consentAll_ && playerConsent_ == 1; }
    int playerConsent() const { return playerConsent_; }
    bool showing() const;
    AdvertCard* card() const;
    bool bannerShown() const;
    const Options& options() const { return options_; }

private:
    struct Slot {
        bool ready = false;
        bool loading = false;
        double readyAt = 0;
    };
    void StartLoad(Slot& slot);
    void ReportRevenue(EventList<const AdRevenueReport&>& list, const char* format, double revenue);
    std::string Text(const std::string& id) const;

    World& world_;
    Options options_;
    bool initialized_ = false;
    bool consentAll_ = false;
    int playerConsent_ = -1; // the stored answer: 1, 0, or -1 not asked
    std::vector<std::string> consentedNetworks_;
    Slot interstitial_, rewarded_;
    double now_ = 0;
    double bannerEarnsAt_ = -1;
    int shown_ = 0;
    Ref<AdvertCard> card_;
    Ref<AdvertBanner> banner_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace gh::game
