// The controller of the "Shop" scene: a grid of skin cells in four pages that slides to the chosen tab,
// the large preview hand in the worn skin, a random skin of page one for 500 coins, a random skin of
// page two for a rewarded video, 250 coins for a video, and the way back to play.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/rewards/RewardedVideo.h"
#include <cstdint>
#include <vector>

namespace gh {
class Camera;
class MeshRenderer;
class SkinnedMeshRenderer;
class Transform;
} // namespace gh

namespace gh::game {

class MultiButtonsMenu;
class SimpleButton;
class HandSkinsShopButton;

class ShopScene : public Component {
public:
    Ref<MultiButtonsMenu> handsMenu;
    Ref<MultiButtonsMenu> tabsMenu;
    Ref<GameObject> gotItFX;
    Ref<GameObject> handTransform;
    Ref<MeshRenderer> sleeveMesh;
    Ref<SkinnedMeshRenderer> handMesh;
    Ref<GameObject> coinButtonInactive;
    Ref<GameObject> rewardedButtonInactive;
    Ref<GameObject> moreCoinButtonInactive;
    Ref<SimpleButton> commonTab, rareTab, legendaryTab, epicTab;
    Ref<GameObject> unlockCommonButton, unlockRareButton, moreCoinButton;
    Ref<GameObject> AfterRewardedFX;
    Ref<GameObject> EpicComingSoon, EpicHelp;
    Ref<HandSkinsShopButton> unlockRVButton;
    float lastBuyTime = -1;
    float lastMoreCoinTime = -1;
    Ref<Camera> UICamera;
    // The two videos of the shop: a skin of page two, and 250 coins; each pays once, for its placement.
    RewardedVideo skinVideo{{"UnlockSkin"}, "Rewarded AD COMPLETED - SKIN "};
    RewardedVideo coinVideo{{"MoreCoins"}, "Rewarded AD COMPLETED - COINS "};

    static constexpr int32_t kSkinPrice = 500;
    static constexpr int32_t kVideoCoins = 250;
    static constexpr float kPageSpacing = 12.9f;
    static constexpr float kCoolDown = 1.0f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void UnlockRandomWithCoins();
    void UnlockRandomWithRV();
    void GetMoreCoins();
    void GoBack();
    void UpdateSkin();
    void updateBuyButtons();
    void giveSkinReward();
    void giveCoinReward();

    // Cells of page `page` (0-based) whose skin may still be won: not in the store and not the default.
    std::vector<HandSkinsShopButton*> Candidates(int page) const;
    HandSkinsShopButton* Cell(size_t index) const;

private:
    int32_t gotItPage_ = -1; // the page "GOT IT!" was shown over; -1 while it is hidden
    float Now() const;
    void Grant(HandSkinsShopButton& cell);
    void SelectTab(SimpleButton* chosen);
};

} // namespace gh::game
