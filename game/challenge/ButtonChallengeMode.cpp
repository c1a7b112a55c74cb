/*
 * Decides once, in Start, whether the challenge button is offered: an open challenge enables its
 * collider, and otherwise the whole object is switched off.
 */
#include "game/challenge/ButtonChallengeMode.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"

namespace gh::game {

GH_REFLECT(ButtonChallengeMode) { t.Field("tutorialArrow", &ButtonChallengeMode::tutorialArrow); }

void ButtonChallengeMode::Start()
{
    GameManager* gm = GameManager::Instance.get();
    auto* collider = gameObject().GetComponent<Collider2D>();
    bool open = gm && gm->ChallengeOpen();
    if (open) {
        if (collider) collider->SetEnabled(true);
        // The key is written by BasketChallengeScene::Start, so the arrow shows until that scene
        // has been entered once.
        if (tutorialArrow) tutorialArrow->SetActive(!world().Sub<PlayerPrefs>().HasKey("basketChallengePlayed"));
        return;
    }
    if (collider) collider->SetEnabled(false);
    gameObject().SetActive(false);
}

} // namespace gh::game
