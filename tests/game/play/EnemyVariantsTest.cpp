// Special enemies and variants: hit points taken only by hard impacts from thrown things, the
// cooldown between hits, the helicopter's fly-in and fall, the delayed speed change and health bars
// that go with their owners.
#include "PlayWorld.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/MeshRenderer.h"
#include "game/play/EnemyHealthBar.h"
#include "game/play/Gun.h"
#include "game/play/Movers.h"
#include "game/play/EnemyVariants.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Checks special enemies by calling their collision handlers directly and by running the game
// clock for set times. Each test builds its own PlayWorld first. The helicopter tests then build a
// HeliLevel on it, which hooks the helicopter into a Level, so one death can be counted twice
// over: by the listener in deaths and by the level in killedEnemies. The last two tests use an
// ordinary Enemy and leave HeliLevel out. Health bars are found by searching the whole world, so a
// leftover bar of any owner would fail a test.
struct HeliLevel {
    Level* level = nullptr;
    HelicopterEnemy* heli = nullptr;
    int deaths = 0;
    HeliLevel(PlayWorld& w, Vector3 at, int hitPoints)
    {
        // The batch stays open until the constructor returns, so the hit points, the Level
        // component and the death listener are all in place before it closes.
        World::AwakeBatch batch(w.world());
        GameObject* root = w.world().CreateObject("Level");
        GameObject* h = w.Place("templates/enemies/helicopter", at, &root->transform());
        heli = h->GetComponent<HelicopterEnemy>();
        heli->hitPoints = hitPoints;
        level = root->AddComponent<Level>();
        w.gm->level = level;
        // The listener keeps this object's address, so a HeliLevel has to stay where it was built
        // and must not be copied or moved.
        heli->OnDie.AddListener([this] { ++deaths; });
    }
};

