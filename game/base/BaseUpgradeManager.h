// The controller of the base scene: restores and saves the buildings' levels, runs the first visit's
// tutorial (the tower is built for free) or the regular scene, decides per building whether the next
// upgrade is paid in coins or with one rewarded video, plays the 4-second upgrade sequence, passes
// touches to the screen's and the buildings' buttons, and leaves for the next level.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include <string>
#include <vector>

namespace gh {
class Camera;
class TextRenderer;
} // namespace gh

namespace gh::game {

class UpgradableBuilding;
class SimpleButton;
class BaseUpgradeCameraBehavior;

class BaseUpgradeManager : public Component {
public:
    static inline Ref<BaseUpgradeManager> Instance;

    Ref<UpgradableBuilding> tower;
    std::vector<Ref<UpgradableBuilding>> sideBuildings;
    Ref<Camera> UICamera;
    Ref<SimpleButton> continueButton;
    Ref<BaseUpgradeCameraBehavior> cameraBehavior;
    Ref<TextRenderer> buildBaseText;
    Ref<GameObject> sideButtons;
    Ref<Camera> mainCamera;
    bool FirstTimeOpeningScene = true;
    bool isPlayingUpgradeSequence = false;
    std::vector<Ref<UpgradableBuilding>> tooExpensiveUpgrade;
    bool HasAlreadyUpgradedTower = false;
    Ref<UpgradableBuilding> targetBuilding;
    bool gotReward = false;
    bool adShowing = false;

    static constexpr const char* kPlacement = "UpgradeBase";
    static constexpr float kSequenceSeconds = 4.0f;
    static constexpr float kUpgradeDelaySeconds = 1.0f;
    static constexpr float kShadowDistance = 28.0f;
    // The store key of a building: "b_" and the building object's name.
    static std::string KeyOf(const UpgradableBuilding& building);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnIntroIsOver();
    void OnUpgradeRequest(UpgradableBuilding& building);
    bool UpgradeWithCoins(UpgradableBuilding& building);
    void UpgradeWithRV(UpgradableBuilding& building);
    void OnWatchedRV();
    void OnAdClosed();
    void PlayUpgradeSequence(UpgradableBuilding& building);
    void SaveState();
    void EvaluatePrices();

private:
    void ResetScene();
    void LoadState();
    void PrepareTutorial();
    void PlayTutorial();
    void PlayRegularScene();
    void ClearRequestListeners();
    void DispatchTouches();
    Routine UpgradeSequence(Ref<UpgradableBuilding> building);
    std::vector<UpgradableBuilding*> AllBuildings() const;

    // An upgrade paid for whose building has not changed yet; leaving the scene completes it in the store.
    struct PendingUpgrade {
        std::string key;
        int32_t level = 0;
    };
    std::vector<PendingUpgrade> pending_;
    bool started_ = false;
};

} // namespace gh::game
