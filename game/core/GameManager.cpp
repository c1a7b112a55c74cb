/*
 * Holds the one game core that outlives scene loads and moves play from Start to Playing and on to
 * Win or Fail. Awake settles which copy lives, loads progress and installs the hooks; Start then
 * sets up analytics, adverts and rendering. Update starts play on a press, pays and saves a win,
 * and begins the delayed game over. State changes go through SetState, which tells the listeners,
 * so scene controllers react to the core without being called by it.
 */
#include "game/core/GameManager.h"
#include "engine/core/Format.h"
#include "game/ui/LaunchOptions.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/audio/AudioMixer.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/UnlockCounter.h"
#include "game/services/Version.h"
#include "game/core/Level.h"
#include "game/core/LevelContracts.h"
#include "game/core/LevelGroup.h"
#include "game/core/LevelTheme.h"
#include "game/core/PlayerItem.h"
#include "game/art/HandSkin.h"
#include "game/core/Transition.h"
#include "game/services/GameServices.h"
#include "game/services/RemoteConfig.h"
#include "game/services/ServiceHooks.h"
#include "game/ui/LocaleManager.h"
#include "game/ui/UiHooks.h"

namespace gh::game {

const int32_t GameManager::VERSION_NUMBER = kVersionNumber;

GH_REFLECT(GameManager)
{
    t.Field("Levels", &GameManager::Levels);
    t.Field("overrideLevel", &GameManager::overrideLevel);
    t.Field("water", &GameManager::water);
    t.Field("instantKill", &GameManager::instantKill);
    t.Field("TransitionOut", &GameManager::TransitionOut);
    t.Field("OnStateChange", &GameManager::OnStateChange);
    t.Field("OnPlayerItemChange", &GameManager::OnPlayerItemChange);
    t.Field("OnKeyPickup", &GameManager::OnKeyPickup);
    t.Field("OnRewardedClosed", &GameManager::OnRewardedClosed);
    t.Field("OnRewardedReward", &GameManager::OnRewardedReward);
    t.Field("lowGraphicsMode", &GameManager::lowGraphicsMode);
    t.Field("haptics", &GameManager::haptics);
    t.Field("levelIndex", &GameManager::levelIndex);
    t.Field("RVFlow", &GameManager::RVFlow);
    t.Field("RVProgress", &GameManager::RVProgress);
    t.Field("PlayerItemsEnabled", &GameManager::PlayerItemsEnabled);
    t.Field("PlayerAbilitiesEnabled", &GameManager::PlayerAbilitiesEnabled);
    t.Field("BaseEnabled", &GameManager::BaseEnabled);
    t.Field("minBaseLevel", &GameManager::minBaseLevel);
    t.Field("intBeforeWin", &GameManager::intBeforeWin);
    t.Field("newUserReward", &GameManager::newUserReward);
    t.Field("CoinsInLevelsEnabled", &GameManager::CoinsInLevelsEnabled);
    t.Field("KeysInLevelsEnabled", &GameManager::KeysInLevelsEnabled);
    t.Field("GotKeyInLevel", &GameManager::GotKeyInLevel);
    t.Field("InWorldAdsEnabled", &GameManager::InWorldAdsEnabled);
    t.Field("TotalInWorldAdImpressions", &GameManager::TotalInWorldAdImpressions);
    t.Field("unlockLevel", &GameManager::unlockLevel);
    t.Field("defaultTheme", &GameManager::defaultTheme);
    t.Field("LevelGroupA", &GameManager::LevelGroupA);
    t.Field("LevelGroupB", &GameManager::LevelGroupB);
    t.Field("handSkin", &GameManager::handSkin);
    t.Field("defaultHandSkin", &GameManager::defaultHandSkin);
    t.Field("overrideHandSkin", &GameManager::overrideHandSkin);
    t.Field("allSkins", &GameManager::allSkins);
    t.Field("progressSkins", &GameManager::progressSkins);
    t.Field("chestSkins", &GameManager::chestSkins);
    t.Field("playerItems", &GameManager::playerItems);
    t.Field("IsInBaseBuildingScene", &GameManager::IsInBaseBuildingScene);
    t.Field("dynamicPerformance", &GameManager::dynamicPerformance);
    t.Field("isTestScene", &GameManager::isTestScene);
    t.Field("ShowDebugInfo", &GameManager::ShowDebugInfo);
    t.Field("fps", &GameManager::fps);
    t.Field("interstitialMinLevel", &GameManager::interstitialMinLevel);
    t.Field("isChallenge", &GameManager::isChallenge);
    t.Field("coins", &GameManager::coins);
    t.Field("keys", &GameManager::keys);
    t.Field("showAds", &GameManager::showAds);
    t.Field("sound", &GameManager::sound);
    t.Field("music", &GameManager::music);
    t.Field("hideUI", &GameManager::hideUI);
    t.Field("RewardedWatchedInLevel", &GameManager::RewardedWatchedInLevel);
    t.Field("RewardedWatchedOnTitle", &GameManager::RewardedWatchedOnTitle);
    t.Field("localeJson", &GameManager::localeJson);
    t.Field("coinsAtLastComplete", &GameManager::coinsAtLastComplete);
    t.Field("playerBoughtBomb", &GameManager::playerBoughtBomb);
    t.Field("chargeAbilityForce", &GameManager::chargeAbilityForce);
    t.Field("chargeAbilitySpeed", &GameManager::chargeAbilitySpeed);
    t.Field("abilityMinLevel", &GameManager::abilityMinLevel);
    t.Field("PRICING_BOMB_START", &GameManager::PRICING_BOMB_START);
    t.Field("PRICING_BOMB_INCREASE", &GameManager::PRICING_BOMB_INCREASE);
    t.Field("PRICING_UPGRADE_START", &GameManager::PRICING_UPGRADE_START);
    t.Field("PRICING_UPGRADE_INCREASE", &GameManager::PRICING_UPGRADE_INCREASE);
    t.Field("bombPrice", &GameManager::bombPrice);
    t.Field("InterstitalCapSeconds", &GameManager::InterstitalCapSeconds);
    t.Field("EnemySpawnEffect", &GameManager::EnemySpawnEffect);
    t.Field("FullyChargedEffect", &GameManager::FullyChargedEffect);
    t.Field("AbilityUpgradeEffect", &GameManager::AbilityUpgradeEffect);
    t.Field("ButtonClickFeedback", &GameManager::ButtonClickFeedback);
    t.Field("lastRewarded", &GameManager::lastRewarded);

    // Operations that buttons and scene event lists call by name.
    t.Method("StartNextLevel", &GameManager::StartNextLevel);
    t.Method("RestartLevel", &GameManager::RestartLevel);
    t.Method("OpenShop", &GameManager::OpenShop);
    t.Method("OpenBase", &GameManager::OpenBase);
    t.Method("StartGame", &GameManager::StartGame);
    t.Method("StartBasketChallenge", &GameManager::StartBasketChallenge);
    t.Method("DebugMenu", &GameManager::DebugMenu);
    t.Method("TransitionAndLoadScene", &GameManager::TransitionAndLoadScene);
    t.Method("TransitionAndShowInterstitial", &GameManager::TransitionAndShowInterstitial);
    t.Method("ShortSlowMo", &GameManager::ShortSlowMo);
    t.Method("toggleSound", &GameManager::toggleSound);
    t.Method("toggleMusic", &GameManager::toggleMusic);
    t.Method("toggleHaptics", &GameManager::toggleHaptics);
    t.Method("ShowLeaderboard", &GameManager::ShowLeaderboard);
    t.Method("ResetSave", &GameManager::ResetSave);
    t.Method("Save", &GameManager::Save);
    t.Method("unlockAbility", &GameManager::unlockAbility);
    t.Method("ShowBanner", &GameManager::ShowBanner);
    t.Method("initAdsFirst", &GameManager::initAdsFirst);
    t.Method("showRewarded", &GameManager::showRewarded);
    t.Method("ShowInterstitialOnly", &GameManager::ShowInterstitialOnly);
}

// localeManager and remoteConfigRC are made with make_unique, and destroying a unique_ptr needs
// the complete type, which the includes here provide.
GameManager::GameManager() = default;
GameManager::~GameManager() = default;

PlayerPrefs& GameManager::prefs() { return world().Sub<PlayerPrefs>(); }
GameServices& GameManager::services() { return world().Sub<GameServices>(); }
CorePlatform& GameManager::platform() { return world().Sub<CorePlatform>(); }
float GameManager::now() const { return world().time.time; }

// ---- creation and start ---------------------------------------------------------------------

void GameManager::Awake()
{
    // Every later load of the level scene brings a copy; only the first core lives.
    if (Instance && Instance.get() != this) {
        // The return matters as much as the Destroy: a copy that went on would replace Instance,
        // load the saved progress again and put its own answers into the shared hooks.
        world().Destroy(gameObject());
        return;
    }
    Instance = this;
    world().DontDestroyOnLoad(gameObject());
    AnswerTheLowerFolders();

    // Has to come before the launch options are read, as the level given there overwrites the
    // saved levelIndex.
    LoadProgress();
    // `--level N`: this run starts at that index; a win moves on and saves from there as usual.
    if (const LaunchOptions* launch = world().GetSubsystem<LaunchOptions>()) developerKeys = launch->dev;
    if (const LaunchOptions* launch = world().GetSubsystem<LaunchOptions>(); launch && launch->level >= 0) {
        // The index counts from zero, while the analytics names count from one: launching with 4
        // plays what the events call level_5.
        levelIndex = launch->level;
        Log::Info("LEVEL INDEX SET TO " + std::to_string(levelIndex) + " FROM THE COMMAND LINE");
    }
    // Made even when no table is named or the file cannot be read; a failed read is logged and
    // start-up goes on.
    localeManager = std::make_unique<LocaleManager>();
    if (!localeJson.empty()) {
        std::string text, error;
        if (ReadTextFile(world().contentDir() + "/" + localeJson, text, error))
            localeManager->init(text, localeJson, LocaleManager::LaunchLanguage(world()), LocaleManager::DeviceLanguage(world()));
        else
            Log::Error("GameManager: the text table cannot be read: " + error);
    }
    IAdvertising& ads = services().advertising();
    if (!ads.isInitialized()) ads.Initialize();
    AssignLevelGroup();
    RestoreSkinsAndItems();
}

void GameManager::Start()
{
    world().time.targetFrameRate = 60;
    lastInterstitialTime = 0;
    // Replaces whatever content gave this field, before updateRemoteConfig runs.
    minBaseLevel = 26;

    IAnalytics& analytics = services().analytics();
    analytics.SubscribeAdRevenue(services().advertising());
    // Listening alone would miss settings that had already arrived, so updateRemoteConfig is also
    // called once directly.
    analytics.OnRemoteConfigsUpdated.AddListener(this, [this] { updateRemoteConfig(); });
    updateRemoteConfig();

    startShadowDistance = world().Sub<RenderSettings>().shadowDistance;

    AttachAdvertCallbacks();
    IAdvertising& ads = services().advertising();
    ads.GrantConsent();
    ads.GrantConsent("mediation");
    if (showAds) ads.ShowBannerBottom();

    // A test scene goes straight into play without waiting for a press.
    if (isTestScene) SetState(State::Playing);
    Log::Info("GAMEMANAGER START");
    // A scale of zero or less means the player chose none, and 0.75 is used until
    // UpdateDynamicPerformance picks another.
    world().Sub<RenderSettings>().renderScale = ChosenRenderScale() > 0 ? ChosenRenderScale() : 0.75f;
    StartInWorldAds();
    services().analyticsSecond().AppOpen();

    remoteConfigRC = std::make_unique<RemoteConfigRC>(InterstitalCapSeconds, services().remoteConfig());
    remoteConfigRC->Init();
    Log::Info("INIT");
}

// Gives the UI and service code functions to call, so that they can ask the core for things
// without knowing it. The functions are stored in subsystems that may outlast this object, hence
// the check of self in each.
void GameManager::AnswerTheLowerFolders()
{
    // Read when asked, so a field changed later counts; a core that is gone answers nothing.
    Ref<GameManager> self(this);
    UiHooks& ui = world().Sub<UiHooks>();
    // Awake installs this before it makes localeManager, so the answer is null until then.
    ui.textTable = [self] { return self ? self->localeManager.get() : nullptr; };
    ui.buttonClickFeedback = [self] { return self ? self->ButtonClickFeedback.get() : nullptr; };
    world().Sub<ServiceHooks>().inWorldAdsShown = [self] { return self && self->showAds && self->InWorldAdsEnabled; };
}

// ---- per frame ------------------------------------------------------------------------------

bool GameManager::PlayerIsDead() const
{
    // A missing player, or one that is not a PlayerLife, casts to null and counts as alive.
    auto* life = dynamic_cast<PlayerLife*>(player.get());
    return life && life->isDead;
}

// The order within a frame matters: a press can start play, then the win is tested, and only if
// the state is still Playing is death looked at.
void GameManager::Update()
{
    if (currentState_ == State::Start) {
        bool fake = fakeClicking && fakeClicking();
        bool pressed = world().Sub<Input>().GetMouseButtonDown(0) || fake;
        // A real press on a screen button must not start the level as well, so it is tested
        // against the 2D colliders. A fake click skips that test.
        if (pressed && (fake || !isMousePositionOver2DCollider())) {
            if (!isChallenge) {
                std::string n = std::to_string(levelIndex + 1);
                services().analyticsSecond().Event("level_start_" + n);
                services().analytics().ProgressionEvent(ProgressionStatus::Start, "level_" + n);
            }
            SetState(State::Playing);
        }
    }

    // The test for at least one enemy keeps a level with none from being won at once, since 0
    // killed >= 0 total would hold.
    if (currentState_ == State::Playing && level && level->totalEnemies >= 1) {
        if (level->killedEnemies >= level->totalEnemies) {
            // Taken before the level's reward is added. With 130 coins now, 100 at the last win
            // and a reward of 20, the event reports 30, coinsAtLastComplete becomes 130 and coins
            // 150; the 20 falls into the next level's figure.
            int32_t earned = coins - coinsAtLastComplete;
            if (!isChallenge) {
                // Built before levelIndex moves on, so the end event carries the same number as
                // the start event of that level.
                std::string n = std::to_string(levelIndex + 1);
                services().analytics().ProgressionEvent(ProgressionStatus::Complete, "level_" + n, earned);
                services().analyticsSecond().Event("level_end_" + n, {{"is_fail", int64_t(0)}, {"coins", int64_t(earned)}});
            }
            coinsAtLastComplete = coins;
            coins = AddCount(coins, level->coinsValue);
            services().analytics().ResourceEvent(ResourceFlow::Source, "coins", float(level->coinsValue), "reward", "levelComplete");
            services().analyticsSecond().Event("source_ingame_coins", "coins", int64_t(level->coinsValue));
            levelIndex = AddCount(levelIndex, 1);
            if (RVProgress) {
                unlockLevel = AdvanceUnlockLevel(unlockLevel);
                Log::Info("UNLOCKLEVEL:" + FormatFloat(unlockLevel));
            }
            // Saved once coins, levelIndex and unlockLevel have all moved on, and before the Win
            // listeners run, so they see the level already paid for.
            Save();
            Haptic(HapticPreset::Success);
            RewardedWatchedInLevel = false;
            GotKeyInLevel = false;
            // Leaving Playing is also what stops this block from running again next frame and
            // paying the reward twice.
            SetState(State::Win);
        }
        // Found dead in the same frame as the win: the win stands, and a player who has won cannot die.
        if (currentState_ == State::Playing && PlayerIsDead()) startGameOver();
    }

    // Slow motion wears off by 0.01 a frame; it stops at exactly 1 rather than overshooting.
    float& scale = world().time.timeScale;
    // This acts on any scale below 1, whoever set it, so a lower value set once does not last.
    if (scale < 1.0f) scale = std::min(1.0f, scale + 0.01f);

    updateFPSCounter();
}

// Averages the frame rate over windows of 1 / updateRate seconds. With an updateRate of 4 the
// window is 0.25 s: sixteen frames of 0.016 s make 0.256 s, which gives 62.5 fps. updateRate must
// be above zero.
void GameManager::updateFPSCounter()
{
    frameCount += 1;
    dt += world().time.deltaTime;
    float window = 1.0f / updateRate;
    if (dt > window) {
        fps = float(frameCount) / dt;
        frameCount = 0;
        // The excess is carried over, 0.006 s in that example, instead of being dropped.
        dt -= window;
        UpdateDynamicPerformance();
    }
}

// Zero stands for no choice, both here when there are no launch options and in the callers, which
// test for a value above zero.
float GameManager::ChosenRenderScale() const
{
    const LaunchOptions* launch = world().GetSubsystem<LaunchOptions>();
    return launch ? launch->renderScale : 0.0f;
}

void GameManager::UpdateDynamicPerformance()
{
    // There is no editor to leave out: the rule runs wherever the game does.
    if (!dynamicPerformance) return;
    lowGraphicsMode = fps < 30;
    // A scale the player chose at launch stands; the rule still drops shadows on a slow machine.
    if (ChosenRenderScale() > 0) return;
    // At 35 fps the scale is 0.5; at 45 it is 0.65 on Android and 0.75 elsewhere; at 55 it is 0.75
    // everywhere. The platform test belongs to the middle step only.
    float scale = fps < 40 ? 0.5f : fps < 50 && kIsAndroid ? 0.65f : 0.75f;
    world().Sub<RenderSettings>().renderScale = scale;
}

// ---- state, haptics, switches ---------------------------------------------------------------

void GameManager::SetState(State s)
{
    if (s == currentState_) return;
    currentState_ = s;
    OnStateChange.Invoke();
    // Tests the requested state and not currentState_, so play is announced after the state
    // listeners even if one of them has already moved the state on.
    if (s == State::Playing) world().Sub<ServiceHooks>().OnPlayBegins.Invoke();
}

void GameManager::Haptic(HapticPreset preset)
{
    if (haptics) world().Sub<Haptics>().Play(preset);
}

void GameManager::ShortSlowMo() { world().time.timeScale = 0.2f; }

bool GameManager::isMousePositionOver2DCollider()
{
    // Asked every physics step while the gun is held: with no flat collider about, the answer is no
    // without looking for the camera.
    auto* flat = world().GetSubsystem<Physics2DWorld>();
    if (!flat || flat->colliders().empty()) return false;
    Camera* uiCamera = Camera::ui(world());
    // With no UI camera the pointer cannot be placed in the world, and the press counts as being
    // over no button.
    if (!uiCamera) return false;
    Vector2 pointer = world().Sub<Input>().mousePosition();
    Vector3 point = uiCamera->ScreenToWorldPoint(Vector3(pointer.x, pointer.y, 10.0f));
    return Physics2D::OverlapPoint(world(), Vector2(point.x, point.y)) != nullptr;
}

// Begins the one-second wait between the death and the Fail state. The state stays Playing
// meanwhile, so Update finds the dead player every frame; gameOverStarted lets only the first of
// those calls schedule the end and send the fail event.
void GameManager::startGameOver()
{
    if (gameOverStarted) return;
    gameOverStarted = true;
    // Remembered so that finishGameOver can tell whether the level it would fail is still the one
    // the player died in.
    gameOverLevel = level;
    Invoke("finishGameOver", [this] { finishGameOver(); }, 1.0f);
    if (!isChallenge) services().analytics().ProgressionEvent(ProgressionStatus::Fail, "level_" + std::to_string(levelIndex + 1));
    RewardedWatchedInLevel = false;
}

void GameManager::finishGameOver()
{
    // Cleared ahead of the early return below; otherwise a game over that comes to nothing would
    // block every later one.
    gameOverStarted = false;
    // The last enemy fell within the game-over second: that win was paid and saved, and its screens
    // (the chest among them) stay.
    // Nor does a death fail the next level, should that start within the second (the core outlives
    // the scene, and so does its delayed call).
    Level* diedIn = gameOverLevel.get();
    gameOverLevel = nullptr;
    // The remembered level is only compared by address, never read through.
    if (currentState_ != State::Playing || diedIn != level.get()) return;
    SetState(State::Fail);
    Haptic(HapticPreset::Failure);
}

// Goes to the level scene directly, with no transition or advert, if the state is still Win or
// Fail. In other states it does nothing, so a late call cannot interrupt play.
void GameManager::checkIfStuck()
{
    if (currentState_ == State::Win || currentState_ == State::Fail) world().LoadScene("Main");
}

void GameManager::toggleSound()
{
    Log::Info("toggleSound");
    sound = !sound;
    prefs().SetInt("sound", sound ? 1 : 0);
    AudioMixer& mixer = world().Sub<AudioMixer>();
    // Sound is switched by volume alone. The pause is lifted either way, as a listener left paused
    // would stay silent even at full volume.
    mixer.SetListenerPause(false);
    mixer.SetListenerVolume(sound ? 1.0f : 0.0f);
    prefs().Save();
    Log::Info(std::string("Sound:") + TrueFalse(sound));
}

// Unlike toggleSound this does not touch the mixer: it changes and saves the flag, and whatever
// plays the music has to read it.
void GameManager::toggleMusic()
{
    Log::Info("toggleMusic");
    music = !music;
    prefs().SetInt("music", music ? 1 : 0);
    prefs().Save();
    Log::Info(std::string("Music:") + TrueFalse(music));
}

void GameManager::toggleHaptics()
{
    Log::Info("toggleHaptics");
    haptics = !haptics;
    prefs().SetInt("haptics", haptics ? 1 : 0);
    // The switch is kept in two places: Haptic tests the flag before it plays anything, and the
    // Haptics subsystem is told as well, for calls that do not come through here.
    world().Sub<Haptics>().SetHapticsEnabled(haptics);
    prefs().Save();
    Log::Info(std::string("Haptics:") + TrueFalse(haptics));
}

// Without a localeManager the id itself is returned, and fixText likewise hands its text back
// unchanged, so callers always have something to show.
std::string GameManager::getText(const std::string& id) { return localeManager ? localeManager->getText(id, false) : id; }
std::string GameManager::fixText(const std::string& text) { return localeManager ? localeManager->fixText(text, false) : text; }

void GameManager::ShowLeaderboard()
{
    platform().ShowLeaderboard("BasketballChallenge");
}

} // namespace gh::game
