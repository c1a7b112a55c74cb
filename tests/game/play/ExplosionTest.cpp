// Blasts and hazards: when an explosive goes off (and only once), the charged blast's size, what a blast
// does to enemies by distance and to bodies of every layer, buildings that break, the dangerous
// object's single hit, water splashes, the fish's splash cooldown and props frozen until touched.
#include "PlayWorld.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/ParticleSystem.h"
#include "game/play/DemolishBuildingPart.h"
#include "game/play/Explosion.h"
#include "game/play/GunMath.h"
#include "game/play/Hazards.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Sets off blasts and hazards at chosen speeds and distances and reads back what they did to
// enemies, loose bodies, building parts and the player. Contacts are mostly faked by calling
// OnCollisionEnter with an upward impact, so the speed is exact. Blasts come from one bare
// template with known numbers: Detonate or Instantiate creates the object, but it acts only when a
// frame runs, which is why tests can change or inspect it in between. Effects on velocity need a
// physics step after that frame.
Collision ImpactUp(GameObject* other, float speed) { return Impact(other, speed, Vector3(0, 1, 0)); }

// Counts blasts present in the world now. A registered template does not count: the slow case
// below expects 0 although Barrel has already made one.
int Blasts(PlayWorld& w) { return int(w.world().FindObjectsOfType<Explosion>().size()); }

// A bare explosion template: radius 2, force 700, nothing drawn.
GameObject* BlastTemplate(PlayWorld& w)
{
    // The object is handed to the library and fetched back by name, so callers get the library's
    // template and not the object built here.
    GameObject* t = w.world().CreateObject("Blast");
    t->AddComponent<Explosion>();
    w.world().Sub<TemplateLibrary>().AddObject("test/blast", *t);
    return w.world().Sub<TemplateLibrary>().Get("test/blast");
}

// Returns null when the barrel template or its Explosive is missing, so callers check the result
// before use. The barrel's own blast is replaced by the bare one, which makes radius and force
// predictable.
Explosive* Barrel(PlayWorld& w, Vector3 at)
{
    GameObject* b = w.Place("templates/kit/explosive_barrel", at);
    auto* e = b ? b->GetComponent<Explosive>() : nullptr;
    if (e) e->ExplosionPrefab = BlastTemplate(w);
    return e;
}

TEST(Explosive, GoesOffAboveItsTriggerSpeedAndOnlyOnce)
{
    // The two speeds bracket the trigger: 1.2 leaves the barrel whole, 1.6 sets it off.
    const std::pair<float, int> cases[] = {{1.2f, 0}, {1.6f, 1}};
    for (auto [speed, blasts] : cases) {
        SCOPED_TRACE(speed);
        PlayWorld w;
        Explosive* e = Barrel(w, {0, 0.6f, 5});
        ASSERT_NE(e, nullptr);
        e->OnCollisionEnter(ImpactUp(nullptr, speed));
        // A second contact of the same step, before the barrel goes at the frame's end.
        e->OnCollisionEnter(ImpactUp(nullptr, speed));
        // No frame has run since the contacts, so the blast must be created inside the collision
        // call itself, and the second contact must already find the barrel marked as exploded.
        EXPECT_EQ(Blasts(w), blasts);
        EXPECT_EQ(e->exploded, blasts == 1);
    }
}

TEST(Explosive, AChargedBlastIsScaledBeforeItActs)
{
    PlayWorld w;
    Explosive* e = Barrel(w, {0, 0.6f, 5});
    // Level 10 gives a multiplier of 1.5, so radius 2 becomes 3, force 700 becomes 1050 and the
    // blast is drawn 1.5 times as large.
    e->forceAndRadiusMultiplier = GunCharge::ExplosiveMultiplier(10);
    GameObject* blast = e->Detonate();
    ASSERT_NE(blast, nullptr);
    auto* x = blast->GetComponent<Explosion>();
    EXPECT_FLOAT_EQ(x->radius, 3);
    EXPECT_FLOAT_EQ(x->force, 1050);
    EXPECT_FLOAT_EQ(blast->transform().localScale().x, 1.5f);
    EXPECT_FALSE(x->exploded) << "it acts at its own start, with the scaled values";
    w.Frames(1);
    EXPECT_TRUE(x->exploded);
}

