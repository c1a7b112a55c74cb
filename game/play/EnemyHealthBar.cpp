#include "game/play/EnemyHealthBar.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/play/Enemy.h"

namespace gh::game {

// Start, not Awake: the owner sets `enemy` right after copying the bar.
void EnemyHealthBar::Start()
{
    if (!enemy) return;
    targetRenderer = enemy->characterMesh;
    totalHitPoints = enemy->hitPoints;
}

void EnemyHealthBar::Update()
{
    if (!enemy) {
        world().Destroy(gameObject());
        return;
    }
    float raise = targetRenderer ? Magnitude(targetRenderer->bounds().extents) : 1.0f;
    transform().SetPosition(enemy->transform().position() + Vector3(0, raise, 0));
    if (overRect && totalHitPoints > 0)
        overRect->transform().SetLocalScale(Vector3(float(enemy->hitPoints) / float(totalHitPoints), 1, 1));
    if (enemy->hitPoints <= 0) world().Destroy(gameObject());
}

GH_REFLECT(EnemyHealthBar)
{
    t.Field("enemy", &EnemyHealthBar::enemy);
    t.Field("targetRenderer", &EnemyHealthBar::targetRenderer);
    t.Field("overRect", &EnemyHealthBar::overRect);
    t.Field("totalHitPoints", &EnemyHealthBar::totalHitPoints);
}

} // namespace gh::game
