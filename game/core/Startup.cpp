#include "game/core/Startup.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/BuildOrder.h"
#include "game/core/StartupSdks.h"
#include "game/services/GameServices.h"
#include <algorithm>

namespace gh::game {

GH_REFLECT(Preloader) {}

GH_REFLECT(Loader)
{
    t.Field("minTimeSeconds", &Loader::minTimeSeconds);
}

void Preloader::Start() { StartCoroutine(Run()); }

Routine Preloader::Run()
{
    co_await Wait(1.0f);
    std::shared_ptr<AsyncOperation> load = world().Sub<BuildOrder>().LoadSceneAsync(1);
    if (!load) co_return; // the build order said why
    // On success this routine ends with the splash; a failure would otherwise leave it up in silence.
    while (!load->isDone) co_await NextFrame();
    if (load->failed()) Log::Error("SPLASH: cannot open the loading scene \"" + load->sceneName + "\": " + load->error);
}

void Loader::Start()
{
    world().time.targetFrameRate = 60;
    startTime = time().time;
    StartCoroutine(Loading());
    IAnalytics& analytics = world().Sub<GameServices>().analytics();
    analytics.OnRemoteConfigsUpdated.AddListener(this, [this] { onRemoteConfigUpdate(); });
    analytics.Initialize();
}

Routine Loader::Loading()
{
    load_ = world().LoadSceneAsync("Main");
    load_->allowSceneActivation = false;
    while (!load_->isDone) {
        if (time().time > startTime + minTimeSeconds && readyToStart) load_->allowSceneActivation = true;
        co_await NextFrame();
    }
    if (load_->failed()) Log::Error("LOADER: cannot open \"" + load_->sceneName + "\": " + load_->error);
}

void Loader::Update()
{
    if (!gotRemoteConfig && time().time - startTime > kRemoteWaitSeconds) {
        Log::Info("DIDN'T GET REMOTE CONFIG IN TIME. INITING ANYWAY");
        gotRemoteConfig = true;
        startInit();
    }
    AttributionSDK* attribution = AttributionSDK::Instance.get();
    if (attribution && attribution->Inited) readyToStart = true;
    // Without a handle the connection can never be made; waiting for it would keep the loading screen
    // up for good, so "Main" opens without attribution once the remote wait is over.
    if (!readyToStart && gotRemoteConfig && (!attribution || attribution->handleRefused())) {
        if (!noAttributionNoted_ && !(attribution && attribution->switchedOff())) {
            noAttributionNoted_ = true;
            Log::Warning(attribution ? "ATTRIBUTION: no handle for the API key (setting \"attributionApiKey\"); opening Main without attribution"
                                     : "ATTRIBUTION: no attribution component in the start-up scenes; opening Main without attribution");
        }
        readyToStart = true;
    }
}

void Loader::onRemoteConfigUpdate()
{
    if (gotRemoteConfig) return;
    gotRemoteConfig = true;
    Log::Info("ANALYTICS: gotRemoteConfig! REMOTE");
    Log::Info("FORCEATT:" + world().Sub<GameServices>().analytics().GetRemoteConfigsValue("forceATT", "false"));
    startInit();
}

void Loader::startInit()
{
    if (AttributionSDK* attribution = AttributionSDK::Instance.get()) attribution->ConnectWithATT();
}

float Loader::progress() const
{
    // Time on screen and the steps done both count; the last sliver waits for the activation.
    float shown = minTimeSeconds > 0 ? std::clamp((time().time - startTime) / minTimeSeconds, 0.0f, 1.0f) : 1.0f;
    float steps = (gotRemoteConfig ? 0.5f : std::clamp((time().time - startTime) / kRemoteWaitSeconds, 0.0f, 1.0f) * 0.5f) +
                  (readyToStart ? 0.5f : 0.0f);
    return std::min(0.95f, std::min(shown, steps) * 0.95f) + (load_ && load_->allowSceneActivation ? 0.05f : 0.0f);
}

} // namespace gh::game
