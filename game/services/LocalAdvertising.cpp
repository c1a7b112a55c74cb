/*
 * Plays the part of an advert provider with two load slots, one card at a time and a banner.
 * Initialize starts both loads, Update turns a load into a ready slot once its time has come, and
 * the Show methods spend the slot, open a card and raise the events. Closing a card starts the
 * next load, which keeps the cycle going. Time enters only through Update, so now_ is the clock of
 * the latest frame. The close and reward callbacks check alive_ before they touch the provider.
 */
#include "game/services/LocalAdvertising.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/services/AdvertCard.h"
#include "game/services/ConsentCard.h"
#include "game/services/ServiceTexts.h"

namespace gh::game {

LocalAdvertising::LocalAdvertising(World& world, Options options) : world_(world), options_(options) {}

LocalAdvertising::~LocalAdvertising() { *alive_ = false; }

// An unknown word also yields Normal but clears ok, so the caller can tell it from a real
// "normal". Empty text counts as unset and is accepted.
AdProviderMode LocalAdvertising::ParseMode(const std::string& text, bool& ok)
{
    ok = true;
    if (text == "normal" || text.empty()) return AdProviderMode::Normal;
    if (text == "fail") return AdProviderMode::Fail;
    if (text == "nofill") return AdProviderMode::NoFill;
    if (text == "slow") return AdProviderMode::Slow;
    ok = false;
    return AdProviderMode::Normal;
}

void LocalAdvertising::Initialize()
{
    if (initialized_) return;
    initialized_ = true;
    playerConsent_ = ConsentCard::StoredAnswer(world_);
    if (playerConsent_ < 0 && options_.askConsent) {
        std::weak_ptr<bool> alive = alive_;
        ConsentCard::ShowIfUnanswered(
            world_, [this, alive](bool accepted) {
                if (!alive.expired()) playerConsent_ = accepted ? 1 : 0;
            },
            [this](const std::string& id) { return Text(id); });
    }
    // Loading does not wait for the consent answer; playerConsent_ may still be -1 when the first
    // adverts become ready.
    StartLoad(interstitial_);
    StartLoad(rewarded_);
    onSdkInitialized.Invoke();
}

void LocalAdvertising::ReportRevenue(EventList<const AdRevenueReport&>& list, const char* format, double revenue)
{
    AdRevenueReport r;
    r.Revenue = revenue;
    r.adUnit = format;
    r.network = "local";
    list.Invoke(r);
}

void LocalAdvertising::StartLoad(Slot& slot)
{
    // A ready or loading slot is left alone, so repeated requests neither postpone readyAt nor
    // throw away a fill. With the default 0.6 s, a load started at now_ = 10.0 becomes ready in
    // the first Update at 10.6 or later.
    if (slot.ready || slot.loading) return;
    slot.loading = true;
    float wait = options_.mode == AdProviderMode::Slow ? options_.slowLoadSeconds : options_.loadSeconds;
    slot.readyAt = now_ + wait;
}

void LocalAdvertising::Update(double nowSeconds)
{
    now_ = nowSeconds;
    for (Slot* s : {&interstitial_, &rewarded_}) {
        if (!s->loading || now_ < s->readyAt) continue;
        s->loading = false;
        // No fill: the load ends empty; the game asks again when it next wants one.
        s->ready = options_.mode != AdProviderMode::NoFill;
    }
    // The next payment is counted from now rather than from the missed due time, so a long gap
    // between updates gives one report and not a burst. With a 30 s refresh, a banner due at 30
    // but updated at 95 earns once and is next due at 125.
    if (banner_ && bannerEarnsAt_ >= 0 && now_ >= bannerEarnsAt_) {
        bannerEarnsAt_ = now_ + options_.bannerRefreshSeconds;
        ReportRevenue(onBannerRevenuePaid, "banner", options_.bannerRevenue);
    }
}

std::string LocalAdvertising::Text(const std::string& id) const { return ServiceText(world_, id); }

bool LocalAdvertising::showing() const { return bool(card_); }
AdvertCard* LocalAdvertising::card() const { return card_.get(); }
bool LocalAdvertising::bannerShown() const { return bool(banner_); }

void LocalAdvertising::ShowBannerBottom()
{
    if (banner_) return;
    banner_ = AdvertBanner::Show(world_, [this](const std::string& id) { return Text(id); });
    // The first impression is reported by the next Update, on the provider's clock.
    bannerEarnsAt_ = now_;
}

void LocalAdvertising::HideBanner()
{
    if (banner_) world_.Destroy(&banner_->gameObject());
    banner_ = nullptr;
    // A negative time switches the earning check in Update off until a banner is shown again.
    bannerEarnsAt_ = -1;
}

void LocalAdvertising::ShowInterstitial()
{
    // In Fail mode the attempt uses up the fill, and a new one needs another load request. In the
    // other modes a refusal because a card is already up leaves the slot ready for later.
    if (!interstitial_.ready || card_ || options_.mode == AdProviderMode::Fail) {
        if (options_.mode == AdProviderMode::Fail) interstitial_.ready = false;
        onInterstitialShowFailed.Invoke();
        return;
    }
    // Cleared before the card opens, because StartLoad ignores a slot that is still ready and the
    // reloads below would do nothing.
    interstitial_.ready = false;
    std::weak_ptr<bool> alive = alive_;
    AdvertCard* c = AdvertCard::Show(world_, AdvertKind::Interstitial, options_.interstitialSeconds, options_.autoClose, shown_++,
                                     [this](const std::string& id) { return Text(id); });
    if (!c) {
        // The card's content is broken (logged): the game hears a failed show and plays on.
        StartLoad(interstitial_);
        onInterstitialShowFailed.Invoke();
        return;
    }
    c->onClosed = [this, alive] {
        if (alive.expired()) return;
        // Emptied before the event goes out, so a listener that asks for a rewarded advert in
        // response is not turned away by the card_ check.
        card_ = nullptr;
        StartLoad(interstitial_);
        onInterstitialClosed.Invoke();
    };
    card_ = c;
    onInterstitialOpened.Invoke();
    ReportRevenue(onInterstitialRevenuePaid, "interstitial", options_.interstitialRevenue);
}

void LocalAdvertising::ShowRewarded()
{
    if (card_) return;
    if (!rewarded_.ready) {
        // Nothing to show: no report at all, as a facade with an empty slot does.
        Log::Info("[AD] no rewarded video ready");
        StartLoad(rewarded_);
        return;
    }
    rewarded_.ready = false;
    if (options_.mode == AdProviderMode::Fail) {
        // Filled but cannot display: the screen hears a close with no reward, so it never waits for ever.
        Log::Info("[AD] rewarded video failed to display");
        onRewardedClosed.Invoke();
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    AdvertCard* c = AdvertCard::Show(world_, AdvertKind::Rewarded, options_.rewardedSeconds, options_.autoClose, shown_++,
                                     [this](const std::string& id) { return Text(id); });
    if (!c) {
        // Broken content (logged) cannot display: a close with no reward, as a failed display.
        StartLoad(rewarded_);
        onRewardedClosed.Invoke();
        return;
    }
    // The reward has its own callback, separate from closing, so onRewardedClosed alone never
    // means that a reward was earned.
    c->onRewardEarned = [this, alive] {
        if (!alive.expired()) onRewarded.Invoke();
    };
    c->onClosed = [this, alive] {
        if (alive.expired()) return;
        card_ = nullptr;
        StartLoad(rewarded_);
        onRewardedClosed.Invoke();
    };
    card_ = c;
    onRewardedOpened.Invoke();
    // Revenue is reported when the card opens, so it does not depend on the reward being reached.
    ReportRevenue(onRewardedRevenuePaid, "rewarded", options_.rewardedRevenue);
}

} // namespace gh::game
