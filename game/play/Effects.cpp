/*
 * Replays effect objects by walking the particle systems and feedback players below them.
 */
#include "game/play/Effects.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace gh::game {

void RestartEffect(GameObject* fx)
{
    if (!fx) return;
    fx->SetActive(false);
    fx->SetActive(true);
    for (ParticleSystem* p : fx->GetComponentsInChildren<ParticleSystem>()) {
        p->Stop(false);
        p->Play();
    }
    for (FeedbackPlayer* f : fx->GetComponentsInChildren<FeedbackPlayer>()) f->PlayFeedbacks();
}

void PlayEffectAtScale(GameObject& fx, float scale)
{
    for (ParticleSystem* p : fx.GetComponentsInChildren<ParticleSystem>()) {
        // These multiply the stored values, so scaling the same object twice compounds: 2 and 2
        // again gives 4. Call it once per instance.
        p->startSize *= scale;
        p->startSpeed *= scale;
        p->shapeRadius *= scale;
        p->Stop(true);
        p->Play();
    }
}

} // namespace gh::game
