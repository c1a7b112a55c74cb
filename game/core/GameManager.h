// The game core: one object, created with the first level scene and kept across every scene load,
// reached by the rest of the game through `GameManager::Instance`. It owns the state machine and its
// event lists, the per-frame rules that start, win and fail a level, slow-motion recovery, the frame
// rate measure with its render-quality rule, the sound and haptics switches, the player's progress,
// the level order, the scene moves, the advert pacing and the remote settings.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/platform/Haptics.h"
#include "game/services/CorePlatform.h"
#include "game/core/State.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gh {
class PlayerPrefs;
class FeedbackPlayer;
}

namespace gh::game {

class Level;
class LevelGroup;
class LevelTheme;
class HandSkin;
class PlayerItem;
class Transition;
class RemoteConfigRC;
class GameServices;
class LocaleManager;
struct AdRevenueReport;

class GameManager : public Component {
public:
    GameManager();
    ~GameManager() override;

    static const int32_t VERSION_NUMBER;
    // The single instance; reads as none before the first core exists and after it is gone.
    static inline Ref<GameManager> Instance;

    // ---- fields -------------------------------------------------------------------------------
    std::vector<Ref<Level>> Levels;
    Ref<Level> overrideLevel;
    bool water = false;
    bool instantKill = false;
    Ref<Transition> TransitionOut;
    EventList<> OnStateChange;
    EventList<> OnPlayerItemChange;
    EventList<> OnKeyPickup;
    EventList<> OnRewardedClosed;
    EventList<> OnRewardedReward;
    bool lowGraphicsMode = false;
    bool haptics = true;
    int32_t levelIndex = 0;
    // Saved counts (level index, coins, keys) stay within 0..kMaxCount, so adding to one never overflows.
    static constexpr int32_t kMaxCount = 1000000000;
    // `value + delta` kept within 0..kMaxCount.
    static int32_t AddCount(int32_t value, int64_t delta);
    // The highest level of each gravity-gun ability and of a player item.
    static constexpr int32_t kMaxAbilityLevel = 20;
    static constexpr int32_t kMaxItemLevel = 10;
    // A saved whole number in 0..max. Anything else (another type, a value out of range from an edited
    // or damaged store) is logged and replaced, so it can neither overflow nor be saved back.
    static int32_t ReadSaved(const PlayerPrefs& prefs, const std::string& key, int32_t max = kMaxCount);
    Ref<Level> level;
    Ref<Component> player; // the scene's Player (a PlayerLife)
    bool RVFlow = false;
    bool RVProgress = false;
    bool PlayerItemsEnabled = true;
    bool PlayerAbilitiesEnabled = false;
    bool BaseEnabled = false;
    int32_t minBaseLevel = 27;
    bool intBeforeWin = false;
    int32_t newUserReward = 0;
    bool CoinsInLevelsEnabled = true;
    bool KeysInLevelsEnabled = false;
    bool GotKeyInLevel = false;
    bool InWorldAdsEnabled = false;
    int32_t TotalInWorldAdImpressions = 0;
    float unlockLevel = 0;
    Ref<LevelTheme> defaultTheme;
    Ref<LevelGroup> LevelGroupA;
    Ref<LevelGroup> LevelGroupB;
    Ref<HandSkin> handSkin;
    Ref<HandSkin> defaultHandSkin;
    Ref<HandSkin> overrideHandSkin;
    std::vector<Ref<HandSkin>> allSkins;
    std::vector<Ref<HandSkin>> progressSkins;
    std::vector<Ref<HandSkin>> chestSkins;
    std::vector<Ref<HandSkin>> sortedSkins;
    std::vector<Ref<PlayerItem>> playerItems;
    Ref<PlayerItem> playerItem;
    bool IsInBaseBuildingScene = false;
    Ref<Component> mainUI; // the level scene's MainUI
    bool dynamicPerformance = true;
    bool isTestScene = false;
    bool ShowDebugInfo = false;
    float fps = 0;
    int32_t interstitialMinLevel = 2;
    bool isChallenge = false;
    int32_t coins = 0;
    int32_t keys = 0;
    bool showAds = true;
    bool sound = true;
    bool music = true; // the music switch, stored beside the sound switch
    bool hideUI = false;
    bool RewardedWatchedInLevel = false;
    bool RewardedWatchedOnTitle = false;
    std::unique_ptr<LocaleManager> localeManager;
    std::string localeJson; // the text table document, a path under content/
    int32_t coinsAtLastComplete = 0;
    bool playerBoughtBomb = false;
    int32_t chargeAbilityForce = 0;
    int32_t chargeAbilitySpeed = 0;
    int32_t abilityMinLevel = 4;
    int32_t PRICING_BOMB_START = 50;
    int32_t PRICING_BOMB_INCREASE = 25;
    int32_t PRICING_UPGRADE_START = 50;
    int32_t PRICING_UPGRADE_INCREASE = 50;
    int32_t bombPrice = 25;
    int32_t InterstitalCapSeconds = 30;
    Ref<GameObject> EnemySpawnEffect;
    Ref<GameObject> FullyChargedEffect;
    Ref<GameObject> AbilityUpgradeEffect;
    float startShadowDistance = 0;
    Ref<FeedbackPlayer> ButtonClickFeedback;
    std::unique_ptr<RemoteConfigRC> remoteConfigRC;
    std::string lastRewarded;
    // The developer keys act (Space, o, t): from `--dev` or the developer menu's switch.
    bool developerKeys = false;
    static bool DeveloperKeys() { return Instance && Instance->developerKeys; }
    // The automated level checks' FAKE_CLICKING, while they run.
    std::function<bool()> fakeClicking;
    // The level scene's way to open the chest screen that a win with three keys owes, when the level
    // is left before its delayed opening; true when it opened it now.
    std::function<bool()> openOwedChest;

