// Lets a screen button of a scene template call a game-core operation by name (the start screen's
// shop, base and challenge buttons, the fail screen's restart): the game core lives in the scene that
// survives loads, out of reach of the template's own references.
#pragma once
#include "engine/core/Component.h"
#include <string>

namespace gh::game {

class GameCoreCall : public Component {
public:
    std::string call;

    void Start() override;
    void Call();
};

// The same for an operation of the level scene's controller (the play HUD's bomb button): the
// controller belongs to the scene, the screens are a template placed under it.
class LevelSceneCall : public Component {
public:
    std::string call;

    void Start() override;
    void Call();
};

} // namespace gh::game
