/*
 * Runs the base scene from the stored levels through the intro, the upgrades and the saving. Start
 * resets the buildings, loads their levels and hides what a first visit should not show yet;
 * OnIntroIsOver then picks the tutorial or the regular scene, which hook up the buildings' request
 * events. A regular request is paid in coins or with a rewarded video, and both ways end in
 * PlayUpgradeSequence, which notes the bought level in pending_ and starts the timed coroutine.
 * SaveState writes the levels and empties pending_; if the scene goes away before that, OnDestroy
 * writes the noted levels instead.
 */
#include "game/base/BaseUpgradeManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/text/TextRenderer.h"
#include "game/base/BaseUpgradeCameraBehavior.h"
#include "game/base/UpgradableBuilding.h"
#include "game/core/GameManager.h"
#include "game/ui/LocaleManager.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiTouchDispatch.h"
#include <algorithm>

namespace gh::game {

// The strings are the names reflection knows, so they must stay as they are when a member is
// renamed. Run-time state such as gotReward and adShowing is left out.
GH_REFLECT(BaseUpgradeManager)
{
    t.Field("tower", &BaseUpgradeManager::tower);
    t.Field("sideBuildings", &BaseUpgradeManager::sideBuildings);
    t.Field("UICamera", &BaseUpgradeManager::UICamera);
    t.Field("continueButton", &BaseUpgradeManager::continueButton);
    t.Field("cameraBehavior", &BaseUpgradeManager::cameraBehavior);
    t.Field("buildBaseText", &BaseUpgradeManager::buildBaseText);
    t.Field("sideButtons", &BaseUpgradeManager::sideButtons);
    t.Field("mainCamera", &BaseUpgradeManager::mainCamera);
    t.Method("OnIntroIsOver", &BaseUpgradeManager::OnIntroIsOver);
    t.Method("EvaluatePrices", &BaseUpgradeManager::EvaluatePrices);
    t.Method("SaveState", &BaseUpgradeManager::SaveState);
}

// The key depends on the object's name: "Mill" is stored under "b_Mill". Renaming the object loses
// its stored level, and two buildings of one name would share an entry.
std::string BaseUpgradeManager::KeyOf(const UpgradableBuilding& building) { return "b_" + building.gameObject().name; }

void BaseUpgradeManager::Awake()
{
    if (Instance && Instance.get() != this) {
        world().Destroy(gameObject());
        return;
    }
    Instance = this;
}

// Lists the tower first and skips empty references. The pointers are raw, so build a fresh list
// for each use and don't keep one across a co_await.
std::vector<UpgradableBuilding*> BaseUpgradeManager::AllBuildings() const
{
    std::vector<UpgradableBuilding*> all;
    if (tower) all.push_back(tower.get());
    for (auto& b : sideBuildings)
        if (b) all.push_back(b.get());
    return all;
}

void BaseUpgradeManager::Start()
{
    // A duplicate rejected in Awake stops here, before it adds listeners; started_ stays false, so
    // its OnDestroy leaves the store and the shadows alone.
    if (Instance.get() != this) return;
    GameManager* gm = GameManager::Instance.get();
    if (gm) {
        gm->IsInBaseBuildingScene = true;
        gm->SetState(State::Menu);
        if (continueButton) {
            std::string label = gm->localeManager ? gm->localeManager->getText("play_level", true) : "PLAY LEVEL {LEVEL}";
            size_t at = label.find("{LEVEL}");
            // levelIndex counts from zero, so index 4 reads "5"; the 7 is the length of "{LEVEL}".
            // A label without the placeholder is shown unchanged.
            if (at != std::string::npos) label.replace(at, 7, std::to_string(gm->levelIndex + 1));
            continueButton->SetText(label);
        }
    } else {
        Log::Error("No GameManager Found!");
    }
    if (!mainCamera) mainCamera = Camera::main(world());

    // The reset comes first because it would otherwise undo the loaded levels. LoadState also
    // settles FirstTimeOpeningScene, which the tutorial check below reads.
    ResetScene();
    LoadState();
    if (gm) {
        gm->OnRewardedReward.AddListener(this, [this] { OnWatchedRV(); });
        gm->OnRewardedClosed.AddListener(this, [this] { OnAdClosed(); });
    }
    if (FirstTimeOpeningScene) PrepareTutorial();

    world().Sub<RenderSettings>().shadowDistance = kShadowDistance;
    started_ = true;
}

void BaseUpgradeManager::OnDestroy()
{
    if (Instance.get() == this) Instance = nullptr;
    if (!started_) return;
    GameManager* gm = GameManager::Instance.get();
    // An upgrade paid for but cut short by leaving keeps both sides of the bargain.
    if (!pending_.empty()) {
        PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
        for (const PendingUpgrade& p : pending_) prefs.SetInt(p.key, p.level);
        if (gm) gm->Save();
        else prefs.Save();
    }
    if (gm && gm->startShadowDistance > 0) world().Sub<RenderSettings>().shadowDistance = gm->startShadowDistance;
}

void BaseUpgradeManager::ResetScene()
{
    ShowIfPresent(sideButtons.get(), false);
    if (continueButton) ShowIfPresent(&continueButton->gameObject(), false);
    if (buildBaseText) ShowIfPresent(&buildBaseText->gameObject(), false);
    for (UpgradableBuilding* b : AllBuildings()) {
        b->Reset();
        b->SetEnablePurchase(false);
    }
}

void BaseUpgradeManager::LoadState()
{
    FirstTimeOpeningScene = true;
    PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
    for (UpgradableBuilding* b : AllBuildings()) {
        // The default of -1 tells a building that was never saved from one with a level. A single
        // stored building is enough to end the first visit.
        int32_t stored = prefs.GetInt(KeyOf(*b), -1);
        if (stored < 0) continue;
        FirstTimeOpeningScene = false;
        b->SetLevel(stored);
        if (b->Level() != stored)
            Log::Warning("building \"" + b->gameObject().name + "\": stored level " + std::to_string(stored) + " is outside 1.." +
                         std::to_string(b->MaxLevel()) + "; it shows level " + std::to_string(b->Level()));
    }
}

void BaseUpgradeManager::PrepareTutorial()
{
    for (auto& b : sideBuildings) {
        if (!b) continue;
        b->SetEnablePurchase(false);
        ShowIfPresent(&b->gameObject(), false);
    }
}

void BaseUpgradeManager::ClearRequestListeners()
{
    // Both scene modes clear the listeners before adding their own; otherwise one press would be
    // handled more than once.
    for (UpgradableBuilding* b : AllBuildings()) b->UpgradeRequestEvent.RemoveAllListeners();
}

void BaseUpgradeManager::OnIntroIsOver()
{
    if (FirstTimeOpeningScene) PlayTutorial();
    else PlayRegularScene();
}

void BaseUpgradeManager::PlayTutorial()
{
    Log::Info("Playing Tutorial");
    ClearRequestListeners();
    ResetScene();
    if (buildBaseText) ShowIfPresent(&buildBaseText->gameObject(), true);
    if (!tower) return;
    tower->SetEnablePurchase(true);
    // The free build changes the tower at once, without coins or a pending_ entry. Saving straight
    // after stores the levels, so the next visit finds them and skips the tutorial.
    tower->UpgradeRequestEvent.AddListener(this, [this](UpgradableBuilding& t) {
        t.Upgrade();
        SaveState();
        t.SetEnablePurchase(false);
        PlayRegularScene();
        HasAlreadyUpgradedTower = true;
    });
}

void BaseUpgradeManager::PlayRegularScene()
{
    Log::Info("Playing Regular Scene");
    ClearRequestListeners();
    if (continueButton) ShowIfPresent(&continueButton->gameObject(), true);
    if (buildBaseText) ShowIfPresent(&buildBaseText->gameObject(), false);
    ShowIfPresent(sideButtons.get(), !FirstTimeOpeningScene);
    if (tower) tower->SetEnablePurchase(!HasAlreadyUpgradedTower);
    for (auto& b : sideBuildings) {
        if (!b) continue;
        ShowIfPresent(&b->gameObject(), true);
        b->SetEnablePurchase(true);
    }
    for (UpgradableBuilding* b : AllBuildings())
        b->UpgradeRequestEvent.AddListener(this, [this](UpgradableBuilding& which) { OnUpgradeRequest(which); });
    EvaluatePrices();
}

// Sorts the side buildings by what the player can pay: with 100 coins a price of 100 is paid in
// coins, while 101 goes on the list. Run it again whenever coins or levels change. The tower takes
// no part.
void BaseUpgradeManager::EvaluatePrices()
{
    tooExpensiveUpgrade.clear();
    GameManager* gm = GameManager::Instance.get();
    int32_t coins = gm ? gm->coins : 0;
    for (auto& b : sideBuildings) {
        if (!b) continue;
        if (coins < b->GetPriceToUpgrade()) tooExpensiveUpgrade.push_back(b);
        else b->SetCanUpgradeWithRV(false);
    }
}

void BaseUpgradeManager::Update()
{
    GameManager* gm = GameManager::Instance.get();
    bool videoReady = gm && gm->isRewardedAdReady();
    // Checked each frame because a video can become ready, or stop being ready, while the scene is
    // open.
    for (auto& b : tooExpensiveUpgrade)
        if (b) b->SetCanUpgradeWithRV(videoReady);

    if (GameManager::DeveloperKeys() && world().Sub<Input>().GetKeyDown(KeyCode::Space) && gm) gm->StartNextLevel();
    DispatchTouches();
}

void BaseUpgradeManager::DispatchTouches()
{
    // The screen's buttons lie over the town: a touch that presses one goes no further.
    if (UICamera && DispatchUiTouchOnLayer(world(), UICamera.get(), UiLayer(world()))) return;
    if (mainCamera) DispatchUiTouchOnLayer(world(), mainCamera.get(), 0);
}

void BaseUpgradeManager::OnUpgradeRequest(UpgradableBuilding& building)
{
    if (isPlayingUpgradeSequence) return;
    if (building.CanUpgradeWithRV()) UpgradeWithRV(building);
    else UpgradeWithCoins(building);
}

// Returns false with nothing changed when the coins fall short. Otherwise the price is taken now,
// about a second before the building changes; pending_ covers that gap.
bool BaseUpgradeManager::UpgradeWithCoins(UpgradableBuilding& building)
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return false;
    int32_t price = building.GetPriceToUpgrade();
    if (gm->coins < price) return false;
    gm->coins -= price;
    PlayUpgradeSequence(building);
    return true;
}