    State currentState() const { return currentState_; }

    // ---- game core -----------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;

    void SetState(State s);
    void Haptic(HapticPreset preset);
    void ShortSlowMo();
    bool isMousePositionOver2DCollider();
    void startGameOver();
    void finishGameOver();
    void checkIfStuck();
    void toggleSound();
    void toggleMusic();
    void toggleHaptics();
    void ShowLeaderboard();
    std::string getText(const std::string& id);
    std::string fixText(const std::string& text);
    void updateFPSCounter();
    void UpdateDynamicPerformance();
    // The render scale asked for at launch (--render-scale), or 0 when the dynamic rule sets it.
    float ChosenRenderScale() const;

    // ---- saved progress ------------------------------------------------------------------------
    void Save();
    void ResetSave();
    void pickupKey();
    void unlockSkin(HandSkin* skin);
    void unlockAbility();
    void upgradeAbilityForce();
    void upgradeAbilitySpeed(bool noFx);
    HandSkin* getSkinByID(const std::string& id) const;

    // ---- level order and scene flow ------------------------------------------------------------
    void AssignLevelGroup();
    // The template that level index `n` plays; none when the level order is empty.
    // Whether the basket challenge's way in shows on the start screen: once the player has gone past
    // the end of the level list by more than one level (with 50 levels, from level index 51).
    bool ChallengeOpen() const { return !Levels.empty() && levelIndex > int32_t(Levels.size()); }
    Level* LevelForIndex(int32_t n) const;
    void StartNextLevel();
    void RestartLevel();
    void OpenShop();
    void OpenBase();
    void StartGame();
    void StartBasketChallenge();
    void DebugMenu();
    void TransitionAndLoadScene(std::string nextSceneName);
    Routine LoadScene(std::string name, float delayTime);

    // ---- adverts -------------------------------------------------------------------------------
    void showRewarded(std::string placementId);
    bool isRewardedAdReady();
    bool canShowInterstitial();
    Routine showInterstitial(std::string nextSceneName);
    Routine showInterstitialDelay(float delayTime, std::string nextSceneName);
    void TransitionAndShowInterstitial(std::string sceneName);
    void ShowInterstitialOnly();
    Routine ShowInterstitialOnlyDelay(float delayTime);
    void ShowBanner();
    void initAdsFirst();
    // Forwards a revenue report of an advert of `format` to the second analytics service.
    void onImpressionSuccessEvent(const std::string& format, const AdRevenueReport& report);
    // Reports of the in-world advertising service about one unit.
    void InWorldAdUnitViewed(GameObject& unit);
    void InWorldAdUnitActivated(GameObject& unit);
    void InWorldAdUnitActivationFailed(GameObject& unit);

    // ---- remote settings -----------------------------------------------------------------------
    void updateRemoteConfig();

    // Read-only views for tools and tests.
    float lastInterstitialTimeValue() const { return lastInterstitialTime; }
    bool gameOverPending() const { return gameOverStarted; }

private:
    PlayerPrefs& prefs();
    GameServices& services();
    CorePlatform& platform();
    float now() const;
    void LoadProgress();        // the saved level, coins, group and settings, at creation
    void RestoreSkinsAndItems(); // then the owned skins and items, and the skin in hand
    void CheckLevelOrder(const std::string& groupName) const;
    // Fills in what the UI kit and the services ask of the core (UiHooks, ServiceHooks).
    void AnswerTheLowerFolders();
    float ShowLeavingTransition();
    void AttachAdvertCallbacks();
    void StartInWorldAds();
    bool PlayerIsDead() const;
    void ScheduleStuckCheck();
    // Scene loads counted when an interstitial before a scene change was shown; -1: none pending.
    int64_t stuckWatchLoadCount = -1;

    bool gameOverStarted = false;
    Ref<Level> gameOverLevel; // the level the player died in: the game over fails that one only
    int32_t frameCount = 0;
    float dt = 0;
    float updateRate = 0.25f;
    float lastInterstitialTime = 0;
    bool rewardedReady = false;
    float lastRewardedCheck = -1;
    State currentState_ = State::Menu;
};

} // namespace gh::game