TEST(SpecialEnemy, LosesHitPointsOnlyToHardImpactsOncePerCooldown)
{
    struct Case {
        const char* name;
        float speed;
        const char* tag;
        float gap;
        int expectLost;
    };
    // Both impacts of a case use the same speed, and only the gap differs between the two throw
    // cases. At 0.5 s apart both count and 4 hit points become 2; at 0.1 s the second is ignored
    // and 3 remain. The NoDamage tag wins even at 20, well above the speed that hurts.
    const Case cases[] = {
        {"a gentle touch", 7.5f, "Untagged", 1, 0},
        {"two throws", 12, "Untagged", 0.5f, 2},
        {"two throws 0.1 s apart", 12, "Untagged", 0.1f, 1},
        {"something marked harmless", 20, "NoDamage", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayWorld w;
        HeliLevel l(w, {0, 4, 11}, 4);
        w.Seconds(1); // clear of the cooldown that starts with the game clock
        GameObject* thrown = w.Place("templates/kit/crate", {0, 1, 4});
        thrown->tag = c.tag;
        int before = l.heli->hitPoints;
        l.heli->OnCollisionEnter(Impact(thrown, c.speed));
        w.Seconds(c.gap);
        l.heli->OnCollisionEnter(Impact(thrown, c.speed));
        EXPECT_EQ(before - l.heli->hitPoints, c.expectLost);
    }
}

TEST(SpecialEnemy, OneHitPointMeansNoBarAndDeathAtTheFirstHardImpact)
{
    PlayWorld w;
    HeliLevel l(w, {0, 4, 11}, 1);
    w.Seconds(1);
    EXPECT_TRUE(w.world().FindObjectsOfType<EnemyHealthBar>().empty());
    // The impact has no other object, so the speed alone must be enough to kill. With the 7.5 that
    // does nothing in the test above, this puts the limit between 7.5 and 9.
    l.heli->OnCollisionEnter(Impact(nullptr, 9));
    EXPECT_TRUE(l.heli->isDead);
    EXPECT_FALSE(l.heli->isAlive);
    // A second Die on a dead helicopter must change nothing, or the level would count two kills
    // for one enemy.
    l.heli->Die();
    EXPECT_EQ(l.deaths, 1);
    EXPECT_EQ(l.level->killedEnemies, 1);
}

TEST(HelicopterEnemy, FliesInFromHighUpWhenPlayStartsThenHovers)
{
    PlayWorld w;
    // The state is set before the helicopter exists, so its first frame already sees the start
    // screen.
    w.gm->SetState(State::Start);
    HeliLevel l(w, {0, 3, 11}, 3);
    w.Frames(2);
    EXPECT_NEAR(l.heli->transform().position().y, 15, 0.01f) << "first seen high up";
    w.Seconds(1);
    EXPECT_NEAR(l.heli->transform().position().y, 15, 0.01f) << "it waits for play";
    w.gm->SetState(State::Playing);
    w.Seconds(2.1f);
    auto* hover = l.heli->gameObject().GetComponent<SineMove>();
    ASSERT_NE(hover, nullptr);
    EXPECT_TRUE(hover->enabled()) << "hovering once it has arrived";
    // The hover swings around the height the helicopter was placed at, 3, and not around the 15 it
    // flew in from.
    EXPECT_NEAR(hover->startPos.y, 3, 0.05f);
}

TEST(HelicopterEnemy, FallsApartAtDeath)
{
    PlayWorld w;
    HeliLevel l(w, {0, 4, 11}, 2);
    w.Seconds(3);
    EXPECT_EQ(w.world().FindObjectsOfType<EnemyHealthBar>().size(), 1u);
    GameObject* wing = l.heli->wingLeft.get();
    GameObject* rotor = l.heli->propellerBig.get();
    // No collision and no call to Die: the helicopter has to notice by itself, within one frame,
    // that its hit points are gone.
    l.heli->hitPoints = 0;
    w.Frames(1);
    EXPECT_TRUE(l.heli->isDead);
    EXPECT_EQ(l.level->killedEnemies, 1);
    EXPECT_FALSE(l.heli->baseMesh->enabled());
    for (GunAutoShoot* g : l.heli->gameObject().GetComponentsInChildren<GunAutoShoot>(true)) EXPECT_FALSE(g->enabled());
    EXPECT_TRUE(l.heli->crash->activeSelf());
    // Heights are taken right after the death, so the later checks measure only the fall of the
    // following second.
    float wingY = wing->transform().position().y, rotorY = rotor->transform().position().y;
    w.Seconds(1);
    EXPECT_LT(wing->transform().position().y, wingY - 1) << "the wing falls";
    EXPECT_LT(rotor->transform().position().y, rotorY - 1) << "the rotor falls";
    EXPECT_TRUE(w.world().FindObjectsOfType<EnemyHealthBar>().empty()) << "the bar goes with the last hit point";
}

TEST(EnemyChange, AStandingEnemyStartsWalkingAfterItsDelay)
{
    PlayWorld w;
    Enemy* e = w.PlaceEnemy({0, 0, 9});
    e->runSpeed = 0;
    auto* change = e->gameObject().AddComponent<EnemyChange>();
    change->delay = 5;
    change->runSpeed = 2;
    // 4.9 s and then 0.2 s more bracket the 5 s delay: the speed is still 0 at 4.9 and has changed
    // by 5.1.
    w.Seconds(4.9f);
    EXPECT_EQ(e->runSpeed, 0);
    w.Seconds(0.2f);
    EXPECT_EQ(e->runSpeed, 2);
    EXPECT_FALSE(change->enabled());
    float z = e->transform().position().z;
    w.Seconds(1);
    EXPECT_NEAR(z - e->transform().position().z, 2, 0.3f) << "two units a second towards the player";
}

TEST(EnemyHealthBar, GoesWhenItsEnemyIsDestroyedOutright)
{
    PlayWorld w;
    Enemy* e = w.PlaceEnemy({0, 0, 9}, "enemy_tough");
    w.Frames(2);
    ASSERT_EQ(w.world().FindObjectsOfType<EnemyHealthBar>().size(), 1u);
    // The enemy is removed without losing hit points or dying, so the bar cannot rely on a death
    // to be cleared away.
    w.world().Destroy(e->gameObject());
    w.Frames(2);
    EXPECT_TRUE(w.world().FindObjectsOfType<EnemyHealthBar>().empty());
}

} // namespace
} // namespace gh::game::test