void BaseUpgradeManager::UpgradeWithRV(UpgradableBuilding& building)
{
    targetBuilding = &building;
    // Set before the video is requested, so that a reward arriving while it shows waits for
    // OnAdClosed.
    adShowing = true;
    if (GameManager* gm = GameManager::Instance.get()) gm->showRewarded(kPlacement);
}

// The reward and the close may come in either order, and whichever is second starts the upgrade.
// The placement check skips rewards earned elsewhere, and gotReward drops a repeated reward before
// the close.
void BaseUpgradeManager::OnWatchedRV()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || gm->lastRewarded != kPlacement) return;
    Log::Info("BaseUpgradeManager.OnWatchedRV");
    if (gotReward) return;
    gotReward = true;
    if (adShowing) return; // the close pays
    if (targetBuilding) PlayUpgradeSequence(*targetBuilding);
    targetBuilding = nullptr;
    gotReward = false;
}

// A close without a reward keeps targetBuilding, so a late reward can still start the upgrade. The
// next video request overwrites it.
void BaseUpgradeManager::OnAdClosed()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || gm->lastRewarded != kPlacement) return;
    Log::Info("BaseUpgradeManager.OnAdClosed");
    adShowing = false;
    if (!gotReward) return;
    if (targetBuilding) PlayUpgradeSequence(*targetBuilding);
    targetBuilding = nullptr;
    gotReward = false;
}

