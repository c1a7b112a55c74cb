/*
 * Keeps a bar floating over its owner and scales it to the share of hit points left. Start takes
 * the owner's mesh and current hit points as the full mark; Update then follows the owner each
 * frame, and destroys the bar's own object once the owner is gone or has no hit points left.
 */
#include "game/play/EnemyHealthBar.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/play/Enemy.h"
#include "game/play/EnemyVariants.h"

namespace gh::game {

// Start, not Awake: the owner sets `enemy` right after copying the bar.
void EnemyHealthBar::Start()
{
    if (enemy) {
        targetRenderer = enemy->characterMesh;
        totalHitPoints = enemy->hitPoints;
    } else if (specialEnemy) {
        targetRenderer = specialEnemy->baseMesh;
        totalHitPoints = specialEnemy->hitPoints;
    }
}

void EnemyHealthBar::Update()
{
    Transform* owner = enemy ? &enemy->transform() : specialEnemy ? &specialEnemy->transform() : nullptr;
    if (!owner) {
        world().Destroy(gameObject());
        return;
    }
    int32_t hitPoints = enemy ? enemy->hitPoints : specialEnemy->hitPoints;
    // Extents are half sizes, so a 2 x 2 x 2 box lifts the bar by about 1.73.
    float raise = targetRenderer ? Magnitude(targetRenderer->bounds().extents) : 1.0f;
    // A machine's bounds are loose around its body: the bar sits lower over it.
    if (!enemy) raise *= 0.66f;
    transform().SetPosition(owner->position() + Vector3(0, raise, 0));
    // With 3 of 4 hit points left the x scale is 0.75.
    if (overRect && totalHitPoints > 0)
        overRect->transform().SetLocalScale(Vector3(float(hitPoints) / float(totalHitPoints), 1, 1));
    if (hitPoints <= 0) world().Destroy(gameObject());
}

GH_REFLECT(EnemyHealthBar)
{
    t.Field("enemy", &EnemyHealthBar::enemy);
    t.Field("specialEnemy", &EnemyHealthBar::specialEnemy);
    t.Field("targetRenderer", &EnemyHealthBar::targetRenderer);
    t.Field("overRect", &EnemyHealthBar::overRect);
    t.Field("totalHitPoints", &EnemyHealthBar::totalHitPoints);
}

} // namespace gh::game
