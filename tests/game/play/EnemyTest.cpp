// Enemies: one death report whatever kills them, impact damage rules, shields, the grab grace, shots.
#include "PlayWorld.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/play/Bullet.h"
#include "game/play/Grabbable.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// A level holding one enemy, registered as the level scene would.
struct OneEnemyLevel {
    Level* level = nullptr;
    // A Ref, not a plain pointer, because the enemy may be gone after its death and the test asks
    // whether it still exists.
    Ref<Enemy> enemy;
    int deaths = 0;
    // Enemy and level are made in one batch, with the enemy under the level's root, and the level
    // is then handed to the game core.
    OneEnemyLevel(PlayWorld& w, Vector3 at, const std::string& kind = "enemy_melee")
    {
        World::AwakeBatch batch(w.world());
        GameObject* root = w.world().CreateObject("Level");
        level = root->AddComponent<Level>();
        enemy = w.PlaceEnemy(at, kind, &root->transform());
        w.gm->level = level;
    }
    // The listener holds this struct's address, so the struct must not be copied or moved once
    // Count has run.
    void Count() { enemy->OnDie.AddListener([this] { ++deaths; }); }
};

enum class Killer { ThrownLanding, FallOffTheLevel, HardImpact, DieTwice, InstantKillMarker, ImpactThenFall };

// Each cause of death gets a fresh world. The OnDie listener and the level's own kill count must
// both read one, and must not rise when the dead enemy is hurt again.
TEST(Enemy, DiesExactlyOnceWhateverKillsIt)
{
    const std::pair<Killer, const char*> killers[] = {
        {Killer::ThrownLanding, "thrown and lands"}, {Killer::FallOffTheLevel, "falls off the level"},
        {Killer::HardImpact, "hard impact"},         {Killer::DieTwice, "die() twice"},
        {Killer::InstantKillMarker, "instant kill"}, {Killer::ImpactThenFall, "impact, then falls"},
    };
    for (auto [killer, name] : killers) {
        SCOPED_TRACE(name);
        PlayWorld w;
        OneEnemyLevel l(w, {0, 0, 7});
        l.Count();
        w.Seconds(1.0f);
        Enemy* e = l.enemy.get();
        // Made for every killer though only one uses it: a case label may not jump past an
        // initialised local.
        GameObject* marker = w.world().CreateObject("Hazard");
        switch (killer) {
        case Killer::ThrownLanding:
            w.Press(w.ScreenOf(e->transform().position() + Vector3(0, 1.1f, 0)));
            ASSERT_TRUE(w.RunUntil([&] { return w.Arrived(); }, 3));
            w.Release();
            w.RunUntil([&] { return !e->isAlive; }, 4);
            break;
        case Killer::FallOffTheLevel:
            e->transform().SetPosition({0, -1.5f, 7});
            w.Frames(2);
            break;
        case Killer::HardImpact:
            // The handler is called directly, so no real collision is needed. A speed of 20 is
            // well above the 14 that hurts a walker in the threshold cases below.
            e->OnCollisionEnter(Impact(nullptr, 20));
            break;
        case Killer::DieTwice:
            e->die();
            e->die();
            break;
        case Killer::InstantKillMarker:
            marker->AddComponent<KillInstantly>();
            // At speed 1 the impact alone would not hurt a walker, so the death must come from the
            // KillInstantly component.
            e->OnCollisionEnter(Impact(marker, 1));
            break;
        case Killer::ImpactThenFall:
            e->OnCollisionEnter(Impact(nullptr, 20));
            // The enemy is already dead from the impact when it is moved below the level, so the
            // fall must not report a second death.
            w.Frames(1);
            e->transform().SetPosition({0, -1.5f, 7});
            w.Frames(2);
            break;
        }
        w.Frames(2);
        EXPECT_EQ(l.deaths, 1);
        EXPECT_EQ(l.level->killedEnemies, 1);
        // Some deaths may remove the object. Only an enemy that still exists is hit again, and
        // through the Ref, since e may no longer be valid here.
        if (Enemy* still = l.enemy.get()) {
            still->die();
            still->OnCollisionEnter(Impact(nullptr, 30));
        }
        w.Frames(2);
        EXPECT_EQ(l.deaths, 1) << "a dead enemy never reports again";
    }
}

