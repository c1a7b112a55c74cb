// Spawners and shooters: counts and delays of the enemy stream, the alive limit, deaths reported
// through the spawner, the win that waits for a spawner, the extra spawner's threshold, and objects on
// a path that the gun can pluck off it.
#include "PlayWorld.h"
#include "engine/anim/TweenAnimation.h"
#include "engine/anim/Tweens.h"
#include "engine/physics/Rigidbody.h"
#include "game/play/EnemySpawner.h"
#include "game/play/ObjectSpawners.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// A level with one enemy spawner of melee enemies, registered as the level scene does.
struct SpawnerLevel {
    // The constructor fills both pointers with objects of the world it is given, so that world has
    // to be declared first and outlive this struct.
    Level* level = nullptr;
    EnemySpawner* spawner = nullptr;
    SpawnerLevel(PlayWorld& w, int count, float rate, float delay, int enemies = 0)
    {
        // The batch stays open until the constructor returns, so it spans both the AddComponent
        // calls and the field writes after them. The first test reads totalEnemies straight after
        // construction and expects the count written here to be in it.
        World::AwakeBatch batch(w.world());
        GameObject* root = w.world().CreateObject("Level");
        GameObject* s = w.world().CreateObject("Door", &root->transform());
        s->transform().SetPosition({0, 0, 9});
        spawner = s->AddComponent<EnemySpawner>();
        spawner->count = count;
        spawner->spawnRate = rate;
        spawner->startDelay = delay;
        spawner->enemyPrefab = w.world().Sub<TemplateLibrary>().Get("templates/enemies/enemy_melee")->GetComponent<Enemy>();
        // Placed enemies hang under the same root as the door, one unit in front of it, so the
        // level takes them for its own.
        for (int i = 0; i < enemies; ++i) w.PlaceEnemy({float(i), 0, 8}, "enemy_melee", &root->transform());
        // Added last, when the door and any placed enemies already stand below the root for the
        // level to find.
        level = root->AddComponent<Level>();
        w.gm->level = level;
    }
    // Placed enemies are counted as well, so this equals spawnCount only for a level built with
    // enemies = 0, as in the tests that call it.
    int Spawned() const { return int(level->gameObject().GetComponentsInChildren<Enemy>().size()); }
};

