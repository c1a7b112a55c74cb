// A world-space bar over a tough enemy (or special enemy) that shrinks with every hit point lost.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace gh {
class GameObject;
class Renderer;
} // namespace gh

namespace gh::game {

class Enemy;
class SpecialEnemy;

class EnemyHealthBar : public Component {
public:
    Ref<Enemy> enemy;
    Ref<SpecialEnemy> specialEnemy;
    Ref<Renderer> targetRenderer;
    Ref<GameObject> overRect;
    int32_t totalHitPoints = 0;

    void Start() override;
    void Update() override;
};

} // namespace gh::game
