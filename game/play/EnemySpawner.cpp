/*
 * Turns one template into a timed stream of enemies. Start, or the first Playing Update, sets the
 * clock; Update then calls Spawn when nextSpawn has passed, copies remain and the level is not too
 * full. Spawn gives each copy its waypoint and speed and forwards its death to the spawner's own
 * OnDie.
 */
#include "game/play/EnemySpawner.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"
#include "game/play/Enemy.h"
#include "game/core/Level.h"

namespace gh::game {

GH_REFLECT(EnemySpawner)
{
    t.Field("preTarget", &EnemySpawner::preTarget);
    t.Field("enemyPrefab", &EnemySpawner::enemyPrefab);
    t.Field("count", static_cast<int32_t EnemySpawner::*>(&EnemySpawner::count));
    t.Field("maxAliveEnemies", &EnemySpawner::maxAliveEnemies);
    t.Field("spawnCount", &EnemySpawner::spawnCount);
    t.Field("spawnRate", &EnemySpawner::spawnRate);
    t.Field("startDelay", static_cast<float EnemySpawner::*>(&EnemySpawner::startDelay));
    t.Field("runSpeed", &EnemySpawner::runSpeed);
    t.Field("startTime", &EnemySpawner::startTime);
    t.Field("nextSpawn", &EnemySpawner::nextSpawn);
    t.Field("OnDie", static_cast<EventList<> EnemySpawner::*>(&EnemySpawner::OnDie));
    t.Field("SpawnFeedback", &EnemySpawner::SpawnFeedback);
    t.Method("Activate", &EnemySpawner::Activate);
}

namespace {
bool Playing()
{
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->currentState() == State::Playing;
}
} // namespace

void EnemySpawner::Start()
{
    if (Playing()) Activate();
}

void EnemySpawner::Activate()
{
    // -1 alone means "not yet": a clock that started at 0 is a real start.
    if (activated()) return;
    startTime = time().time;
    // The first enemy waits a full interval besides the delay: started at 10 with a rate of 2 and
    // a delay of 1, it is due after 13.
    nextSpawn = startTime + spawnRate + startDelay;
}

void EnemySpawner::Update()
{
    if (!activated() && Playing()) Activate();
    const float now = time().time;
    if (!activated() || !stillToSpawn() || now <= nextSpawn) return;
    GameManager* gm = GameManager::Instance.get();
    // A crowded level postpones the spawn by one interval without using up the count. Exactly
    // maxAliveEnemies alive still allows another.
    if (gm && gm->level && maxAliveEnemies < gm->level->aliveEnemiesLastCount) {
        nextSpawn = now + spawnRate;
        return;
    }
    Spawn();
}

Enemy* EnemySpawner::Spawn()
{
    if (!enemyPrefab) {
        // Counted as spawned all the same, so the level's books can still close.
        Log::Warning("EnemySpawner " + gameObject().name + ": no enemy template");
        // Either assignment makes stillToSpawn() false. An endless stream has a negative count, so
        // it is closed at the number already made.
        if (endless()) count = spawnCount;
        else spawnCount = count;
        return nullptr;
    }
    GameManager* gm = GameManager::Instance.get();
    Transform* parent = gm && gm->level ? &gm->level->transform() : nullptr;
    Enemy* enemy = Instantiate(*enemyPrefab, transform().position(), kIdentityRotation, parent);
    spawnCount += 1;
    // Timed from the actual spawn, so a late one is not followed by a burst to catch up.
    nextSpawn = time().time + spawnRate;
    if (SpawnFeedback) SpawnFeedback->PlayFeedbacks(transform().position());
    if (!enemy) return nullptr;
    if (preTarget) enemy->preTarget = preTarget;
    enemy->runSpeed = runSpeed;
    enemy->OnDie.AddListener(this, [this] { OnDie.Invoke(); });
    return enemy;
}

} // namespace gh::game
