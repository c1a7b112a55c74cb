// Small widgets of the level scenes: the panel that buys and upgrades the player's item, the in-level
// bomb button's faces, and the basket challenge's countdown bar. (The coin counter is CoinUI.)
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace gh {
class Screen;
class ShapeRectangle;
class TextRenderer;
} // namespace gh

namespace gh::game {

// The level index from which the player's items are sold and used: the item panel of the start screen
// and the bomb button in play open together, and both say when with the one text "item_locked".
inline constexpr int32_t kItemsFirstLevelIndex = 5;

class PlayerItem;
class SimpleButton;

class PlayerItemsUI : public Component {
public:
    Ref<TextRenderer> buyText, priceText, levelText, minLevelText;
    Ref<SimpleButton> upgradeButton;
    Ref<GameObject> maxLevel, cantAffordRect, tutorialArrow, backRect, backRectSmall, buttonLayoutUpgrade, buttonLayoutBuy, starBurst;
    Ref<GameObject> upgradeFX;
    Ref<PlayerItem> item;
    bool inProgress = false;

    void Start() override;
    void Upgrade();
    void sendItemChangeEvent();
    void UpdatePanel();

private:
    void ResetButtons();
};

class SmallBombButtonUI : public Component {
public:
    Ref<GameObject> coinButton, RVbutton, plus, minLevelText, arrow;
    Ref<TextRenderer> priceText;
    Ref<GameObject> bombIcon;

    void Start() override;
    void Update() override;
};

class TimerUI : public Component {
public:
    Ref<ShapeRectangle> rect;
    float startTime = -1;
    float extraTime = 0;

    static constexpr float kFullWidth = 5;
    static constexpr float kSeconds = 25;

    void Start() override;
    void Update() override;
    void Activate();
    // Screens wider than 2:3 have no room under the score: the timer takes the top edge.
    static bool AtTheTop(const Screen& screen);

private:
    void PlaceForWideScreens();
};

} // namespace gh::game
