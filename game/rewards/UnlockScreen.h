// The door progress toward the next skin by level (`UnlockProgressUI`), the three-second offer to take
// a due skin for a rewarded video (`UnlockScreen`), and the small screen that shows the skin once it is
// granted (`SkinsAfterRewardedUI`).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/rewards/RewardedVideo.h"
#include <cstdint>
#include <vector>

namespace gh {
class MeshRenderer;
class ShapeDisc;
class SkinnedMeshRenderer;
class TextRenderer;
} // namespace gh

namespace gh::game {

class HandSkin;
class SimpleButton;
class UnlockScreen;

class SkinsAfterRewardedUI : public Component {
public:
    Ref<GameObject> handParent;
    // Leaves the screen (its continue button).
    void Close();
};

class UnlockScreen : public Component {
public:
    Ref<HandSkin> handSkin;
    Ref<GameObject> hand;
    Ref<SkinnedMeshRenderer> handMesh;
    Ref<MeshRenderer> sleeveMesh;
    Ref<ShapeDisc> countDownDisc;
    Ref<TextRenderer> countDownText;
    int32_t countDownSeconds = 3;
    Ref<SimpleButton> getButton;
    Ref<SimpleButton> noThanks;
    Ref<GameObject> skinsAfterRewardedUI; // a template holding a SkinsAfterRewardedUI
    float angEnd = 0;
    bool gettingSkin = false;

    static constexpr const char* kPlacement = "UnlockSkin";

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void countDown();
    void getSkin();
    void gotSkin();
    void onNoThanks();

private:
    void Hide();
    // Pays at the reward report, also while the screen is hidden after a decline.
    RewardedVideo video_{{kPlacement}, ""};
    bool started_ = false;
    bool granted_ = false;
};

class UnlockProgressUI : public Component {
public:
    Ref<GameObject> hand;
    Ref<SkinnedMeshRenderer> handMesh;
    Ref<MeshRenderer> sleeveMesh;
    Ref<TextRenderer> percentText;
    Ref<GameObject> percentBar;
    Ref<GameObject> door;
    Ref<GameObject> doorShadow;
    Ref<HandSkin> target;
    float unlockPercent = 0;
    float unlockStartPercent = 0;
    bool willUnlock = false;
    Ref<UnlockScreen> unlockScreen;
    Ref<UnlockScreen> unlockScreenPrefab;
    Ref<GameObject> continueButtonWinScreen;

    void Start() override;
    void animateIn(float time, float delay);
    void showUnlock();

    // Chooses the target and its progress for the level count `L` (already past the won level):
    // false when no skin is left to earn.
    bool Choose(int32_t L, const std::vector<Ref<HandSkin>>& sortedSkins);
};

} // namespace gh::game
