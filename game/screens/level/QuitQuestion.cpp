/*
 * The back key and the two buttons all lead to Ask, Stay or QuitGame, and the panel's active flag
 * is the only state, so the question cannot disagree with what is on screen.
 */
#include "game/screens/level/QuitQuestion.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"
#include "game/ui/SimpleButton.h"

namespace gh::game {

GH_REFLECT(QuitQuestion)
{
    t.Field("panel", &QuitQuestion::panel);
    t.Field("quitButton", &QuitQuestion::quitButton);
    t.Field("stayButton", &QuitQuestion::stayButton);
    t.Method("Ask", &QuitQuestion::Ask);
    t.Method("Stay", &QuitQuestion::Stay);
    t.Method("QuitGame", &QuitQuestion::QuitGame);
}

void QuitQuestion::Awake()
{
    // Hidden whatever the content has set, so the first back key asks instead of closing.
    if (panel) panel->SetActive(false);
    if (quitButton) quitButton->onMouseDown.AddListener(this, [this] { QuitGame(); });
    if (stayButton) stayButton->onMouseDown.AddListener(this, [this] { Stay(); });
}

// Paired with OnDisable: the component is registered for the back key only while enabled.
void QuitQuestion::OnEnable() { world().Sub<BackKey>().Add(*this, *this); }
void QuitQuestion::OnDisable() { world().Sub<BackKey>().Remove(*this); }

bool QuitQuestion::asking() const { return panel && panel->activeSelf(); }

bool QuitQuestion::OnBack()
{
    // Tested before the game state, so an open question can be closed in any state. On the start
    // screen one press asks and the next one stays.
    if (asking()) {
        Stay();
        return true;
    }
    // Only the start screen asks; in play, on the win or fail screen the key has nothing to close.
    GameManager* gm = GameManager::Instance.get();
    if (!gm || gm->currentState() != State::Start) return false;
    Ask();
    return true;
}

void QuitQuestion::Ask()
{
    if (!panel) return;
    Log::Info("QUIT?");
    panel->SetActive(true);
}

void QuitQuestion::Stay()
{
    if (panel) panel->SetActive(false);
}

void QuitQuestion::QuitGame()
{
    Log::Info("QUIT");
    world().Quit();
}

} // namespace gh::game