void BaseUpgradeManager::PlayUpgradeSequence(UpgradableBuilding& building)
{
    // Noted before the coroutine starts, so leaving at any moment finds it. The level is capped: 2
    // of 5 gives 3, 5 of 5 stays 5, and a building without models gives 1.
    pending_.push_back({KeyOf(building), std::min(building.Level() + 1, std::max(1, building.MaxLevel()))});
    StartCoroutine(UpgradeSequence(Ref<UpgradableBuilding>(&building)));
}

Routine BaseUpgradeManager::UpgradeSequence(Ref<UpgradableBuilding> building)
{
    ShowIfPresent(sideButtons.get(), false);
    isPlayingUpgradeSequence = true;
    if (continueButton) ShowIfPresent(&continueButton->gameObject(), false);

    // Remembers who was on sale before all are switched off, so the end of the sequence brings
    // back just those.
    std::vector<Ref<UpgradableBuilding>> remembered;
    for (auto& b : sideBuildings)
        if (b && b->EnablePurchase()) remembered.push_back(b);
    if (tower && tower->EnablePurchase()) remembered.push_back(tower);
    for (UpgradableBuilding* b : AllBuildings()) b->SetEnablePurchase(false);

    // The camera flies only to side buildings; a tower upgrade plays without the zoom.
    if (building && building.get() != tower.get() && cameraBehavior) cameraBehavior->PlayZoomSequence(*building, kSequenceSeconds);

    co_await Wait(kUpgradeDelaySeconds);
    if (building) building->Upgrade();
    // The new level and the coins it cost reach the store together, at once.
    SaveState();
    // The rest of the sequence: 4 - 1 = 3 seconds. The building may be gone after either wait,
    // hence the repeated checks of its reference.
    co_await Wait(kSequenceSeconds - kUpgradeDelaySeconds);

    isPlayingUpgradeSequence = false;
    ShowIfPresent(sideButtons.get(), true);
    for (auto& b : remembered)
        if (b) b->SetEnablePurchase(true);
    // The tower was switched back on with the others just above, so this must come after that
    // loop; it ends the tower's sale once it has been upgraded.
    if (building && building.get() == tower.get()) tower->SetEnablePurchase(false);
    EvaluatePrices();
    SaveState();
    if (continueButton) ShowIfPresent(&continueButton->gameObject(), true);
}

// Call this only once each paid upgrade has reached its building: it stores the levels as they
// stand and drops the pending_ notes that OnDestroy relies on.
void BaseUpgradeManager::SaveState()
{
    PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
    for (UpgradableBuilding* b : AllBuildings()) prefs.SetInt(KeyOf(*b), b->Level());
    // Every paid upgrade is now in the buildings' levels.
    pending_.clear();
    // The coins spent go with the levels they bought: a quit now refunds nothing and loses nothing.
    if (GameManager* gm = GameManager::Instance.get()) gm->Save();
    else prefs.Save();
}

} // namespace gh::game
