// A counted stream of enemies: `count` copies of one enemy template (without end when negative), one
// every `spawnRate` seconds from the first Playing frame. The level adds `count` to its total when it loads, so the win waits for all
// of them, and hears of each death through `OnDie`.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/core/LevelContracts.h"

namespace gh {
class FeedbackPlayer;
}

namespace gh::game {

class Enemy;

class EnemySpawner : public Component, public CountedSpawner {
public:
    Ref<GameObject> preTarget;
    Ref<Enemy> enemyPrefab;
    int32_t maxAliveEnemies = 50;
    int32_t spawnCount = 0;
    float spawnRate = 2;
    float runSpeed = 1;
    float startTime = -1;
    float nextSpawn = -1;
    Ref<FeedbackPlayer> SpawnFeedback; // played where each enemy appears, may be empty

    void Start() override;
    void Update() override;
    void Activate() override;
    bool stillToSpawn() const override { return isActiveAndEnabled() && (endless() || spawnCount < count); }
    bool activated() const { return startTime != -1; }

    // Makes one enemy now, as a due spawn does; null without a template.
    Enemy* Spawn();
};

} // namespace gh::game
