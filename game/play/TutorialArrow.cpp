/*
 * Keeps an arrow hovering above its target each frame and destroys it once the target is missing,
 * grabbed or, for an enemy, dead.
 */
#include "game/play/TutorialArrow.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"
#include "game/play/Enemy.h"

namespace gh::game {

GH_REFLECT(TutorialArrow)
{
    t.Field("target", &TutorialArrow::target);
    t.Field("targetCollider", &TutorialArrow::targetCollider);
    t.Field("offset", &TutorialArrow::offset);
    t.Field("enemy", &TutorialArrow::enemy);
}

void TutorialArrow::Start()
{
    if (target) targetCollider = target->gameObject().GetComponent<Collider>();
    // Index 5 still shows the arrow; 6 removes it.
    if (GameManager* gm = GameManager::Instance.get(); gm && gm->levelIndex > kLastLevelIndex) {
        Log::Warning("Tutorial arrow not shown because level index over 5");
        world().Destroy(gameObject());
        return;
    }
    if (target) enemy = dynamic_cast<Enemy*>(target.get());
}

void TutorialArrow::Update()
{
    if (!target) {
        world().Destroy(gameObject());
        return;
    }
    // The length of the half-size vector, so bigger targets lift the arrow higher: extents of 0.5
    // each give 0.87, and with 0.65 added about 1.52.
    float raise = targetCollider ? Magnitude(targetCollider->bounds().extents) : 0.0f;
    transform().SetPosition(target->transform().position() + Vector3(0, raise + 0.65f, 0) + offset);
    if ((enemy && !enemy->isAlive) || target->isGrabbed) world().Destroy(gameObject());
}

} // namespace gh::game
