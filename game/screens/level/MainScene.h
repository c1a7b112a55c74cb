// The controller of the level scene "Main": copies the level the game core chose, gives the scene the
// level's theme (background, lights, environment, water, ambient loop), dresses the hand, sets
// `Start` and offers a new player the welcome gift. While the scene lives it passes screen touches to
// buttons, keeps the main light's shadows in line with the low graphics mode, follows the game state
// (spawners start with play; a win may bring an interstitial and the chest screen) and sells bombs for
// coins or a rewarded video. The screens themselves switch with the state (StateActivator).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/rewards/RewardedVideo.h"

namespace gh {
class AudioSource;
class Camera;
class Light;
} // namespace gh

namespace gh::game {

class UIWelcomeGift;
class PlayerLife;
class LevelTheme;

class MainScene : public Component {
public:
    Ref<GameObject> waterPrefab;
    Ref<Camera> UICamera;
    // The player's gun (a ShootingGun) and the player (a PlayerLife), by their objects.
    Ref<GameObject> playerGravityPointer;
    Ref<GameObject> debugInfo;
    Ref<GameObject> cameraRig;
    Ref<GameObject> player;
    Ref<GameObject> mainUI;
    Ref<Light> MainLight;
    Ref<Light> BounceLight;
    Ref<GameObject> smallBombPrefab;
    Ref<GameObject> ChestScreenPrefab;
    Ref<UIWelcomeGift> NewUserRewardPrefab;
    Ref<AudioSource> AmbientLoopSource;
    float delayToCheckShadowQuality = 5;

    static constexpr const char* kBombPlacement = "BuyBomb";
    // The video offered when the coins do not pay for a bomb; each one watched gives one bomb.
    RewardedVideo bombVideo{{kBombPlacement}};
    // Bombs are sold from the sixth level on, and never past this many items at the spawn point.
    static constexpr int32_t kBombMinLevelIndex = 5;
    static constexpr int kMaxItemsAtSpawn = 32;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void onState();

    void buyBomb();
    void getBomb();
    void showChestScreen();
    // Opens the chest screen at once unless it has been shown; true when it opened.
    bool openOwedChest();
    void showNewUserReward();
    void closeNewUserReward();
    void activateUI();

private:
    PlayerLife* Player() const;
    GameObject* ItemSpawn() const;
    void ApplyTheme(const LevelTheme& theme);
    void DispatchTouch();
    void CheckShadowQuality();
    bool chestShown_ = false;
};

// Where the c-th item at the player's item spawn point sits (c counts every child, the new one
// included): four columns of eight, stacked upwards.
Vector3 BombPlace(int c);

} // namespace gh::game
