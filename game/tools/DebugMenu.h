// The hidden developer menu ("DebugMenu" scene): pick the level list, a level, a hand skin and a
// language, switch game options, change the level index, reset the save, give coins, try adverts,
// start the basket challenge or the automated level checks, then start the game with all of it.
// The scene holds the controller alone; the screen (every list filled from the game's content) is
// built by BuildDebugMenuScreen when the scene starts.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/ui/SimpleButton.h"

namespace gh {
class Camera;
class TextRenderer;
}

namespace gh::game {

class Level;
class HandSkin;
class MultiButtonsMenu;
class LevelTestCases;

// A level of the list. Its own empty start step keeps the selection ring as it was built.
class LevelDebugButton : public SimpleButton {
public:
    Ref<Level> level;
    int32_t levelGroup = 0; // the list it belongs to: 0 for list A, 1 for list B
    void Start() override {}
};

// A hand skin of the list, or (with no skin) a language of the language list.
class SkinsDebugButton : public SimpleButton {
public:
    Ref<HandSkin> skin;
    void Start() override {}
};

class DebugMenu : public Component {
public:
    Ref<MultiButtonsMenu> levelsMenu;
    Ref<MultiButtonsMenu> backMenu;
    Ref<MultiButtonsMenu> skinsMenu;
    Ref<MultiButtonsMenu> localeMenu;
    Ref<MultiButtonsMenu> levelGroupMenu;
    Ref<SimpleButton> waterButton, killInstantButton, debugInfoButton, noAdsButton, noUIButton, baseOnButton, intBeforeWinButton;
    // The developer keys (Space for a screenshot, o and t for the hand's poses), off in a player's game.
    Ref<SimpleButton> devKeysButton;
    Ref<TextRenderer> levelIndexText;
    Ref<TextRenderer> PriceGroupText;
    Ref<LevelTestCases> autoTestingPrefab;
    Ref<Camera> UICamera;

    // The labels of the two price test groups ("price" 1 and 0).
    static constexpr const char* kHighPriceLabel = "PRICE GROUP: HIGH";
    static constexpr const char* kLowPriceLabel = "PRICE GROUP: LOW";

    void Start() override;
    void Update() override;

    void StartGame();
    void ResetSave();
    void give500coins();
    void startBasketChallenge();
    void TestInterstitial();
    void TestRV();
    void RunAutotesting();
    void IncreaseLevelIndex();
    void IncreaseLevelIndex10();
    void DecreaseLevelIndex();
    void DecreaseLevelIndex10();

    // The level list chosen now: true for list B.
    bool groupBSelected() const;
    // The runner the automated checks started last, or none.
    LevelTestCases* autoTesting() const;

private:
    void ShowSettings();
    void ShowChosenGroup();
    // Everything but the start itself; `withLevel` false leaves the level override clear.
    void ApplyChoices(bool withLevel);
    Routine AutotestingRun();
    Ref<LevelTestCases> autoTesting_;
    int shownGroup_ = -1;
};

// Builds the menu's screen under the controller's object and fills the controller's fields.
void BuildDebugMenuScreen(DebugMenu& menu);

} // namespace gh::game
