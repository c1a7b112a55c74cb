/*
 * Copies the game manager's options onto switch buttons when the menu opens, and writes the
 * buttons back to the manager when a run is started. In between, the button states are the working
 * copy: Start builds or adopts the screen and lights them, Update follows the chosen level list
 * and passes touches on, and ApplyChoices reads them just before the game or the automated checks
 * begin. The level steps, the coins and the save reset bypass that copy and change the manager at
 * once.
 */
#include "game/tools/DebugMenu.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelGroup.h"
#include "game/core/PlayerItem.h"
#include "game/art/HandSkin.h"
#include "game/services/GameServices.h"
#include "game/tools/LevelTestCases.h"
#include "game/ui/LocaleManager.h"
#include "game/ui/MultiButtonsMenu.h"
#include "game/ui/UiTouchDispatch.h"
#include <algorithm>

namespace gh::game {

GH_REFLECT_DERIVED(LevelDebugButton, SimpleButton)
{
    t.Field("level", &LevelDebugButton::level);
    t.Field("levelGroup", &LevelDebugButton::levelGroup);
}
GH_REFLECT_DERIVED(SkinsDebugButton, SimpleButton) { t.Field("skin", &SkinsDebugButton::skin); }

GH_REFLECT(DebugMenu)
{
    t.Field("levelsMenu", &DebugMenu::levelsMenu);
    t.Field("backMenu", &DebugMenu::backMenu);
    t.Field("skinsMenu", &DebugMenu::skinsMenu);
    t.Field("localeMenu", &DebugMenu::localeMenu);
    t.Field("levelGroupMenu", &DebugMenu::levelGroupMenu);
    t.Field("waterButton", &DebugMenu::waterButton);
    t.Field("killInstantButton", &DebugMenu::killInstantButton);
    t.Field("debugInfoButton", &DebugMenu::debugInfoButton);
    t.Field("noAdsButton", &DebugMenu::noAdsButton);
    t.Field("noUIButton", &DebugMenu::noUIButton);
    t.Field("baseOnButton", &DebugMenu::baseOnButton);
    t.Field("intBeforeWinButton", &DebugMenu::intBeforeWinButton);
    t.Field("devKeysButton", &DebugMenu::devKeysButton);
    t.Field("levelIndexText", &DebugMenu::levelIndexText);
    t.Field("PriceGroupText", &DebugMenu::PriceGroupText);
    // The screen builder does not create this template, so it has to be set on the controller
    // beforehand; RunAutotesting refuses to start without it.
    t.Field("autoTestingPrefab", &DebugMenu::autoTestingPrefab);
    t.Field("UICamera", &DebugMenu::UICamera);
    t.Method("StartGame", &DebugMenu::StartGame);
    t.Method("ResetSave", &DebugMenu::ResetSave);
    t.Method("give500coins", &DebugMenu::give500coins);
    t.Method("startBasketChallenge", &DebugMenu::startBasketChallenge);
    t.Method("TestInterstitial", &DebugMenu::TestInterstitial);
    t.Method("TestRV", &DebugMenu::TestRV);
    t.Method("RunAutotesting", &DebugMenu::RunAutotesting);
    t.Method("IncreaseLevelIndex", &DebugMenu::IncreaseLevelIndex);
    t.Method("IncreaseLevelIndex10", &DebugMenu::IncreaseLevelIndex10);
    t.Method("DecreaseLevelIndex", &DebugMenu::DecreaseLevelIndex);
    t.Method("DecreaseLevelIndex10", &DebugMenu::DecreaseLevelIndex10);
}

namespace {

// Looked up afresh on each call and possibly null, so callers test the result before using it.
GameManager* Core() { return GameManager::Instance.get(); }

// A missing button is ignored, so a screen built elsewhere may leave switches out. The flag is
// written before UpdateState so that call works from the new state.
void Select(SimpleButton* b, bool on, bool setValue)
{
    if (!b) return;
    b->isSelected = on;
    if (on && setValue) b->value = 1;
    b->UpdateState();
}

// A missing button reads as off. For the inverted NO ADS switch that means adverts on.
bool Selected(const Ref<SimpleButton>& b) { return b && b->isSelected; }

// The members of a list in their order, active ones only (a hidden level list does not count).
template <class T>
std::vector<T*> ActiveMembers(const Ref<MultiButtonsMenu>& menu)
{
    std::vector<T*> out;
    if (!menu) return out;
    for (const Ref<SimpleButton>& m : menu->buttons)
        if (auto* b = dynamic_cast<T*>(m.get()); b && b->gameObject().activeInHierarchy()) out.push_back(b);
    return out;
}

} // namespace

// The screen has to exist before ShowSettings, which lights its buttons.
void DebugMenu::Start()
{
    // A scene that brings the controller alone gets its screen here; one built elsewhere keeps its own.
    if (!levelsMenu) BuildDebugMenuScreen(*this);
    ShowSettings();
}

void DebugMenu::ShowSettings()
{
    GameManager* gm = Core();
    if (gm) {
        Select(waterButton.get(), gm->water, false);
        Select(killInstantButton.get(), gm->instantKill, false);
        // The switch says the opposite of the option: showAds false lights NO ADS, and
        // ApplyChoices inverts it again on the way back.
        Select(noAdsButton.get(), !gm->showAds, true);
        Select(noUIButton.get(), gm->hideUI, true);
        Select(baseOnButton.get(), gm->BaseEnabled, true);
        Select(intBeforeWinButton.get(), gm->intBeforeWin, true);
        Select(devKeysButton.get(), gm->developerKeys, true);
    }
    if (levelGroupMenu && levelGroupMenu->buttons.size() >= 2) {
        // Anything but exactly "LevelGroupB", a missing key included, lights list A.
        bool b = world().Sub<PlayerPrefs>().GetString("levelGroup", "") == "LevelGroupB";
        Select(levelGroupMenu->buttons[1].get(), b, false);
        Select(levelGroupMenu->buttons[0].get(), !b, false);
        levelGroupMenu->value = b ? 1 : 0;
    }
    ShowChosenGroup();
}

// Reads the button, not the stored preference, so a new choice counts before it is saved. An
// incomplete menu means list A.
bool DebugMenu::groupBSelected() const
{
    return levelGroupMenu && levelGroupMenu->buttons.size() >= 2 && levelGroupMenu->buttons[1] && levelGroupMenu->buttons[1]->isSelected;
}

// The level list shows the levels of the chosen list only.
void DebugMenu::ShowChosenGroup()
{
    // shownGroup_ starts at -1, so the first call with a level menu always sorts the buttons;
    // later calls return early until the choice changes, which keeps the call in Update cheap.
    int group = groupBSelected() ? 1 : 0;
    if (group == shownGroup_ || !levelsMenu) return;
    shownGroup_ = group;
    // Hiding also affects the result: ApplyChoices passes over inactive buttons, so a level left
    // selected in the hidden list cannot become the override.
    for (const Ref<SimpleButton>& m : levelsMenu->buttons)
        if (auto* b = dynamic_cast<LevelDebugButton*>(m.get())) b->gameObject().SetActive(b->levelGroup == group);
}

void DebugMenu::Update()
{
    // The group buttons have no listener of their own for this; a change is noticed by asking
    // again here.
    ShowChosenGroup();
    GameManager* gm = Core();
    if (levelIndexText && gm) levelIndexText->text = "LEVEL INDEX " + std::to_string(gm->levelIndex) + " (LEVEL " + std::to_string(gm->levelIndex + 1) + ")";
    if (PriceGroupText) {
        PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
        // No key means no test group, 1 is high and 0 is low; another stored number leaves the
        // text as it was.
        if (!prefs.HasKey("price")) PriceGroupText->text = "NO A/B PRICE GROUP";
        else if (int price = prefs.GetInt("price", -1); price == 1) PriceGroupText->text = kHighPriceLabel;
        else if (price == 0) PriceGroupText->text = kLowPriceLabel;
    }
    // Touches go out after the texts are written, so a press handled here shows in them on the
    // next update.
    if (UICamera) DispatchUiTouchFlat(world(), UICamera.get());
}

// Nothing is changed without a game manager. Both StartGame and RunAutotesting go through here, so
// a new option needs its write added in this one place.
void DebugMenu::ApplyChoices(bool withLevel)
{
    GameManager* gm = Core();
    if (!gm) {
        Log::Error("DebugMenu: no game core to start");
        return;
    }
    // The loops below write an override only for a selected button; without this clearing, a
    // choice from an earlier run would survive being unselected.
    gm->overrideLevel = nullptr;
    gm->overrideHandSkin = nullptr;
    PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
    bool b = groupBSelected();
    prefs.SetString("levelGroup", b ? "LevelGroupB" : "LevelGroupA");
    Log::Info(b ? "LevelGroupB ASSIGNED" : "LevelGroupA ASSIGNED");
    const Ref<LevelGroup>& group = b ? gm->LevelGroupB : gm->LevelGroupA;
    // Takes a copy of the group's list, or an empty list when the group is missing.
    gm->Levels = group ? group->levels : std::vector<Ref<Level>>{};

    if (withLevel)
        for (LevelDebugButton* l : ActiveMembers<LevelDebugButton>(levelsMenu))
            if (l->isSelected) gm->overrideLevel = l->level;
    // If several buttons were selected, the last in list order would win.
    for (SkinsDebugButton* s : ActiveMembers<SkinsDebugButton>(skinsMenu))
        if (s->isSelected && s->skin) {
            Log::Info("SKIN OVERRIDE: " + s->skin->id);
            gm->overrideHandSkin = s->skin;
        }
    if (gm->localeManager) {
        gm->localeManager->OVERRIDE_LOCALE.clear();
        // Language buttons reuse the skin button type with no skin; their code travels in
        // valueString.
        for (SkinsDebugButton* l : ActiveMembers<SkinsDebugButton>(localeMenu))
            if (l->isSelected) gm->localeManager->OVERRIDE_LOCALE = l->valueString;
    }

    gm->water = Selected(waterButton);
    gm->instantKill = Selected(killInstantButton);
    gm->ShowDebugInfo = Selected(debugInfoButton);
    gm->showAds = !Selected(noAdsButton);
    gm->hideUI = Selected(noUIButton);
    gm->BaseEnabled = Selected(baseOnButton);
    gm->intBeforeWin = Selected(intBeforeWinButton);
    // Unlike the switches above, a missing button leaves this option unchanged.
    if (devKeysButton) gm->developerKeys = Selected(devKeysButton);
    if (!gm->showAds) world().Sub<GameServices>().advertising().HideBanner();

    // The step buttons change the index in memory; this is where their result is stored, together
    // with the level group.
    prefs.SetInt("levelIndex", gm->levelIndex);
    prefs.Save();
}

// The manager is checked here as well because ApplyChoices returns nothing and could not report
// that it gave up.
void DebugMenu::StartGame()
{
    GameManager* gm = Core();
    if (!gm) {
        Log::Error("DebugMenu: no game core to start");
        return;
    }
    ApplyChoices(true);
    gm->StartGame();
}

void DebugMenu::ResetSave()
{
    GameManager* gm = Core();
    if (!gm) {
        Log::Error("DebugMenu: no game core whose save to reset");
        return;
    }
    gm->levelIndex = 0;
    gm->coins = 0;
    gm->keys = 0;
    // The default hand, as a new player has it: screens read the worn skin and expect one.
    gm->handSkin = gm->defaultHandSkin;
    gm->RVFlow = false;
    gm->playerItem = nullptr;
    gm->unlockLevel = 0;
    gm->chargeAbilityForce = 0;
    gm->chargeAbilitySpeed = 0;
    gm->PlayerAbilitiesEnabled = false;
    if (!gm->playerItems.empty() && gm->playerItems[0]) gm->playerItems[0]->level = 0;
    PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
    // Deleting comes before AssignLevelGroup, so a key written by that call is not wiped with the
    // old save.
    prefs.DeleteAll();
    for (auto* list : {&gm->sortedSkins, &gm->allSkins})
        for (const Ref<HandSkin>& s : *list)
            if (s) s->locked = true;
    gm->AssignLevelGroup();
    prefs.Save();
    Log::Info("Reset Save");
    // Relights the switches from the reset state; otherwise the old group button would stay lit
    // and ApplyChoices would store it again.
    ShowSettings();
}

void DebugMenu::give500coins()
{
    if (GameManager* gm = Core()) gm->coins = GameManager::AddCount(gm->coins, 500);
}

// Hands over three switches only; the chosen level list, skin and language are not applied on this
// path.
void DebugMenu::startBasketChallenge()
{
    GameManager* gm = Core();
    if (!gm) {
        Log::Error("DebugMenu: no game core to start the basket challenge");
        return;
    }
    gm->ShowDebugInfo = Selected(debugInfoButton);
    gm->showAds = !Selected(noAdsButton);
    gm->hideUI = Selected(noUIButton);
    if (!gm->showAds) world().Sub<GameServices>().advertising().HideBanner();
    gm->StartBasketChallenge();
}

// May take two presses: with nothing ready the first one requests a load, and a later one shows
// the advert once it has arrived.
void DebugMenu::TestInterstitial()
{
    IAdvertising& ads = world().Sub<GameServices>().advertising();
    if (ads.IsInterstitialReady()) {
        Log::Info("DebugMenu: showing an interstitial");
        ads.ShowInterstitial();
    } else {
        Log::Info("DebugMenu: no interstitial ready; loading one");
        ads.LoadInterstitial();
    }
}

void DebugMenu::TestRV()
{
    if (GameManager* gm = Core()) gm->showRewarded("");
}

void DebugMenu::RunAutotesting()
{
    if (LevelTestCases* running = LevelTestCases::Instance()) {
        if (!running->finished) {
            Log::Warning("DebugMenu: the automated checks are already running");
            return;
        }
        // The last run's log panel goes; a new runner takes its place.
        world().Destroy(&running->gameObject());
        // Cleared at once by hand, so the new runner does not depend on when the old object goes
        // away.
        LevelTestCases::_instance = nullptr;
    }
    if (!autoTestingPrefab) {
        Log::Error("DebugMenu: no test runner template to start the automated checks with");
        return;
    }
    // The level choice is left out so that no override pins the checks to one level.
    ApplyChoices(false);
    LevelTestCases* runner = Instantiate(*autoTestingPrefab);
    if (!runner) return;
    autoTesting_ = runner;
    // Done before the run begins, since a scene load would otherwise remove the runner with the
    // menu's scene.
    world().DontDestroyOnLoad(runner->gameObject());
    runner->StartGameAndRun();
}

LevelTestCases* DebugMenu::autoTesting() const { return autoTesting_.get(); }

// The four steps differ only in the amount passed to AddCount; Update shows the new index.
void DebugMenu::IncreaseLevelIndex()
{
    if (GameManager* gm = Core()) gm->levelIndex = GameManager::AddCount(gm->levelIndex, 1);
}
void DebugMenu::IncreaseLevelIndex10()
{
    if (GameManager* gm = Core()) gm->levelIndex = GameManager::AddCount(gm->levelIndex, 10);
}
void DebugMenu::DecreaseLevelIndex()
{
    if (GameManager* gm = Core()) gm->levelIndex = GameManager::AddCount(gm->levelIndex, -1);
}
void DebugMenu::DecreaseLevelIndex10()
{
    if (GameManager* gm = Core()) gm->levelIndex = GameManager::AddCount(gm->levelIndex, -10);
}

} // namespace gh::game
