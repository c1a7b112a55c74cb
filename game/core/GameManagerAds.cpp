// Advert pacing, the rewarded-video relay and the remote settings the game core applies.
#include "engine/core/Log.h"
#include "engine/core/Format.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "game/services/GameServices.h"
#include "game/services/InGameAd.h"
#include <charconv>

namespace gh::game {
namespace {

// A decimal 32-bit integer with optional surrounding spaces and sign; nothing else.
bool ParseInt32(const std::string& text, int32_t& out)
{
    // The parsed range runs from the first to the last non-blank character: for " 12 " b is 1 and
    // e is 2, leaving "12". Text that is empty or all blanks has no such range and is refused
    // before any pointer is formed.
    size_t b = text.find_first_not_of(" \t\r\n");
    size_t e = text.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over by hand.
    if (*first == '+') ++first;
    int32_t v = 0;
    auto r = std::from_chars(first, last, v);
    // Parsing must end exactly at `last`, so "12a" is refused although 12 was read, and a number
    // beyond 32 bits fails through r.ec. `out` is written only on success.
    if (r.ec != std::errc() || r.ptr != last) return false;
    out = v;
    return true;
}

} // namespace

// These listeners carry the advert service's events back into the core. Closing either an
// interstitial or a rewarded video stamps lastInterstitialTime, the moment from which
// canShowInterstitial measures its gap.
void GameManager::AttachAdvertCallbacks()
{
    IAdvertising& ads = services().advertising();
    ads.onInterstitialClosed.AddListener(this, [this] {
        world().time.targetFrameRate = 60;
        Log::Info("[AD] onInterstitialAdClosedEvent");
        lastInterstitialTime = now();
        Log::Info("[AD] lastInterstitialTime = " + FormatFloat(lastInterstitialTime));
        // The check scheduled when the advert was shown counts from the showing; this one allows
        // four seconds from the closing. It does nothing unless a scene change is being watched.
        ScheduleStuckCheck();
        services().analyticsSecond().Event("int_complete");
    });
    ads.onInterstitialOpened.AddListener(this, [this] {
        Log::Info("[AD] OnInterstitialAdOpenedEvent");
        services().analyticsSecond().Event("int_start");
    });
    ads.onInterstitialShowFailed.AddListener(this, [] { Log::Info("[AD] onInterstitialAdShowFailedEvent"); });
    ads.onRewardedOpened.AddListener(this, [this] { services().analyticsSecond().Event("rv_start", "placement", lastRewarded); });
    ads.onRewarded.AddListener(this, [this] { OnRewardedReward.Invoke(); });
    ads.onRewardedClosed.AddListener(this, [this] {
        world().time.targetFrameRate = 60;
        // A rewarded video also restarts the interstitial gap, so with a cap of 30 seconds no
        // interstitial follows within 30 seconds of closing one.
        lastInterstitialTime = now();
        OnRewardedClosed.Invoke();
        services().analyticsSecond().Event("rv_complete", "placement", lastRewarded);
    });
    ads.onSdkInitialized.AddListener(this, [] {});
    struct FormatList {
        EventList<const AdRevenueReport&>* list;
        const char* name;
    };
    for (FormatList f : {FormatList{&ads.onInterstitialRevenuePaid, "interstitial"}, FormatList{&ads.onRewardedRevenuePaid, "rewarded"},
                         FormatList{&ads.onBannerRevenuePaid, "banner"}, FormatList{&ads.onMRecRevenuePaid, "mrec"}}) {
        // The listener is called long after this loop ends, so it captures its own copy of the
        // format name by value.
        std::string format = f.name;
        f.list->AddListener(this, [this, format](const AdRevenueReport& r) { onImpressionSuccessEvent(format, r); });
    }
}

void GameManager::StartInWorldAds()
{
    IInWorldAds& units = services().inWorldAds();
    units.Init(world().Sub<Settings>().GetString("inWorldAdsApiKey"), InWorldAdsMode::Mobile, InWorldAdsUser{});
    units.SetCamera(Camera::main(world()));
    units.unitViewed.AddListener(this, [this](GameObject& u) { InWorldAdUnitViewed(u); });
    units.unitActivated.AddListener(this, [this](GameObject& u) { InWorldAdUnitActivated(u); });
    units.unitActivationFailed.AddListener(this, [this](GameObject& u) { InWorldAdUnitActivationFailed(u); });
}

void GameManager::InWorldAdUnitViewed(GameObject&) { TotalInWorldAdImpressions += 1; }

// The service reports a bare GameObject; a unit for which InGameAdOf finds no InGameAd is ignored,
// here and in the failure handler.
void GameManager::InWorldAdUnitActivated(GameObject& unit)
{
    if (InGameAd* ad = InGameAdOf(unit)) ad->OnActivate();
}

void GameManager::InWorldAdUnitActivationFailed(GameObject& unit)
{
    if (InGameAd* ad = InGameAdOf(unit)) ad->OnActivateFail();
}

// Each accepted report is sent twice with the same parameters, once under the common name and once
// per format: a banner report gives "ad_revenue" and "ad_revenue_banner". A revenue of zero is
// still sent.
void GameManager::onImpressionSuccessEvent(const std::string& format, const AdRevenueReport& report)
{
    // Written so that NaN is refused along with a negative "unknown".
    if (!(report.Revenue >= 0)) return;
    std::vector<EventParam> params{{"value", report.Revenue}, {"currency", std::string("USD")}};
    IAnalyticsSecond& second = services().analyticsSecond();
    second.Event("ad_revenue", params);
    second.Event("ad_revenue_" + format, params);
}

void GameManager::showRewarded(std::string placementId)
{
    // Stored before the show call because the opened and closed listeners receive no placement and
    // read it from here for their "rv_start" and "rv_complete" events.
    lastRewarded = std::move(placementId);
    services().advertising().ShowRewarded();
}

bool GameManager::isRewardedAdReady()
{
    float t = now();
    // The service is asked at most once per 0.75 seconds, and calls in between get the remembered
    // answer. lastRewardedCheck starts at -1, so a first call at time 0 already sees a gap of 1
    // and asks.
    if (t - lastRewardedCheck > 0.75f) {
        lastRewardedCheck = t;
        rewardedReady = services().advertising().IsRewardedReady();
    }
    return rewardedReady;
}

bool GameManager::canShowInterstitial()
{
    if (!services().advertising().IsInterstitialReady()) return false;
    float since = now() - lastInterstitialTime;
    Log::Info("[AD] TIME SINCE LAST INTERSTITIAL " + FormatFloat(since));
    // A time of 0 means that no advert has closed yet, and the cap is not applied. After a close
    // at 100 seconds with a cap of 30, a call at 129 is refused and one at 130 passes.
    if (lastInterstitialTime > 0 && since < float(InterstitalCapSeconds)) return false;
    return true;
}

Routine GameManager::showInterstitial(std::string nextSceneName)
{
    // An empty name stands for the scene active now, which is how RestartLevel asks for a reload.
    if (nextSceneName.empty()) nextSceneName = world().activeScene().name();
    Log::Info("SHOW INTERSITIAL");
    IAdvertising& ads = services().advertising();
    // The scene change goes ahead even when no advert may be shown. A new interstitial is
    // requested only if none is ready; one held back by the cap or by a rewarded video stays
    // available for later.
    if (!canShowInterstitial() || RewardedWatchedInLevel) {
        if (!ads.IsInterstitialReady()) ads.LoadInterstitial();
        world().LoadScene(nextSceneName);
        co_return;
    }
    // The stuck check guards this scene change only.
    stuckWatchLoadCount = world().sceneLoadCount();
    // The load count must be recorded before the load below: that load changes the count, which
    // tells the check that the scene change went through.
    ScheduleStuckCheck();
    ads.ShowInterstitial();
    co_await Wait(0.5f);
    world().LoadScene(nextSceneName);
}

void GameManager::ScheduleStuckCheck()
{
    // An interstitial with no scene change behind it (the one on the win screen) must not reload the
    // scene: that would throw away the win screen and any rewarded video running on it.
    if (stuckWatchLoadCount < 0) return;
    // After four seconds an unchanged load count means the scene change has not happened, and
    // checkIfStuck takes over. Otherwise the watch returns to -1, so later adverts without a scene
    // change schedule nothing.
    Invoke("checkIfStuck", [this] {
        if (stuckWatchLoadCount >= 0 && world().sceneLoadCount() == stuckWatchLoadCount) checkIfStuck();
        else stuckWatchLoadCount = -1;
    }, 4.0f);
}

// The name is taken by value because the coroutine outlives the call that started it; a reference
// could dangle once the wait ends.
Routine GameManager::showInterstitialDelay(float delayTime, std::string nextSceneName)
{
    co_await Wait(delayTime);
    co_await showInterstitial(std::move(nextSceneName));
}

void GameManager::TransitionAndShowInterstitial(std::string sceneName)
{
    // The transition starts at once, and its length becomes the delay before the advert. An empty
    // scene name is resolved only after that delay, inside showInterstitial.
    float delay = ShowLeavingTransition();
    StartCoroutine(showInterstitialDelay(delay, std::move(sceneName)));
}

void GameManager::ShowInterstitialOnly()
{
    Log::Info("ShowInterstitialOnly");
    // Nothing is loaded and stuckWatchLoadCount is left alone, so the current scene stays. The
    // RewardedWatchedInLevel test matches the one in showInterstitial.
    if (canShowInterstitial() && !RewardedWatchedInLevel) services().advertising().ShowInterstitial();
}

Routine GameManager::ShowInterstitialOnlyDelay(float delayTime)
{
    Log::Info("ShowInterstitialnlyDelay");
    co_await Wait(delayTime);
    ShowInterstitialOnly();
}

void GameManager::ShowBanner() { services().advertising().ShowBannerBottom(); }

void GameManager::initAdsFirst()
{
    IAdvertising& ads = services().advertising();
    ads.GrantConsent("network");
    // showAds holds back only the banner; rewarded videos and interstitials are loaded below
    // whatever its value.
    if (showAds) ads.ShowBannerBottom();
    if (!ads.IsRewardedReady()) ads.LoadRewarded();
    if (!ads.IsInterstitialReady()) ads.LoadInterstitial();
}

void GameManager::updateRemoteConfig()
{
    IAnalytics& analytics = services().analytics();
    // Until the remote values are ready, the settings keep what they hold.
    if (!analytics.IsRemoteConfigsReady()) return;
    int32_t v = 0;
    // `v` is shared by the three reads, but each setting is assigned only when its own text
    // parses, so a malformed value leaves that setting as it was and cannot pick up the previous
    // number.
    if (ParseInt32(analytics.GetRemoteConfigsValue("IntLvl", "2"), v)) interstitialMinLevel = v;
    if (ParseInt32(analytics.GetRemoteConfigsValue("new_reward", "0"), v)) newUserReward = v;
    if (ParseInt32(analytics.GetRemoteConfigsValue("minBaseLevel", "26"), v)) minBaseLevel = v;
    Log::Info("[REMOTE CONFIG] UPDATE");
    Log::Info("[REMOTE CONFIG] IntLvl : " + std::to_string(interstitialMinLevel));
}

} // namespace gh::game
