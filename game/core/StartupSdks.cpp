/*
 * Brings up attribution, social and crash reporting through the world's `PlatformSdks`. The social
 * SDK and the crash reporter begin in their own `Awake` and `Start`, while attribution waits for
 * `Loader` to call `ConnectWithATT`. `Connect` leaves its outcome in `Inited`, `handleRefused_`
 * and `switchedOff_`, which `Loader` polls to decide when "Main" may open. The SDK callbacks
 * capture the world pointer, not the component, so they do not need the component to outlive its
 * scene.
 */
#include "game/core/StartupSdks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/services/PlatformSdks.h"

namespace gh::game {

GH_REFLECT(AttributionSDK) {}
GH_REFLECT(SocialSDK) {}
GH_REFLECT(CrashReporterInit) {}
GH_REFLECT(CrashReporterTester)
{
    t.Field("updatesBeforeException", &CrashReporterTester::updatesBeforeException);
}

// ---- attribution ------------------------------------------------------------------------------

void AttributionSDK::Awake()
{
    // A second copy removes its own object and returns before it can claim `Instance`, so the
    // first one stays in charge.
    if (Instance && Instance.get() != this) {
        world().Destroy(gameObject());
        return;
    }
    Instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void AttributionSDK::OnDestroy()
{
    // A rejected duplicate also ends here, and must not clear the reference to the surviving copy.
    if (Instance.get() == this) Instance.reset();
}

bool AttributionSDK::Connect()
{
    // The key is a secret: it never goes to the log.
    std::string key = world().Sub<Settings>().GetString("attributionApiKey");
    // A missing key counts as refused as well as switched off, so `Loader` stops waiting but skips
    // its warning. Testing the flag before setting it keeps this to one log line however often
    // `SendEvent` retries.
    if (key.empty()) {
        if (!switchedOff_) Log::Info("ATTRIBUTION: off (no \"attributionApiKey\" set); opening Main without attribution");
        switchedOff_ = handleRefused_ = true;
        return false;
    }
    instance = world().Sub<PlatformSdks>().attribution().GetInstance(key);
    if (!instance) {
        if (!handleRefused_) Log::Warning("ATTRIBUTION: the service gave no handle for the API key (setting \"attributionApiKey\" must be 32 upper-case letters and digits)");
        handleRefused_ = true;
        return false;
    }
    handleRefused_ = false;
    instance->Connect();
    Inited = true;
    return true;
}

void AttributionSDK::ConnectWithATT() { Connect(); }

void AttributionSDK::OnApplicationPause(bool paused)
{
    // Reconnects only on a return to the foreground after a first successful connection.
    if (paused || !Inited) return;
    Connect();
    Log::Info("ATTRIBUTION CONNECT");
}

void AttributionSDK::SendEvent(const std::string& name)
{
    if (!instance) {
        Connect();
        Log::Info("ATTRIBUTION CONNECT");
    }
    Log::Info("[ATTRIBUTION EVENT:]" + name);
    // Still null if the connection was refused: the event is then logged but neither sent nor
    // queued.
    if (instance) instance->SendEvent(name);
}

// ---- social -----------------------------------------------------------------------------------

void SocialSDK::Awake()
{
    ISocialSdk& sdk = world().Sub<PlatformSdks>().social();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    Log::Info("SOCIAL Init");
    World* w = &world();
    // The callbacks may come after this scene has gone; they reach only the SDK and the world.
    sdk.Init(
        "en_US",
        [w] {
            ISocialSdk& s = w->Sub<PlatformSdks>().social();
            if (s.IsInitialized())
                s.ActivateApp();
            else
                Log::Info("Failed to Initialize the social SDK");
        },
        [w](bool shown) { w->time.timeScale = shown ? 1.0f : 0.0f; });
}

// ---- crash reporter ---------------------------------------------------------------------------

void CrashReporterInit::Start()
{
    World* w = &world();
    w->Sub<PlatformSdks>().crashReporter().CheckAndFixDependenciesAsync([w](DependencyStatus status) {
        ICrashReporterPlatform& reporter = w->Sub<PlatformSdks>().crashReporter();
        if (status == DependencyStatus::Available)
            reporter.TakeDefaultInstance();
        else
            Log::Error("Could not resolve all crash reporter dependencies: " + ToString(status) + " (" +
                       (reporter.dependencyProblem().empty() ? "no reason given" : reporter.dependencyProblem()) +
                       "); crashes of this run will not be reported");
    });
}

void CrashReporterTester::Start()
{
    updatesBeforeException = 0;
    Log::Warning("Crash Reporter Tester Active, do not publish with it!");
}

void CrashReporterTester::Update()
{
    // Counts 60 down to 0 over 60 updates and raises the error on the next, so errors come 61
    // updates apart; `Start` sets 0, so the first update raises one.
    if (updatesBeforeException - 1 >= 0) {
        updatesBeforeException -= 1;
        return;
    }
    updatesBeforeException = 60;
    // The engine logs an error raised in a frame and goes on; the reporter keeps it as a handled error.
    const std::string message = "test exception please ignore";
    Log::Error(message);
    world().Sub<PlatformSdks>().crashReporter().RecordError(message);
}

} // namespace gh::game
