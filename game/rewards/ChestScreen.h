// The key chest: nine closed chests and three keys; each key opens one chest, whose prize was dealt when
// the screen opened (coins, or once per chest skin a hand skin). A rewarded video refills the keys; the
// screen leaves for the next level when the player declines or the ninth chest is open. `KeysUI` is the
// HUD's short display of the keys each time one is picked up in a level.
#pragma once
#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/rewards/RewardedVideo.h"
#include "game/ui/SimpleButton.h"
#include <cstdint>
#include <vector>

namespace gh {
class MeshRenderer;
class ShapeGroup;
class SkinnedMeshRenderer;
class TweenAnimation;
} // namespace gh

namespace gh::game {

class HandSkin;
class ChestScreen;
using ChestScreenRef = Ref<ChestScreen>;

class ChestButton : public SimpleButton {
public:
    Ref<TweenAnimation> OpenChestTween;
    Ref<TweenAnimation> HideChestTween;
    Ref<GameObject> coinReward;
    ChestScreenRef ChestScreen; // the screen, by the name the chests know it under
    bool open = false;
    Ref<GameObject> coinFxPrefab;
    Tween rotateTween;
    // Played with the prize: a coin sound or a skin fanfare with its particle burst.
    Ref<GameObject> coinFeedback;
    Ref<GameObject> skinFeedback;

    void Start() override;
    void onDown();
};

class ChestScreen : public Component {
public:
    std::vector<Ref<ShapeGroup>> keysLeft;
    std::vector<int32_t> deck = std::vector<int32_t>(9, 0);
    std::vector<int32_t> winAmounts{5, 10, 15};
    Ref<SimpleButton> ClaimKeysButton;
    Ref<SimpleButton> NoThanks;
    int32_t openedChests = 0;
    int32_t keys = 0;
    Ref<SkinnedMeshRenderer> hand;
    Ref<MeshRenderer> sleeve;
    Ref<HandSkin> skinToUnlock;
    Ref<GameObject> HandChest;
    // Where the preview hand is built; `hand` and `sleeve` are found below it when empty.
    Ref<GameObject> handPreview;

    static constexpr int32_t kSkinPrize = 99;
    static constexpr int32_t kChests = 9;
    static constexpr const char* kPlacement = "MoreKeys";

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    int32_t OpenChest();
    void claimKeys();
    void getKeys();
    void OnNoThanks();
    // Deals the nine prizes: coin amounts, then the skin (or one 50-coin prize when there is none).
    void Deal();

private:
    // The keys come as soon as the reward is reported; each video pays once, and a video closed
    // without its reward gives nothing.
    RewardedVideo video_{{kPlacement}, "REWARD COMPLETED"};
    bool started_ = false;
    bool leaving_ = false;
    int32_t skinPosition_ = 0; // 1-based place of `skinToUnlock` among the chest skins
};

class KeysUI : public Component {
public:
    std::vector<Ref<ShapeGroup>> keysActive;
    Ref<GameObject> inner;

    void Start() override;
    void show();
    void hide();

private:
    bool listening_ = false;
    Vector3 innerPlace_{0.0f};
    bool placeTaken_ = false;
};

} // namespace gh::game