TEST(Explosion, WoundsKillsOrPushesEnemiesByDistance)
{
    struct Case {
        const char* name;
        float distance;
        int hitPoints;
        bool shield;
        int expectHitPoints;
        bool expectAlive;
    };
    // All four distances lie inside the radius of 2, but only the close ones cost a hit point: 0.9
    // wounds, 1.5 does not. A shield spares its owner even at 0.9. A tough enemy goes from 3 to 2
    // and lives, a weak one from 1 to 0 and dies.
    const Case cases[] = {
        {"tough and close", 0.9f, 3, false, 2, true},
        {"weak and close", 0.9f, 1, false, 0, false},
        {"weak behind a shield", 0.9f, 1, true, 1, true},
        {"weak and farther", 1.5f, 1, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayWorld w;
        Enemy* enemy = w.PlaceEnemy({0, 0, 6}, c.shield ? "enemy_shield" : "enemy_melee");
        w.Frames(2);
        // Written after two frames, so the case's number replaces whatever the enemy started with.
        enemy->hitPoints = c.hitPoints;
        // The blast is moved sideways from where the enemy stands after those frames, which keeps
        // the distance exact.
        Vector3 at = enemy->transform().position() + Vector3(c.distance, 0, 0);
        GameObject* blast = Instantiate(*BlastTemplate(w), at, kIdentityRotation);
        w.Frames(1);
        ASSERT_TRUE(blast->GetComponent<Explosion>()->exploded);
        EXPECT_EQ(enemy->hitPoints, c.expectHitPoints);
        EXPECT_EQ(enemy->isAlive, c.expectAlive);
        EXPECT_TRUE(enemy->noSleep) << "every enemy in reach stays awake";
    }
}

TEST(Explosion, PushesBodiesOfEveryLayerOnceAndOnlyInItsRadius)
{
    PlayWorld w;
    // Each number is the crate's distance from the blast along x, as both sit at y 3 and z 5. The
    // first three fall inside the radius of 2 on three different layers; the last, at 3, is
    // outside and must stay still.
    const std::pair<const char*, float> cases[] = {{"Props", 1.0f}, {"DeadEnemy", 1.2f}, {"Default", 1.4f}, {"Props", 3.0f}};
    std::vector<Rigidbody*> bodies;
    for (auto [layer, distance] : cases) {
        GameObject* crate = w.Place("templates/kit/crate", {distance, 3, 5});
        crate->layer = crate->world().layers().NameToLayer(layer);
        auto* rb = crate->GetComponent<Rigidbody>();
        // Without gravity, a crate's speed comes from being pushed and not from falling, so the
        // one out of reach can be held to less than 0.01.
        rb->useGravity = false;
        bodies.push_back(rb);
    }
    w.Frames(1);
    GameObject* blast = Instantiate(*BlastTemplate(w), Vector3(0, 3, 5), kIdentityRotation);
    w.Frames(1);
    // The frame lets the blast act; the physics step turns its push into velocity.
    w.FixedSteps(1);
    ASSERT_TRUE(blast->GetComponent<Explosion>()->exploded);
    blast->GetComponent<Explosion>()->Explode();
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].first) + " at " + std::to_string(cases[i].second));
        float speed = Magnitude(bodies[i]->velocity());
        if (cases[i].second < 2) EXPECT_GT(speed, 0.5f);
        else EXPECT_LT(speed, 0.01f);
    }
}

// A building of `columns` x `rows` one-unit blocks, parts grouped per row under the building.
struct Building {
    GameObject* root = nullptr;
    std::vector<std::vector<DemolishBuildingPart*>> parts; // [row][column]
    Building(PlayWorld& w, int columns, int rows, Vector3 base)
    {
        // Every block gets its body, collider and part, and its final position, before the batch
        // closes at the end of the constructor.
        World::AwakeBatch batch(w.world());
        root = w.world().CreateObject("Building");
        for (int r = 0; r < rows; ++r) {
            GameObject* row = w.world().CreateObject("Row" + std::to_string(r), &root->transform());
            parts.emplace_back();
            for (int c = 0; c < columns; ++c) {
                GameObject* b = w.world().CreateObject("Block", &row->transform());
                // Positions are block centres, so the half unit puts the bottom face of row 0 at
                // the base height. With base y 4, the rows are centred at 4.5, 5.5 and 6.5.
                b->transform().SetPosition(base + Vector3(float(c), 0.5f + float(r), 0));
                b->AddComponent<Rigidbody>();
                b->AddComponent<BoxCollider>();
                auto* p = b->AddComponent<DemolishBuildingPart>();
                // Lets a part work out by itself that it has lost its support; the test of the
                // falling rows depends on it.
                p->autoFallDetection = true;
                parts.back().push_back(p);
            }
        }
    }
};

TEST(DemolishBuildingPart, StandsUntilTwoPartsAreGoneAndNothingIsBelow)
{
    PlayWorld w;
    // High above the roof: once the bottom row goes there is nothing under the rest.
    Building b(w, 2, 3, {-0.5f, 4, 6});
    // The building already hangs in the air here, so having nothing under the bottom row is not
    // enough to bring it down while all parts are present.
    w.Seconds(2);
    for (auto& row : b.parts)
        for (auto* p : row) EXPECT_FALSE(p->isActivated) << "a whole building stands";
    // The bottom row goes: the rows above lose their support.
    for (auto* p : b.parts[0]) {
        // Activation alone would leave the block in place under the next row. Moving it down by 8,
        // from 4.5 to -3.5, takes it out of the way, so both conditions for the fall hold at once.
        p->ActivatePart();
        p->gameObject().transform().SetPosition(p->transform().position() + Vector3(0, -8, 0));
    }
    EXPECT_TRUE(b.parts[0][0]->gameObject().CompareTag("CanGrab"));
    w.Seconds(0.2f);
    // Only row 1 is checked, since 0.2 s is enough for the row directly above the gap to react.
    EXPECT_TRUE(b.parts[1][0]->isActivated);
    EXPECT_TRUE(b.parts[1][1]->isActivated);
}

