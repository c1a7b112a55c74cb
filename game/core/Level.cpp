/*
 * Keeps the fight's count by two paths. Awake sets the total and ties each counted death to
 * OnEnemyDied, which raises the kills one by one. Update adds a timed recount that starts once the
 * game is Playing and looks at who is really alive. A recount that finds nobody opens the next
 * segment, in two steps with a short delay between them. When no segment is left and no spawner
 * has more to send, Update sets the kills to the total.
 */
#include "game/core/Level.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "engine/render/MeshRenderer.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"
#include "game/core/UnlockCounter.h"
#include "game/core/LevelContracts.h"
#include "game/core/LevelTheme.h"
#include "game/art/HandSkin.h"
#include <cmath>

namespace gh::game {
GH_REFLECT(Level)
{
    t.Field("LevelName", &Level::LevelName);
    t.Field("theme", &Level::theme);
    t.Field("extraSegments", &Level::extraSegments);
    t.Field("bossLevel", &Level::bossLevel);
    t.Field("OnKill", &Level::OnKill);
    t.Field("totalEnemies", &Level::totalEnemies);
    t.Field("killedEnemies", &Level::killedEnemies);
    t.Field("aliveEnemiesLastCount", &Level::aliveEnemiesLastCount);
    t.Field("coinsValue", &Level::coinsValue);
    t.Field("currentSegmentIndex", &Level::currentSegmentIndex);
    t.Field("nextExtraCountTime", &Level::nextExtraCountTime);
    t.Method("CountAllEnemiesDeadOrAlive", &Level::CountAllEnemiesDeadOrAlive);
    t.Method("setSegmentActive", &Level::setSegmentActive);
    t.Method("setGroundColor", &Level::setGroundColor);
    t.Method("setEnemyColor", &Level::setEnemyColor);
}

void Level::Awake()
{
    coinsValue = 0;
    currentSegmentIndex = 0;
    nextExtraCountTime = -1;

    // The segments can be switched off before the counting because the searches below also take
    // inactive objects.
    for (auto& segment : extraSegments)
        if (segment) segment->SetActive(false);

    // Every enemy the level will ever hold, the switched-off waves included.
    for (CountedEnemy* enemy : gameObject().GetComponentsInChildren<CountedEnemy>(true)) {
        enemy->OnDie.AddListener(this, [this] { OnEnemyDied(); });
        totalEnemies += 1;
    }
    int32_t endless = 0;
    for (CountedSpawner* spawner : gameObject().GetComponentsInChildren<CountedSpawner>(true)) {
        if (spawner->endless()) {
            // Heard, never counted: its dead would otherwise make up the total of the level's own enemies.
            spawner->OnDie.AddListener(this, [this] { OnKill.Invoke(); });
            endless += 1;
        } else {
            spawner->OnDie.AddListener(this, [this] { OnEnemyDied(); });
            // A spawner adds its whole stream up front: 4 placed enemies and a spawner of 5 give a
            // total of 9, and an endless spawner beside them leaves it at 9.
            totalEnemies += spawner->count;
        }
    }

    ShowOrHidePickups();

    coinsValue = kBaseCoinsValue;
    Log::Info("LEVEL LOADED WITH " + std::to_string(totalEnemies) + " ENEMIES AND COINVALUE " + std::to_string(coinsValue));
    if (endless > 0) Log::Info("LEVEL HAS " + std::to_string(endless) + " SPAWNERS WITHOUT END");
}

// Only ever switches pickups off, so one that is already inactive in the template stays hidden.
// Awake calls it once, so progress made later does not change what this level shows.
void Level::ShowOrHidePickups()
{
    GameManager* gm = GameManager::Instance.get();
    // A level opened without a game core shows its coins and hides its keys, as a new core would.
    bool coinsOn = gm ? gm->CoinsInLevelsEnabled : true;
    bool keysOn = gm ? gm->KeysInLevelsEnabled : false;

    for (CoinPickup* pickup : gameObject().GetComponentsInChildren<CoinPickup>(true)) {
        // CoinPickup is not a Component itself, so a cast across to the object's other base is
        // needed to reach its game object.
        auto* coin = dynamic_cast<Component*>(pickup);
        if (!coin) continue;
        Log::Info(std::string("COINSINLEVELSENABLED:") + TrueFalse(coinsOn));
        if (!coinsOn) coin->gameObject().SetActive(false);
    }

    for (KeyPickup* pickup : gameObject().GetComponentsInChildren<KeyPickup>(true)) {
        auto* key = dynamic_cast<Component*>(pickup);
        if (!key) continue;
        Log::Info(std::string("KEYSINLEVELSENABLED:") + TrueFalse(keysOn));
        bool hide = false;
        if (!keysOn || (gm && gm->GotKeyInLevel)) hide = true;
        int32_t levelIndex = gm ? gm->levelIndex : 0;
        // Keys can show only at odd level indexes: 1, 3 and 5 may have one, while 0, 2 and 4 do
        // not.
        if (levelIndex % 2 == 0) hide = true;
        // With no chest skins there is no last one to have won; keys still open chests for coins.
        if (gm && !gm->chestSkins.empty()) {
            const Ref<HandSkin>& last = gm->chestSkins.back();
            if (last && !last->locked) hide = true;
        }
        float unlockLevel = gm ? gm->unlockLevel : 0.0f;
        int32_t keys = gm ? gm->keys : 0;
        // Subtracting the whole part leaves the fraction: a sum of 3.02 leaves about 0.02, so the
        // next step lands on or just past a whole number. A sum slightly below one leaves nearly 1
        // and does not match. The key is hidden only if two are already held as well.
        float x = unlockLevel + kUnlockStep;
        if (x - std::trunc(x) < kUnlockSnap && keys == 2) {
            hide = true;
            Log::Info("HIDE KEY UNLOCK NEXT!");
        }
        if (hide) key->gameObject().SetActive(false);
    }
}

// The count goes up before OnKill, so listeners read the new number. Deaths from endless spawners
// skip this method and raise OnKill alone.
void Level::OnEnemyDied()
{
    killedEnemies += 1;
    Log::Info("[Level] " + std::to_string(killedEnemies) + " / " + std::to_string(totalEnemies) + " Enemies killed.");
    OnKill.Invoke();
}

// Considers only active, enabled spawners and gives 0 when there are none.
float Level::LongestActiveSpawnerDelay() const
{
    float longest = 0;
    for (CountedSpawner* spawner : gameObject().GetComponentsInChildren<CountedSpawner>(false)) {
        auto* c = dynamic_cast<Component*>(spawner);
        if (c && !c->isActiveAndEnabled()) continue;
        longest = std::max(longest, spawner->startDelay);
    }
    return longest;
}

void Level::Update()
{
    float now = world().time.time;
    // The value -1 means that no recount is planned yet. It is assigned and not computed, so the
    // exact comparison is reliable. Once play has begun, the timer no longer depends on the state.
    if (nextExtraCountTime == -1) {
        GameManager* gm = GameManager::Instance.get();
        if (!gm || gm->currentState() != State::Playing) return;
        // The longest start delay is added so that the first recount does not come before a late
        // spawner has begun: with a delay of 3, it is due 8 seconds after this frame.
        nextExtraCountTime = now + kFirstRecountDelay + LongestActiveSpawnerDelay();
        return;
    }
    if (now > nextExtraCountTime) {
        // It goes on after a win or a fail, so the last count tells who is still standing; the game
        // core pays and decides only while the level is played, so a forced count cannot win twice.
        if (CountAllEnemiesDeadOrAlive() == 0) killedEnemies = totalEnemies;
        // Counted from now and not from the missed due time, so a long frame does not cause a
        // burst of recounts.
        nextExtraCountTime = now + kRecountInterval;
    }
}

// More than a query: when nobody is alive it also opens the next segment, so an extra call can
// move the waves on.
int32_t Level::CountAllEnemiesDeadOrAlive()
{
    Log::Info("COUNT ALL!");
    int32_t alive = 0;
    for (CountedEnemy* enemy : gameObject().GetComponentsInChildren<CountedEnemy>(false)) {
        auto* c = dynamic_cast<Component*>(enemy);
        if (c && !c->isActiveAndEnabled()) continue;
        if (enemy->isAlive) alive += 1;
    }
    // With two segments and index 0, this opens the first, moves the index to 1 and returns 1. An
    // empty entry still uses up its turn.
    if (alive == 0 && currentSegmentIndex < int32_t(extraSegments.size())) {
        activateSegment(extraSegments[size_t(currentSegmentIndex)].get());
        currentSegmentIndex += 1;
        return 1; // a wave is still to come: never a forced win now
    }
    aliveEnemiesLastCount = alive;
    // A spawner with enemies still to make keeps the level going though none are out yet.
    int32_t coming = 0;
    for (CountedSpawner* spawner : gameObject().GetComponentsInChildren<CountedSpawner>(false))
        if (spawner->stillToSpawn()) coming += 1;
    // Adds living enemies to spawners, not to the enemies those will make. Callers may rely on
    // zero or not zero: two waiting spawners and nobody alive give 2, so no win is forced.
    return alive + coming;
}

// Shows the spawn effects at once, while the segment is still off, and switches it on after
// kSegmentOpenDelay. The search therefore has to include inactive objects.
void Level::activateSegment(GameObject* segment)
{
    // This field carries the segment to the delayed call and holds only one, so calls must lie
    // further apart than the 0.5 second delay; Update's recounts are 1.5 seconds apart.
    segmentToActivate = segment;
    if (segment) {
        GameManager* gm = GameManager::Instance.get();
        for (SpawnAnnounced* g : segment->GetComponentsInChildren<SpawnAnnounced>(true)) {
            if (g->innerPart) continue;
            auto* c = dynamic_cast<Component*>(g);
            if (!c) continue;
            Log::Info("SPANWN:" + c->gameObject().name);
            if (gm && gm->EnemySpawnEffect)
                Instantiate(*gm->EnemySpawnEffect, c->transform().position(), kIdentityRotation);
        }
    }
    Invoke("setSegmentActive", [this] { setSegmentActive(); }, kSegmentOpenDelay);
}

void Level::setSegmentActive()
{
    if (segmentToActivate) segmentToActivate->SetActive(true);
    segmentToActivate = nullptr;
}

// Recolours by tag across the whole world, not only below this level; tagged objects without a
// Renderer are passed over.
void Level::setGroundColor(Color color)
{
    Log::Warning("[LEVEL] GROUND COLOR MATERIAL CHANGE WITHOUT CACHE, DO NOT DO THIS ON THE APP STORE VERSION!");
    for (GameObject* ground : world().FindGameObjectsWithTag("Ground"))
        if (Renderer* r = ground->GetComponent<Renderer>()) r->material().color = color;
}

// Reaches only enemies active now, so those in waves not yet opened keep their colour.
void Level::setEnemyColor(Color color)
{
    Log::Warning("[LEVEL] ENEMY COLOR MATERIAL CHANGE WITHOUT CACHE, DO NOT DO THIS ON THE APP STORE VERSION!");
    for (CountedEnemy* enemy : gameObject().GetComponentsInChildren<CountedEnemy>(false)) {
        auto* c = dynamic_cast<Component*>(enemy);
        if (!c || !c->isActiveAndEnabled()) continue;
        if (auto* skin = c->gameObject().GetComponentInChildren<SkinnedMeshRenderer>()) skin->material().color = color;
    }
}

} // namespace gh::game