TEST(Enemy, DamageCooldownAndThresholds)
{
    {
        SCOPED_TRACE("two impacts 0.2 s apart cost one hit point");
        PlayWorld w;
        Enemy* e = w.PlaceEnemy({0, 0, 7}, "enemy_brute");
        w.Seconds(1.0f);
        // Read from the enemy rather than written as a number, so the check is about points lost,
        // not the brute's starting total.
        int before = e->hitPoints;
        e->OnCollisionEnter(Impact(nullptr, 20));
        w.Seconds(0.2f);
        e->OnCollisionEnter(Impact(nullptr, 20));
        EXPECT_EQ(e->hitPoints, before - 1);
        // Now 0.4 s after the first impact, but only 0.2 s after the ignored one. That this impact
        // counts shows an ignored impact does not restart the wait. From 3 points the count goes
        // 2, 2, 1.
        w.Seconds(0.2f);
        e->OnCollisionEnter(Impact(nullptr, 20));
        EXPECT_EQ(e->hitPoints, before - 2);
    }
    struct Case {
        const char* what;
        float scaleX, flySpeed, speed;
        bool hurt;
    };
    // Each pair brackets a limit: between 12 and 14 for a walker, 8 and 10 for one scaled to 4 in
    // x, 0.8 and 1.5 for one with a fly speed.
    const Case cases[] = {
        {"walker at 12", 1, 0, 12, false}, {"walker at 14", 1, 0, 14, true},
        {"big at 10", 4, 0, 10, true},     {"big at 8", 4, 0, 8, false},
        {"flyer at 1.5", 1, 1, 1.5f, true}, {"flyer at 0.8", 1, 1, 0.8f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayWorld w;
        Enemy* e = w.PlaceEnemy({0, 0, 7});
        w.Seconds(1.0f);
        // Scale and fly speed are set after the settling second and right before the impact, so no
        // frame runs with the altered values.
        e->transform().SetLocalScale(Vector3(c.scaleX, 1, 1));
        e->flySpeed = c.flySpeed;
        e->OnCollisionEnter(Impact(nullptr, c.speed));
        EXPECT_EQ(!e->isAlive, c.hurt);
    }
}

TEST(Enemy, NoDamageFromNoDamageObjectsOrWhileAttacking)
{
    PlayWorld w;
    Enemy* e = w.PlaceEnemy({0, 0, 7});
    w.Seconds(1.0f);
    GameObject* soft = w.world().CreateObject("Cushion");
    soft->tag = "NoDamage";
    e->OnCollisionEnter(Impact(soft, 30));
    EXPECT_TRUE(e->isAlive);
    // The enemy was just shown to be alive, so this second half tests the attacking flag alone,
    // with an impact from no object at all.
    e->isAttacking = true;
    e->OnCollisionEnter(Impact(nullptr, 30));
    EXPECT_TRUE(e->isAlive);
}

TEST(Enemy, ShieldStopsDamageUntilTheGunPullsIt)
{
    PlayWorld w;
    Enemy* e = w.PlaceEnemy({0, 0, 6}, "enemy_shield");
    w.Seconds(1.0f);
    // Gives the enemy some speed to lose. No step runs before the velocity is read, so the handler
    // itself must have stopped it.
    e->body->SetVelocity({0, 0, -3});
    e->OnCollisionEnter(Impact(nullptr, 20));
    EXPECT_TRUE(e->isAlive);
    EXPECT_EQ(e->hitPoints, 1);
    EXPECT_LT(Magnitude(e->body->velocity()), 1e-3f) << "a shielded enemy stops dead";
    w.Press(w.ScreenOf(e->transform().position() + Vector3(0, 1.2f, 0)));
    w.FixedSteps(1);
    // One fixed step after the press the shield reference is already empty. The same impact of 20
    // that did nothing before then kills.
    ASSERT_FALSE(e->shieldOfChoice);
    w.Release();
    w.Seconds(0.5f);
    e->OnCollisionEnter(Impact(nullptr, 20));
    EXPECT_FALSE(e->isAlive);
}

TEST(Enemy, ExtraHitPointsForEveryPassThroughTheLevels)
{
    struct Case { int levelIndex; int hitPoints; const char* log; };
    // The extra points are the level index divided by the 12 levels, up to five: 24 / 12 gives 2,
    // so 3 + 2 = 5, while 84 / 12 gives 7 but adds only 5, so 8.
    const Case cases[] = {{0, 3, "EXTRA HITPOINTS:0"}, {24, 5, "EXTRA HITPOINTS:2"}, {7 * 12, 8, "EXTRA HITPOINTS:5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelIndex);
        PlayWorld w;
        // Twelve empty entries are enough, as the length of the list is what sets the passes. List
        // and index must be in place before the enemy is created.
        w.gm->Levels.assign(12, Ref<Level>());
        w.gm->levelIndex = c.levelIndex;
        LogCapture log;
        Enemy* e = w.PlaceEnemy({0, 0, 7}, "enemy_brute");
        w.Frames(2);
        EXPECT_EQ(e->hitPoints, c.hitPoints);
        EXPECT_TRUE(log.Contains(c.log));
    }
}

TEST(Enemy, ThrowLandingRightAfterTheGrabOnlyStuns)
{
    PlayWorld w;
    Enemy* e = w.PlaceEnemy({0, 0, 5});
    w.Seconds(1.0f);
    // Grabbed and let go in the same press: it drops from where the first pull left it.
    w.Press(w.ScreenOf(e->transform().position() + Vector3(0, 1.1f, 0)));
    w.FixedSteps(1);
    ASSERT_TRUE(e->isGrabbed);
    w.Release();
    w.FixedSteps(1);
    ASSERT_TRUE(e->isFalling);
    w.RunUntil([&] { return !e->isFalling; }, 1);
    // Guards the premise: the landing has to fall within half a second of the grab, or the checks
    // below would test an ordinary landing.
    ASSERT_LT(w.world().time.time - e->grabbedTime, 0.5f);
    EXPECT_TRUE(e->isAlive);
    // Out of hit points yet alive: this is the one state in which a landing stuns instead of
    // killing.
    EXPECT_EQ(e->hitPoints, 0);
    w.Seconds(0.6f);
    e->OnCollisionEnter(Impact(nullptr, 20));
    EXPECT_FALSE(e->isAlive) << "the next hard knock kills";
}

TEST(Enemy, ShooterGrabbedBeforeItFiresNeverFires)
{
    PlayWorld w;
    Enemy* e = w.PlaceEnemy({0, 0, 6}, "enemy_gun");
    // A pending "shoot" call means the enemy has decided to fire but has not done so yet, which is
    // the moment the grab has to catch.
    ASSERT_TRUE(w.RunUntil([&] { return e->IsInvoking("shoot"); }, 8));
    w.Press(w.ScreenOf(e->transform().position() + Vector3(0, 1.1f, 0)));
    w.FixedSteps(1);
    ASSERT_TRUE(e->isGrabbed);
    w.Seconds(1.0f);
    EXPECT_TRUE(w.world().FindObjectsOfType<Bullet>().empty());
    w.Release();
}

TEST(Enemy, ShooterWaitsAFullIntervalAfterAFailedDraw)
{
    PlayWorld w;
    Enemy* e = w.PlaceEnemy({0, 0, 6}, "enemy_gun");
    // With a chance of zero every draw fails, so the time of the next shot moves only by the
    // waiting rule.
    e->randomShootChance = 0;
    w.Frames(2);
    w.Seconds(e->shootStartDelay + 0.1f);
    float next = e->nextShotTime;
    // The tolerance takes in the 0.1 s run past the start delay and the length of a frame or so.
    EXPECT_NEAR(next - w.world().time.time, e->shootInterval, 0.2f);
    w.Seconds(1.0f);
    // An unchanged time a second later shows that a failed draw is not repeated every frame.
    EXPECT_EQ(e->nextShotTime, next);
}

TEST(Enemy, RagdollComesToRestAndFreezes)
{
    PlayWorld w;
    Enemy* e = w.PlaceEnemy({0, 0, 7});
    w.Seconds(1.0f);
    e->die();
    // Ragdoll and tag are checked with no frame in between, so die() must set them itself. The
    // layer is checked only after a second.
    EXPECT_TRUE(e->isRagdoll);
    EXPECT_EQ(e->gameObject().tag, "Untagged");
    w.Seconds(1.0f);
    EXPECT_EQ(e->gameObject().layer, e->world().layers().NameToLayer("DeadEnemy"));
    ASSERT_TRUE(w.RunUntil([&] { return e->isFreezed; }, 15));
    // Freezing must strip the joints and the bone bodies, so a body at rest costs the physics no
    // more than its root.
    EXPECT_TRUE(e->gameObject().GetComponentsInChildren<CharacterJoint>().empty());
    EXPECT_TRUE(e->gameObject().GetComponentsInChildren<Rigidbody>().size() <= 1) << "only the root body is left";
    Transform* hips = e->transform().FindDeep("Pelvis");
    ASSERT_NE(hips, nullptr);
    EXPECT_GT(hips->position().y, -0.5f) << "it rests on the roof";
}

// The kill of a thrown enemy is counted in the step it lands, and the win may follow at once: by then it
// must be a ragdoll already, not a figure that flies on in its running pose and goes limp later.
TEST(Enemy, AThrownEnemyIsLimpInTheStepItIsCountedDead)
{
    PlayWorld w;
    OneEnemyLevel l(w, {0, 0, 7});
    w.Seconds(1.0f);
    Enemy* e = l.enemy.get();
    // Filled inside the OnDie call and checked afterwards, because later steps could hide a
    // ragdoll that started too late.
    struct Seen {
        bool counted = false, animatorOff = false, rootKinematic = false;
        int killed = 0, bones = 0, looseBones = 0;
        Quaternion legToPelvis;
    } seen;
    Transform* pelvis = e->transform().FindDeep("Pelvis");
    Transform* leg = e->transform().FindDeep("LowerLegL");
    ASSERT_TRUE(pelvis && leg);
    // Listens after the level, so it sees what the level's count saw.
    e->OnDie.AddListener([&] {
        seen.counted = true;
        seen.killed = l.level->killedEnemies;
        seen.animatorOff = !e->animator || !e->animator->enabled();
        seen.rootKinematic = e->body && e->body->isKinematic;
        for (Rigidbody* rb : e->gameObject().GetComponentsInChildren<Rigidbody>()) {
            // The root body is left out: it is expected to be kinematic, while the bones are
            // expected to be free.
            if (rb == e->body.get()) continue;
            ++seen.bones;
            if (!rb->isKinematic && rb->detectCollisions) ++seen.looseBones;
        }
        // The leg's rotation as seen from the pelvis. A body that tumbles as one stiff piece
        // leaves this value unchanged.
        seen.legToPelvis = glm::inverse(pelvis->rotation()) * leg->rotation();
    });
    w.Press(w.ScreenOf(e->transform().position() + Vector3(0, 1.1f, 0)));
    ASSERT_TRUE(w.RunUntil([&] { return w.Arrived(); }, 3));
    w.Seconds(0.6f); // past the grab's grace, so the landing kills
    w.Release();
    ASSERT_TRUE(w.RunUntil([&] { return seen.counted; }, 4));
    EXPECT_EQ(seen.killed, 1);
    EXPECT_TRUE(seen.animatorOff);
    EXPECT_TRUE(seen.rootKinematic);
    // Without this, finding no bones at all would satisfy the next check as 0 == 0.
    EXPECT_GE(seen.bones, 10);
    EXPECT_EQ(seen.looseBones, seen.bones) << "every bone is a free body in the step of the count";
    // And it moves like one: the limbs give way within a few steps.
    float most = 0;
    for (int i = 0; i < 15; ++i) {
        w.FixedSteps(1);
        Quaternion now = glm::inverse(pelvis->rotation()) * leg->rotation();
        // The angle between the leg's present and recorded pose relative to the pelvis. The
        // largest one is kept, so a leg that swings 8 degrees and back still counts as 8.
        most = std::max(most, glm::degrees(glm::angle(glm::inverse(seen.legToPelvis) * now)));
    }
    EXPECT_GT(most, 5.0f) << "the leg swings against the hips";
}

} // namespace
} // namespace gh::game::test

