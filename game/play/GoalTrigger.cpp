/*
 * Plays an effect at the position of whatever enters the zone, then ignores further entries until
 * a countdown in Update has run out; counter and canTrigger are the state the two callbacks share.
 */
#include "game/play/GoalTrigger.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include <cstdio>

namespace gh::game {

GH_REFLECT(goalTrigger)
{
    t.Field("colliderObject", &goalTrigger::colliderObject);
    t.Field("FX", &goalTrigger::FX);
    t.Field("hasEntered", &goalTrigger::hasEntered);
    t.Field("canTrigger", &goalTrigger::canTrigger);
    t.Field("counter", &goalTrigger::counter);
    t.Field("spawnFeedback", &goalTrigger::spawnFeedback);
}

void goalTrigger::Start()
{
    if (FX) FX->Stop(true);
}

void goalTrigger::OnTriggerEnter(Collider& other)
{
    if (!canTrigger) return;
    counter = kRearmSeconds;
    canTrigger = false;
    triggers += 1;
    if (FX) {
        // The effect is moved to the entering object and cleared before it plays, so particles
        // left from the last entry do not go on at the new spot.
        FX->transform().SetPosition(other.transform().position());
        FX->Clear();
        FX->Play();
    }
    if (spawnFeedback) spawnFeedback->PlayFeedbacks();
}

void goalTrigger::Update()
{
    if (counter > 0 && !canTrigger) {
        counter -= time().deltaTime;
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(counter));
        Log::Info(text);
    }
    if (counter < 0) canTrigger = true;
}

} // namespace gh::game