TEST(DemolishBuildingPart, WalkingEnemiesBumpHarmlesslyThrownOnesKnockPartsLoose)
{
    PlayWorld w;
    Building b(w, 1, 1, {0, 0, 6});
    Enemy* walker = w.PlaceEnemy({2, 0, 6});
    w.Frames(2);
    DemolishBuildingPart* part = b.parts[0][0];
    part->OnCollisionEnter(ImpactUp(&walker->gameObject(), 3));
    EXPECT_FALSE(part->isActivated);
    // The only difference between the two impacts: same enemy, same speed of 3. A recent grab time
    // is what tells a thrown enemy from one that walks into the wall.
    walker->grabbedTime = w.world().time.time; // it has been in the hand
    part->OnCollisionEnter(ImpactUp(&walker->gameObject(), 3));
    EXPECT_TRUE(part->isActivated);
    EXPECT_FALSE(part->rb->isKinematic);
    // A loosened part becomes something the gun can pick up, so it gains a Grabbable along with a
    // body that physics moves.
    EXPECT_NE(part->gameObject().GetComponent<Grabbable>(), nullptr);
}

TEST(Dangerous, HurtsThePlayerOnceWhenItComesClose)
{
    PlayWorld w;
    GameObject* saw = w.world().CreateObject("Saw");
    auto* d = saw->AddComponent<Dangerous>();
    // Distances are measured from the player's body point, so the saw is placed relative to it:
    // 1.2 away is harmless, 0.8 is a hit.
    Vector3 body = Player::BodyPoint(w.world());
    saw->transform().SetPosition(body + Vector3(0, 0, 1.2f));
    w.Frames(2);
    EXPECT_EQ(w.player->health, 100);
    saw->transform().SetPosition(body + Vector3(0, 0, 0.8f));
    // Three frames in reach give the saw several chances to hit again; isHit records that it has
    // already done so.
    w.Frames(3);
    EXPECT_TRUE(d->isHit);
    EXPECT_EQ(w.player->health, 0);
    EXPECT_TRUE(w.player->isDead);
}

TEST(Water, SplashesForGrabbablesAndMarkedThingsNeverForEnemies)
{
    PlayWorld w;
    GameObject* crate = w.Place("templates/kit/crate", {0, 5, 5});
    Enemy* enemy = w.PlaceEnemy({1, 0, 6});
    GameObject* rock = w.world().CreateObject("Rock");
    rock->tag = "MakeSplash";
    GameObject* plain = w.world().CreateObject("Plain");
    // Splashes needs no pool or contact, only the object. The crate qualifies by being grabbable
    // and the rock by its tag, while the enemy is refused and the plain object has neither mark.
    EXPECT_TRUE(Water::Splashes(*crate));
    EXPECT_FALSE(Water::Splashes(enemy->gameObject()));
    EXPECT_TRUE(Water::Splashes(*rock));
    EXPECT_FALSE(Water::Splashes(*plain));
}

TEST(PondFish, SplashesAtMostOncePerCooldown)
{
    PlayWorld w;
    GameObject* o = w.world().CreateObject("Pond");
    GameObject* fish = w.world().CreateObject("Fish", &o->transform());
    auto* p = o->AddComponent<PondFish>();
    p->fish = fish;
    // With both thresholds at 0 and the fish at its parent's height, the fish counts as crossing
    // the surface all the time.
    p->splashThresholdUp = 0;
    p->splashThresholdDown = 0;
    w.Frames(1);
    // The fish hangs right at the surface: only the cooldown limits the splashes.
    w.Seconds(0.5f);
    // About ten splashes in half a second means one every 0.05 s or so. The range from 8 to 11
    // leaves room for the cooldown being rounded to whole frames.
    EXPECT_GE(p->splashes, 8);
    EXPECT_LE(p->splashes, 11);
}

TEST(FreezeAllUntilCollision, HoldsStillUntilTheFirstContact)
{
    PlayWorld w;
    GameObject* crate = w.Place("templates/kit/crate", {0, 3, 5});
    crate->AddComponent<FreezeAllUntilCollision>();
    w.Seconds(1);
    EXPECT_NEAR(crate->transform().position().y, 3, 1e-3f) << "it hangs in the air";
    // The second crate starts 1.5 above the frozen one, so it drops onto it and provides the first
    // contact.
    GameObject* ball = w.Place("templates/kit/crate", {0, 4.5f, 5});
    ASSERT_NE(ball, nullptr);
    ball->GetComponent<Rigidbody>()->WakeUp();
    w.Seconds(2);
    EXPECT_LT(crate->transform().position().y, 2.5f) << "touched, it falls";
    // The component removes itself once touched, so the crate cannot freeze again.
    EXPECT_EQ(crate->GetComponent<FreezeAllUntilCollision>(), nullptr);
}

} // namespace
} // namespace gh::game::test