namespace gh::game::test {
namespace {

// A walker comes to a stop at punching reach in front of the hand, in the picture, and stays there.
TEST(Enemy, WalkersStopAtTheirReachInFrontOfThePlayer)
{
    for (const char* kind : {"enemy_melee", "enemy_brute", "enemy_shield"}) {
        SCOPED_TRACE(kind);
        PlayWorld w;
        w.player->health = 1000000000; // it keeps punching; this test is about where it stands
        Enemy* e = w.PlaceEnemy({0.3f, 0, 4}, kind);
        ASSERT_TRUE(w.RunUntil([&] { return e->isAttacking; }, 20)) << "it reaches the player";
        // Lets the enemy settle after its first attack begins, so the stopping place is not taken
        // while it is still slowing down.
        w.Seconds(2.0f);
        const Vector3 stop = e->transform().position();
        w.Seconds(3.0f);
        EXPECT_LT(Distance(e->transform().position(), stop), 0.05f) << "it stands still while it punches";
        const Transform& hand = w.gun->transform();
        const Transform& eye = w.cam->transform();
        // The enemy comes in along z from the far side, so the gap is measured on that axis: with
        // the hand at z 1, it must stand between 1.8 and 3.
        EXPECT_GT(stop.z - hand.position().z, 0.8f) << "it stops in front of the hand, not in it";
        EXPECT_LT(stop.z - hand.position().z, 2.0f) << "close enough for its punch to land";
        EXPECT_GT(Distance(stop, eye.position()), 2.5f) << "and does not walk into the camera";
        // The camera looks down on it: its head and its hips are in the picture.
        Vector3 head = w.cam->WorldToViewportPoint(e->ragdollHeadBody->transform().position() + Vector3(0, 0.3f, 0));
        // Hips are estimated as 0.95 above the root, while the head above follows the actual head
        // body and so includes the pose. Viewport y runs from 0 at the bottom to 1 at the top.
        Vector3 hips = w.cam->WorldToViewportPoint(stop + Vector3(0, 0.95f, 0));
        EXPECT_LT(head.y, 1.0f);
        EXPECT_GT(hips.y, 0.0f);
    }
}

} // namespace
} // namespace gh::game::test
