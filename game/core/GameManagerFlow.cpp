// Level order and the moves between scenes.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "game/core/GameManager.h"
#include "game/core/LevelOrder.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/Level.h"
#include "game/core/LevelGroup.h"
#include "game/core/Transition.h"
#include "game/services/GameServices.h"

namespace gh::game {

void GameManager::AssignLevelGroup()
{
    RVFlow = true;
    RVProgress = true;
    PlayerAbilitiesEnabled = true;
    BaseEnabled = true;

    PlayerPrefs& p = prefs();
    IAnalytics& analytics = services().analytics();
    // The group is drawn once and saved, so a player keeps the same level order on later runs.
    // Without ready remote settings group A is saved, and that choice also stands afterwards.
    if (p.GetString("levelGroup", "").empty()) {
        Log::Info("RANDOMIZE A NEW LEVELGROUP!!!!!");
        if (!analytics.IsRemoteConfigsReady()) {
            p.SetString("levelGroup", "LevelGroupA");
            Log::Info("LevelGroupA ASSIGNED");
        } else if (analytics.GetRemoteConfigsValue("lvlGroup", "A") == "B") {
            p.SetString("levelGroup", "LevelGroupB");
            Log::Info("LevelGroupB ASSIGNED");
            analytics.DesignEvent("lvlGroupB");
        } else {
            p.SetString("levelGroup", "LevelGroupA");
            Log::Info("LevelGroupA ASSIGNED");
        }
    }

    // Any saved value other than exactly "LevelGroupB" plays group A.
    bool groupB = p.GetString("levelGroup", "") == "LevelGroupB";
    const Ref<LevelGroup>& group = groupB ? LevelGroupB : LevelGroupA;
    // A group that is not set leaves Levels empty instead of being dereferenced; CheckLevelOrder
    // then logs it.
    Levels = group ? group->levels : std::vector<Ref<Level>>{};
    CheckLevelOrder(groupB ? "LevelGroupB" : "LevelGroupA");

    KeysInLevelsEnabled = true;
    // These two switches are only ever turned on here; a remote "false" does not clear one that is
    // already set.
    if (analytics.GetRemoteConfigsValue("inWorldAds", "false") == "true") InWorldAdsEnabled = true;
    if (analytics.GetRemoteConfigsValue("intBeforeWin", "false") == "true") intBeforeWin = true;

    // These assignments replace the values the fields start with: the bomb increase, for one, goes
    // from 25 to 50.
    PRICING_UPGRADE_START = 50;
    PRICING_UPGRADE_INCREASE = 50;
    PRICING_BOMB_START = 50;
    PRICING_BOMB_INCREASE = 50;
}

// Problems are only logged and Levels is not altered.
void GameManager::CheckLevelOrder(const std::string& groupName) const
{
    const Ref<LevelGroup>& group = groupName == "LevelGroupB" ? LevelGroupB : LevelGroupA;
    if (!group) {
        Log::Error("GameManager: " + groupName + " is not set; there are no levels to play");
        return;
    }
    if (int32_t(Levels.size()) < kMinLevelsInGroup)
        Log::Error("level group \"" + group->assetName + "\" holds " + std::to_string(Levels.size()) + " levels; at least " +
                   std::to_string(kMinLevelsInGroup) + " are needed for the level loop and the background colours");
    // An empty entry stays in the list, so the positions of the levels after it do not shift.
    for (size_t i = 0; i < Levels.size(); ++i)
        if (!Levels[i]) Log::Error("level group \"" + group->assetName + "\": levels[" + std::to_string(i) + "] names no level template");
}

Level* GameManager::LevelForIndex(int32_t n) const
{
    int32_t position = LevelPositionForIndex(n, int32_t(Levels.size()));
    // A negative position must be caught before the cast to size_t, which would turn it into a
    // huge index.
    if (position < 0) return nullptr;
    return Levels[size_t(position)].get();
}

void GameManager::StartNextLevel()
{
    // Three keys at a win open the chest before the level is left, however quickly the way on is taken.
    if (currentState_ == State::Win && keys > 2 && openOwedChest && openOwedChest()) return;
    Log::Info("START NEXT");
    IsInBaseBuildingScene = false;
    const std::string current = world().activeScene().name();
    std::string next = "Main";
    // The test is for equality, so the base is offered at that one index: with minBaseLevel 27,
    // index 28 goes to "Main". Excluding the current "Base" scene lets the player leave it while
    // the index is still 27.
    if (BaseEnabled && current != "Base" && levelIndex == minBaseLevel) next = "Base";

    // Leaving the base shows no interstitial, nor does any move while intBeforeWin is set.
    if (showAds && levelIndex >= interstitialMinLevel && current != "Base" && !intBeforeWin) {
        TransitionAndShowInterstitial(next);
        return;
    }
    // With interstitialMinLevel at 2, index 1 does not take the advert branch above and arrives
    // here.
    if (levelIndex == 1) {
        prefs().SetInt("checkpoint_lvl2", 1);
        platform().RequestStoreReview();
    }
    TransitionAndLoadScene(next);
}

void GameManager::RestartLevel()
{
    if (showAds && levelIndex >= interstitialMinLevel)
        TransitionAndShowInterstitial("");
    else
        TransitionAndLoadScene("Main");
}

void GameManager::OpenShop()
{
    services().analytics().DesignEvent("UI:Shop");
    // The state changes at once, while the scene itself is replaced only after the leaving
    // transition.
    SetState(State::Menu);
    TransitionAndLoadScene("Shop");
}

void GameManager::OpenBase()
{
    services().analytics().DesignEvent("UI:Base");
    SetState(State::Menu);
    TransitionAndLoadScene("Base");
}

void GameManager::StartGame()
{
    // StartNextLevel clears this flag, so after it has moved on, StartGame leads to "Main" again.
    if (IsInBaseBuildingScene) {
        SetState(State::Menu);
        TransitionAndLoadScene("Base");
    } else {
        SetState(State::Start);
        TransitionAndLoadScene("Main");
    }
}

void GameManager::StartBasketChallenge()
{
    services().analytics().DesignEvent("UI:BasketChallenge");
    // LoadScene waits out the transition before loading, so the state below is set while the old
    // scene is still active.
    TransitionAndLoadScene("BasketChallenge");
    SetState(State::Start);
}

void GameManager::DebugMenu()
{
    SetState(State::Menu);
    TransitionAndLoadScene("DebugMenu");
}

float GameManager::ShowLeavingTransition()
{
    // Used when there is no transition template or when instantiating it yields nothing.
    float delay = 0.4f;
    if (TransitionOut) {
        // The copy belongs to the scene being left and goes with it.
        if (Transition* copy = Instantiate(*TransitionOut)) delay = copy->duration;
    }
    return delay;
}

void GameManager::TransitionAndLoadScene(std::string nextSceneName)
{
    float delay = ShowLeavingTransition();
    StartCoroutine(LoadScene(std::move(nextSceneName), delay));
}

Routine GameManager::LoadScene(std::string name, float delayTime)
{
    // The wait gives the transition its full duration on screen, since its copy goes when the
    // scene is replaced.
    co_await Wait(delayTime);
    world().LoadScene(name);
}

} // namespace gh::game
