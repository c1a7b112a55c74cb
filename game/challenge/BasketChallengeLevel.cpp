/*
 * Decides whether a body entering the hoop's trigger is a score. OnTriggerEnter puts it through
 * tests of speed, height, being an enemy and not having scored before, notes it in scoredObjects
 * and calls AddScore, which checks for itself that the run is being played before it raises the
 * score and sets off the effects.
 */
#include "game/challenge/BasketChallengeLevel.h"
#include "engine/core/Format.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameManager.h"
#include "game/play/Enemy.h"
#include <string>

namespace gh::game {

GH_REFLECT_DERIVED(BasketChallengeLevel, Level)
{
    t.Field("score", &BasketChallengeLevel::score);
    t.Field("scoredObjects", &BasketChallengeLevel::scoredObjects);
    t.Field("scoreFX", &BasketChallengeLevel::scoreFX);
    t.Field("spawnFeedback", &BasketChallengeLevel::spawnFeedback);
    t.Method("AddScore", &BasketChallengeLevel::AddScore);
}

void BasketChallengeLevel::Awake()
{
    Level::Awake();
    scoredObjects.clear();
    if (scoreFX) {
        scoreFX->Stop(true);
        scoreFX->Clear();
    }
}

bool BasketChallengeLevel::HasScored(const GameObject& enemy) const
{
    for (const auto& o : scoredObjects)
        if (o.get() == &enemy) return true;
    return false;
}

void BasketChallengeLevel::OnTriggerEnter(Collider& other)
{
    if (Rigidbody* body = other.attachedRigidbody()) {
        float vy = body->velocity().y;
        Log::Info("RB" + FormatFloat(vy));
        // At -2.0 the body is turned away, as it is at exactly -2.5; at -3.0 it goes on to the
        // height test. A collider with no rigidbody skips both tests.
        if (vy >= -kMinFallSpeed) return; // it must be falling faster than this
        // The sphere as authored, untransformed: the level's object sits at the origin.
        if (auto* hoop = gameObject().GetComponent<SphereCollider>()) {
            double y = double(other.transform().position().y);
            // With the centre at 3 and a radius of 1 the floor is 3.3, so a body entering at 3.2
            // is refused.
            double floor = double(hoop->center.y) + kMinHeightShare * double(hoop->radius);
            if (y < floor) {
                Log::Info("under return");
                return;
            }
        }
    }
    // Several colliders below one enemy lead to the same enemy object, so it scores once.
    Enemy* enemy = other.gameObject().GetComponentInParent<Enemy>();
    if (!enemy) return;
    GameObject& object = enemy->gameObject();
    if (HasScored(object)) return;
    scoredObjects.push_back(Ref<GameObject>(&object));
    AddScore();
}

void BasketChallengeLevel::AddScore()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || gm->currentState() != State::Playing) return;
    score += 1;
    if (spawnFeedback) {
        Log::Info("FIRE SOUND" + std::string(120, '!'));
        spawnFeedback->PlayFeedbacks();
    }
    if (scoreFX) {
        scoreFX->Clear();
        scoreFX->Play();
    }
}

} // namespace gh::game
