// The state-driven screen widgets of the level scene. A StateActivator shows its group of objects, and
// makes copies of its templates, while the game state has one value, and hides or destroys them
// otherwise; every screen of the level scene (start, play HUD, win, fail) is one. MainUI marks the root
// of the main screen so the game core can hide and show it.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/core/State.h"
#include <vector>

namespace gh::game {

class StateActivator : public Component {
public:
    State state = State::Start;
    std::vector<Ref<GameObject>> toActivate;
    std::vector<Ref<GameObject>> toInstantiate;
    bool destroyInstances = true;
    std::vector<Ref<GameObject>> activeInstances;

    void Start() override;
    void updateState();
};

class MainUI : public Component {
public:
    void Start() override;
};

} // namespace gh::game
