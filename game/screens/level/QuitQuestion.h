// The level scene's "Quit the game?" question, asked by the back key on the start screen.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/BackKey.h"

namespace gh::game {

class SimpleButton;

// The level scene's "Quit the game?" question, which the back key opens on the start screen when
// nothing else is open; the back key again, or its keep-playing button, closes it.
class QuitQuestion : public Component, public BackHandler {
public:
    Ref<GameObject> panel;
    Ref<SimpleButton> quitButton;
    Ref<SimpleButton> stayButton;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool OnBack() override;
    void Ask();
    void Stay();
    void QuitGame();
    bool asking() const;
};

} // namespace gh::game