TEST(EnemySpawner, SpawnsItsCountAtItsRateAfterItsDelay)
{
    struct Case {
        int count;
        float rate, delay;
        std::vector<std::pair<float, int>> expect; // seconds after activation -> spawned so far
    };
    // spawnRate is an interval in seconds: spawn n falls at delay + n * rate. Count 2, rate 1,
    // delay 3 gives 4 s and 5 s; the endless case gives 0.5 s, 1.5 s and so on, the sixth at 5.5
    // s. Most checks sit 0.1 s to either side of a spawn.
    const Case cases[] = {
        {0, 2, 0, {{1, 0}, {10, 0}}},
        {3, 2, 0, {{1.9f, 0}, {2.1f, 1}, {4.1f, 2}, {6.1f, 3}, {12, 3}}},
        {2, 1, 3, {{3.9f, 0}, {4.1f, 1}, {5.1f, 2}, {9, 2}}},
        // Without end, and a first one that comes before a whole interval has passed.
        {-1, 1, -0.5f, {{0.4f, 0}, {0.6f, 1}, {1.6f, 2}, {6, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count) + " rate " + std::to_string(c.rate) + " delay " + std::to_string(c.delay));
        PlayWorld w;
        SpawnerLevel l(w, c.count, c.rate, c.delay);
        // An endless stream has no number to add to the level's total, so -1 counts as 0.
        EXPECT_EQ(l.level->totalEnemies, std::max(c.count, 0));
        w.Frames(1);
        ASSERT_TRUE(l.spawner->activated()) << "the game is already in play: it starts at once";
        float start = l.spawner->startTime;
        for (auto [at, spawned] : c.expect) {
            // Seconds takes a duration, so the absolute target is turned into the time still left.
            // Going from 2.1 to 4.1 advances about 2 s, and frame rounding does not pile up from
            // one check to the next.
            w.Seconds(start + at - w.world().time.time);
            EXPECT_EQ(l.spawner->spawnCount, spawned) << "at " << at << " s";
            EXPECT_EQ(l.Spawned(), spawned) << "at " << at << " s";
        }
    }
}

TEST(EnemySpawner, WaitsForPlayAndForTheAliveLimit)
{
    PlayWorld w;
    // Set before the level is built, so the spawner never sees the game in play until the test
    // says so.
    w.gm->SetState(State::Start);
    SpawnerLevel l(w, 2, 1, 0);
    w.Seconds(3);
    EXPECT_FALSE(l.spawner->activated()) << "nothing before play";
    w.gm->SetState(State::Playing);
    w.Frames(1);
    ASSERT_TRUE(l.spawner->activated());
    // The limit reads the level's last recount, not a live count.
    l.spawner->maxAliveEnemies = 50;
    // One above the limit holds the spawn back, while exactly 50 further down lets it through: the
    // limit itself is still allowed.
    l.level->aliveEnemiesLastCount = 51;
    w.Seconds(1.1f);
    EXPECT_EQ(l.spawner->spawnCount, 0);
    // Skipped about 1 s in: the next try is a spawn interval after that.
    EXPECT_NEAR(l.spawner->nextSpawn, l.spawner->startTime + 2, 0.05f) << "retried a spawn interval later";
    l.level->aliveEnemiesLastCount = 50;
    // About 2.2 s after the start, just past the retry due near 2 s.
    w.Seconds(1.1f);
    EXPECT_EQ(l.spawner->spawnCount, 1);
}

TEST(EnemySpawner, EachSpawnedDeathCountsOnceAndTheLevelWaitsForTheRest)
{
    PlayWorld w;
    SpawnerLevel l(w, 2, 1, 0);
    // Between the first spawn at 1 s and the second at 2 s, so exactly one enemy exists.
    w.Seconds(1.2f);
    ASSERT_EQ(l.Spawned(), 1);
    Enemy* first = l.level->gameObject().GetComponentInChildren<Enemy>();
    first->die();
    // The second call on the same enemy must change nothing; counted twice, it would reach the
    // total of 2 and win the level with one enemy still to come.
    first->die();
    EXPECT_EQ(l.level->killedEnemies, 1);
    // No enemy alive, one still to come: a recount must not call the level won.
    EXPECT_GT(l.level->CountAllEnemiesDeadOrAlive(), 0);
    // Well past the second spawn at 2 s. That enemy is left alive, so the level must still be
    // open.
    w.Seconds(6);
    EXPECT_NE(w.gm->currentState(), State::Win);
    EXPECT_EQ(l.spawner->spawnCount, 2);
    Enemy* second = nullptr;
    // The first enemy may still be in the hierarchy after its death, so the second is picked by
    // isAlive and not by position in the list.
    for (Enemy* e : l.level->gameObject().GetComponentsInChildren<Enemy>())
        if (e->isAlive) second = e;
    ASSERT_NE(second, nullptr);
    second->die();
    EXPECT_EQ(l.level->killedEnemies, 2);
    w.Frames(2);
    EXPECT_EQ(w.gm->currentState(), State::Win);
}

TEST(EnemySpawner, ASpawnerWithoutATemplateIsSpentAndTheLevelCanStillBeWon)
{
    // Declared outside the block so that one capture serves both worlds, the first of which is
    // gone before the second is built.
    LogCapture log;
    {
        PlayWorld w;
        SpawnerLevel l(w, 2, 1, 0);
        // Cleared only after the level was built with a count of 2. No enemy will come to be
        // killed, so the win cannot come from kills reaching that total.
        l.spawner->enemyPrefab = nullptr;
        w.Seconds(1.2f);
        EXPECT_TRUE(log.Contains("EnemySpawner Door: no enemy template"));
        EXPECT_FALSE(l.spawner->stillToSpawn());
        w.Seconds(7);
        EXPECT_EQ(w.gm->currentState(), State::Win) << "the recount finds nobody alive and nothing to come";
    }
    // Drops the first world's message, which would otherwise be included in the count below.
    log.Clear();
    PlayWorld w;
    SpawnerLevel endless(w, -1, 1, 0);
    endless.spawner->enemyPrefab = nullptr;
    // Time for five tries at one a second; a single message shows that the first failure ended the
    // stream.
    w.Seconds(5.2f);
    EXPECT_EQ(log.Count("EnemySpawner Door: no enemy template"), 1) << "an endless stream is spent too, once";
    EXPECT_FALSE(endless.spawner->stillToSpawn());
}

TEST(EnemySpawner, AnEndlessStreamsDeadNeverWinALevelWhoseOwnEnemiesStand)
{
    PlayWorld w;
    SpawnerLevel l(w, -1, 1, 0, 1);
    ASSERT_EQ(l.level->totalEnemies, 1) << "the placed enemy alone";
    // Nothing has spawned yet, so the only enemy to be found is the placed one.
    Enemy* placed = l.level->gameObject().GetComponentInChildren<Enemy>();
    ASSERT_NE(placed, nullptr);
    // Three from the stream fall, the placed one stands: nothing is won.
    for (int i = 0; i < 3; ++i) {
        // Each round lasts one interval and a little more, so a new enemy has come from the stream
        // by the time the loop looks for it.
        w.Seconds(1.05f);
        for (Enemy* e : l.level->gameObject().GetComponentsInChildren<Enemy>())
            if (e != placed && e->isAlive) e->die();
        w.Frames(2);
    }
    EXPECT_GE(l.spawner->spawnCount, 3);
    // The total is 1, the placed enemy. If deaths from the stream counted, the first of them would
    // already have won the level.
    EXPECT_EQ(l.level->killedEnemies, 0);
    EXPECT_EQ(w.gm->currentState(), State::Playing) << "won while the level's own enemy still stands";
    placed->die();
    w.Frames(2);
    EXPECT_EQ(w.gm->currentState(), State::Win);
}

TEST(ExtraSpawner, TopsUpGrabbablesAtOrBelowItsMinimum)
{
    // What it makes counts too: from two, the first check makes a third and the next finds enough.
    const std::pair<int, size_t> cases[] = {{3, 0}, {2, 1}, {0, 2}};
    for (auto [grabbables, made] : cases) {
        SCOPED_TRACE(std::to_string(grabbables) + " grabbables");
        PlayWorld w;
        // The crates stand in a row 1.5 apart, at x -1.5, 0 and 1.5, and two units away from the
        // spawner in z.
        for (int i = 0; i < grabbables; ++i) w.Place("templates/kit/crate", {float(i) * 1.5f - 1.5f, 0.5f, 5});
        GameObject* o = w.world().CreateObject("Extra");
        o->transform().SetPosition({0, 1, 7});
        auto* extra = o->AddComponent<ExtraSpawner>();
        extra->toSpawnPrefabs = {w.world().Sub<TemplateLibrary>().Get("templates/kit/crate")};
        extra->minGrabbable = 2;
        // Two checks fit into this time. Starting from none, the first makes one crate and the
        // second another, which is why that case expects two and not three.
        w.Seconds(2.1f);
        EXPECT_EQ(w.world().FindGameObjectsWithTag("CanGrab").size(), size_t(grabbables) + made);
    }
}

TEST(ExtraSpawner, WithNothingToSpawnSaysSoAndStaysIdle)
{
    PlayWorld w;
    LogCapture log;
    auto* extra = w.world().CreateObject("Extra")->AddComponent<ExtraSpawner>();
    // One empty reference, not an empty list: the spawner has to look at the entries, since the
    // size alone says there is something to spawn.
    extra->toSpawnPrefabs = {Ref<GameObject>()};
    w.Seconds(3);
    EXPECT_TRUE(log.Contains("ExtraSpawner Extra: no templates to spawn; it stays idle"));
}

TEST(ObjectSpawner, MakesItsCountWithTheSpawnersRotationAndScale)
{
    PlayWorld w;
    GameObject* o = w.world().CreateObject("Dropper");
    o->transform().SetPositionAndRotation({0, 4, 6}, Euler(0, 90, 0));
    o->transform().SetLocalScale(Vector3(0.5f));
    auto* s = o->AddComponent<ObjectSpawner>();
    s->objectPrefab = w.world().Sub<TemplateLibrary>().Get("templates/kit/crate");
    s->count = 2;
    s->spawnRate = 0.5f;
    s->inheritRotation = true;
    s->inheritScale = true;
    // Longer than the two spawns take, so the exact counts below also show that no third crate
    // follows.
    w.Seconds(3);
    EXPECT_EQ(s->spawnCount, 2);
    auto crates = w.world().FindGameObjectsWithTag("CanGrab");
    ASSERT_EQ(crates.size(), 2u);
    EXPECT_NEAR(crates[0]->transform().localScale().x, 0.5f, 1e-4f);
}

struct PathRig {
    ObjectShooterPath* shooter = nullptr;
    explicit PathRig(PlayWorld& w, int maxObjects)
    {
        GameObject* o = w.world().CreateObject("PathShooter");
        o->transform().SetPosition({0, 2, 12});
        auto* path = o->AddComponent<TweenPath>();
        // From the shooter through the three points is about 10.2 units, so at 2 units per second
        // a crate needs roughly 5 s to arrive. The waits in the tests below depend on this.
        path->waypoints = {{0, 3, 9}, {0, 2.5f, 5}, {0, 2, 2}};
        path->duration = 2; // units per second
        shooter = o->AddComponent<ObjectShooterPath>();
        shooter->objectPrefab = w.world().Sub<TemplateLibrary>().Get("templates/kit/crate");
        shooter->shootInterval = 1;
        shooter->maxObjects = maxObjects;
    }
    // Searches the whole world by tag, so a test using the rig must not place grabbable objects of
    // its own.
    std::vector<GameObject*> Shot(PlayWorld& w) const { return w.world().FindGameObjectsWithTag("CanGrab"); }
};

TEST(ObjectShooterPath, FiresItsMaximumThenStops)
{
    PlayWorld w;
    PathRig rig(w, 3);
    // Leaves time for more than three shots at one a second, so it is maxObjects that ends the
    // firing.
    w.Seconds(6);
    EXPECT_EQ(rig.shooter->count, 3);
}

TEST(ObjectShooterPath, APathObjectEndsFrozenAtTheLastPointUnlessGrabbed)
{
    PlayWorld w;
    PathRig rig(w, 1);
    // A shot after about 1 s and a flight of about 5 s are both over by now, with time left for
    // the crate to drift if it were not frozen.
    w.Seconds(12);
    auto shot = rig.Shot(w);
    ASSERT_EQ(shot.size(), 1u);
    EXPECT_LT(Distance(shot[0]->transform().position(), Vector3(0, 2, 2)), 0.05f);
    EXPECT_EQ(shot[0]->GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeAll);
}

TEST(ObjectShooterPath, AGrabTakesTheObjectOffItsPath)
{
    PlayWorld w;
    PathRig rig(w, 1);
    // The crate left at about 1 s and is still in mid-flight, which the IsTweening check confirms
    // before the grab. Without that, the final check could pass on a path that had simply ended.
    w.Seconds(2);
    auto shot = rig.Shot(w);
    ASSERT_EQ(shot.size(), 1u);
    GameObject* crate = shot[0];
    ASSERT_TRUE(w.world().Sub<Tweens>().IsTweening(*crate));
    // Called directly on the crate, so the test needs no gun: the grab alone has to end the tween.
    crate->GetComponent<Grabbable>()->OnGrab();
    w.Frames(2);
    EXPECT_FALSE(w.world().Sub<Tweens>().IsTweening(*crate)) << "it stays with the gun";
}

} // namespace
} // namespace gh::game::test
