/*
 * Applies the current game state once at start and again on each state change, all through
 * updateState. The group and the copies are switched together, and activeInstances remembers which
 * copies to destroy when the state moves on.
 */
#include "game/screens/level/StateActivator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"

namespace gh::game {

// activeInstances is left out: it is filled while the game runs.
GH_REFLECT(StateActivator)
{
    t.Field("state", &StateActivator::state);
    t.Field("toActivate", &StateActivator::toActivate);
    t.Field("toInstantiate", &StateActivator::toInstantiate);
    t.Field("destroyInstances", &StateActivator::destroyInstances);
    t.Method("updateState", &StateActivator::updateState);
}

GH_REFLECT(MainUI) {}

void StateActivator::Start()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        Log::Error("No GameManager Found!");
        return;
    }
    // The state may already have been set before this component started, so it is applied directly
    // instead of waiting for the next change.
    updateState();
    gm->OnStateChange.AddListener(this, [this] { updateState(); });
}

void StateActivator::updateState()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    if (gm->currentState() == state) {
        Log::Info("[STATE ACTIVATOR] ACTIVE: " + std::string(EnumToString(state)));
        for (auto& o : toActivate)
            if (o) o->SetActive(true);
        // A fresh list: with destroyInstances off the copies of earlier entries stay in the scene.
        activeInstances.clear();
        for (auto& t : toInstantiate)
            if (t) activeInstances.push_back(Ref<GameObject>(Instantiate(*t)));
        return;
    }
    for (auto& o : toActivate)
        if (o) o->SetActive(false);
    // With destroyInstances off, the copies outlive the state and are not hidden either.
    if (destroyInstances && !activeInstances.empty()) {
        for (auto& o : activeInstances)
            if (o) world().Destroy(*o);
        activeInstances.clear();
    }
}

// MainScene::Start hides the UI through this reference when hideUI is set.
void MainUI::Start()
{
    if (GameManager* gm = GameManager::Instance.get()) gm->mainUI = Ref<Component>(this);
}

} // namespace gh::game
