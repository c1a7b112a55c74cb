/*
 * Steps a simulated world and checks which contact and trigger callbacks reach which objects, how
 * layers filter contacts and queries, and what happens when a callback destroys objects or asks
 * for another scene. A Recorder attached to an object counts the events delivered to it and keeps
 * details of the latest enter; tests compare these with positions and physics stats. Static
 * assertions check the callback mask derived from a component's type, which the first test then
 * observes as contacts gathered or left out. The final test builds a new World for every case and
 * phase, so nothing carries over between them.
 */
#include "PhysicsFixture.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ProgrammerError.h"

namespace gh::test {
namespace {

// Counts every physics callback its object receives.
class Recorder : public Component {
public:
    int collisionEnter = 0, collisionStay = 0, collisionExit = 0;
    int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
    float enterSpeed = 0;
    // Stays zero if an enter arrives without contact points, so the checks against 0.99 and -0.99
    // then fail instead of passing by accident.
    Vector3 enterNormal{0.0f};
    // Shared by collision and trigger enters, the latest winning. It is a copy of the name, so it
    // can still be read after the other object is gone.
    std::string lastOther;
    std::function<void(const Collision&)> onEnter;
    void OnCollisionEnter(const Collision& c) override
    {
        ++collisionEnter;
        enterSpeed = Magnitude(c.relativeVelocity);
        if (c.contactCount() > 0) enterNormal = c.GetContact(0).normal;
        lastOther = c.gameObject->name;
        // The hook runs last, once everything needed from c has been copied, because it may
        // destroy objects. Calling an empty std::function would throw, hence the test.
        if (onEnter) onEnter(c);
    }
    void OnCollisionStay(const Collision&) override { ++collisionStay; }
    void OnCollisionExit(const Collision&) override { ++collisionExit; }
    void OnTriggerEnter(Collider& other) override
    {
        ++triggerEnter;
        lastOther = other.gameObject().name;
    }
    void OnTriggerStay(Collider&) override { ++triggerStay; }
    void OnTriggerExit(Collider&) override { ++triggerExit; }
};

// Which contact callbacks a type overrides, found from its declarations.
struct Silent : Component {
    void Update() override {}
};
// The override is private by the class default, yet the mask must still contain its bit.
class PrivateStay : public Component {
    void OnCollisionStay(const Collision&) override {}
};
struct TriggerEnterOnly : Component {
    void OnTriggerEnter(Collider&) override {}
};
// Declares nothing itself, so its mask can only come from the inherited override.
struct DerivedFromTriggerEnter : TriggerEnterOnly {};
// The baseline: Component's own declarations of the callbacks must not count as overrides.
static_assert(ContactCallbacksOf<Component>() == 0);
static_assert(ContactCallbacksOf<Silent>() == 0);
static_assert(ContactCallbacksOf<PrivateStay>() == kCollisionStay, "an override out of reach counts");
static_assert(ContactCallbacksOf<TriggerEnterOnly>() == kTriggerEnter);
static_assert(ContactCallbacksOf<DerivedFromTriggerEnter>() == kTriggerEnter, "a base's override counts");
static_assert(ContactCallbacksOf<Recorder>() == kAllContactCallbacks);

TEST_F(PhysicsTest, OnlyContactsSomeComponentHearsAreGatheredAndDelivered)
{
    Ground();
    // The ground's top is at y = 0, so a ball of radius 0.5 centred at 0.5 starts out resting on
    // it.
    GameObject* quiet = Ball("Quiet", {-2, 0.5f, 0}, 0.5f, 1);
    GameObject* heard = Ball("Heard", {2, 0.5f, 0}, 0.5f, 1);
    quiet->AddComponent<Silent>();
    Step(5);
    EXPECT_EQ(physics.stats().contactPairs, 0) << "two balls resting on the ground, and nothing listens";
    // A listener that arrives on a resting body hears the contact begin, then stay.
    auto* rec = heard->AddComponent<Recorder>();
    Step();
    EXPECT_EQ(rec->collisionEnter, 1);
    // Only Heard's contact with the ground counts; Quiet touches the ground too, but Silent
    // overrides no contact callback.
    EXPECT_EQ(physics.stats().contactPairs, 1);
    Step(3);
    EXPECT_EQ(rec->collisionStay, 3);
    // A component whose type was not known where it was made is taken to hear everything.
    quiet->AddComponent(std::unique_ptr<Component>(new Silent()));
    Step();
    // The unique_ptr's static type is Component, which hides that Silent hears nothing. Quiet's
    // contact is therefore gathered as well: 1 + 1 = 2.
    EXPECT_EQ(physics.stats().contactPairs, 2);
    // With the listener gone its contact is no longer gathered.
    world.Destroy(rec);
    Step(2);
    // The pair that remains is Quiet's, since its second Silent still counts as a listener.
    EXPECT_EQ(physics.stats().contactPairs, 1);
}

TEST_F(PhysicsTest, LandingReportsEnterWithTheApproachSpeedThenStay)
{
    GameObject* ground = Ground();
    auto* groundRec = ground->AddComponent<Recorder>();
    GameObject* ball = Ball("Ball", {0, 5.5f, 0}, 0.5f, 1);
    auto* rec = ball->AddComponent<Recorder>();
    // Falls 5 units: about 9.9 units per second at the touch.
    for (int i = 0; i < 200 && rec->collisionEnter == 0; ++i) Step();
    // The loop stops at the first enter, or after 200 steps if none comes. The fall takes sqrt(2 *
    // 5 / 9.81), about 1.01 s or some 51 steps of 0.02 s. The values below mean nothing without an
    // enter, so this one is an ASSERT.
    ASSERT_EQ(rec->collisionEnter, 1);
    EXPECT_EQ(groundRec->collisionEnter, 1);
    EXPECT_EQ(rec->lastOther, "Ground");
    EXPECT_EQ(groundRec->lastOther, "Ball");
    EXPECT_NEAR(rec->enterSpeed, std::sqrt(2 * 9.81f * 5), 0.6f);
    EXPECT_GT(rec->enterNormal.y, 0.99f) << "normals point from the other side towards the receiver";
    // Each side gets the normal from its own point of view: up for the ball, down for the ground.
    EXPECT_LT(groundRec->enterNormal.y, -0.99f);
    Step(20);
    EXPECT_EQ(rec->collisionEnter, 1);
    // One less than the 20 steps just taken, which leaves room for a single step without a stay.
    EXPECT_GE(rec->collisionStay, 19);
    EXPECT_EQ(rec->collisionExit, 0);
    // Fast enough not to come back during the next 10 steps: after 0.2 s the ball is about 3.8
    // units up and still rising, so exactly one exit is due.
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 20, 0});
    Step(10);
    EXPECT_EQ(rec->collisionExit, 1);
    EXPECT_EQ(groundRec->collisionExit, 1);
}

TEST_F(PhysicsTest, TriggerReportsEnterAndExitOnceEach)
{
    physics.SetGravity({0, 0, 0});
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, 0);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zoneRec = zone->AddComponent<Recorder>();
    GameObject* ball = Ball("Ball", {-3, 0, 0}, 0.25f, 1);
    auto* rec = ball->AddComponent<Recorder>();
    ball->GetComponent<Rigidbody>()->SetVelocity({3, 0, 0}); // crosses the zone in about 1 s
    Step(150);
    EXPECT_EQ(zoneRec->triggerEnter, 1);
    EXPECT_EQ(zoneRec->triggerExit, 1);
    EXPECT_EQ(rec->triggerEnter, 1);
    EXPECT_EQ(rec->triggerExit, 1);
    // The ball overlaps the zone while its centre is between x = -1.25 and 1.25. That is 2.5 units
    // at speed 3, about 0.83 s or 41 steps, well above the 20 asked for.
    EXPECT_GT(rec->triggerStay, 20);
    EXPECT_EQ(zoneRec->lastOther, "Ball");
    EXPECT_EQ(rec->lastOther, "Zone");
    EXPECT_EQ(rec->collisionEnter + zoneRec->collisionEnter, 0) << "a trigger never collides";
    // Unhindered, it covers 9 units in 3 s and ends near x = 6; a ball held or turned back by the
    // zone would fall short of 1.5.
    EXPECT_GT(ball->transform().position().x, 1.5f) << "and never slows what passes";
}

TEST_F(PhysicsTest, ChildCollidersReportToTheirBodysObjectToo)
{
    physics.SetGravity({0, 0, 0});
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, 0);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    GameObject* body = world.CreateObject("Body");
    body->transform().SetPosition({-3, 0, 0});
    auto* rb = body->AddComponent<Rigidbody>();
    auto* bodyRec = body->AddComponent<Recorder>();
    // Part has the collider but no Rigidbody; the body belongs to its parent. One touch must
    // therefore reach the recorders on both objects.
    GameObject* part = world.CreateObject("Part", &body->transform());
    part->AddComponent<SphereCollider>()->radius = 0.25f;
    auto* partRec = part->AddComponent<Recorder>();
    rb->SetVelocity({3, 0, 0});
    // 1.2 s at speed 3 brings the collider from x = -3 to about 0.6, inside the zone, so there has
    // been one entry and no exit.
    Step(60);
    EXPECT_EQ(bodyRec->triggerEnter, 1);
    EXPECT_EQ(partRec->triggerEnter, 1);
}

TEST_F(PhysicsTest, LayerMatrixBlocksContactsAndMasksQueries)
{
    int enemy = world.layers().NameToLayer("Enemy");
    int player = world.layers().NameToLayer("Player");
    int dead = world.layers().NameToLayer("DeadEnemy");
    // The indices are used as shift counts further down, and shifting by a negative number is
    // undefined, so an unknown layer has to end the test here.
    ASSERT_GE(enemy, 0);
    ASSERT_GE(player, 0);
    ASSERT_GE(dead, 0);
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(dead, player)) << "from content/physics.json";
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(enemy, player));

    // A dead enemy falls through the player's floor; a live one lands on it.
    Box("PlayerFloor", {0, -0.5f, 0}, {10, 1, 10}, 0, player);
    GameObject* live = Box("Live", {-2, 2, 0}, {0.5f, 0.5f, 0.5f}, 1, enemy);
    GameObject* corpse = Box("Corpse", {2, 2, 0}, {0.5f, 0.5f, 0.5f}, 1, dead);
    auto* corpseRec = corpse->AddComponent<Recorder>();
    Step(100);
    // The floor's top is at y = -0.5 + 0.5 = 0, so a box 0.5 high rests with its centre at 0.25.
    EXPECT_NEAR(live->transform().position().y, 0.25f, 0.05f);
    EXPECT_LT(corpse->transform().position().y, -1.0f);
    EXPECT_EQ(corpseRec->collisionEnter, 0);

    // Changing a layer at run time refilters: the live one now drops too.
    live->layer = dead;
    // The box is already resting on the floor, so the new layer has to end an existing contact,
    // not just prevent new ones.
    Step(100);
    EXPECT_LT(live->transform().position().y, -1.0f);

    // Queries see only the layers in the mask.
    Box("Wall", {0, 10, 5}, {4, 4, 0.5f}, 0, enemy);
    Box("Back", {0, 10, 8}, {4, 4, 0.5f}, 0, 0);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, Vec3::forward, hit, 100, kAllLayers));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    // Clearing only the enemy bit lets the ray pass through Wall and reach Back, whose near face
    // is at z = 8 - 0.25 = 7.75.
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, Vec3::forward, hit, 100, ~(1u << enemy)));
    EXPECT_EQ(hit.collider->gameObject().name, "Back");
    EXPECT_NEAR(hit.distance, 7.75f, 1e-3f);
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, Vec3::forward, hit, 100, 1u << player));
    EXPECT_EQ(physics.OverlapSphere({0, 10, 5}, 1, 1u << enemy).size(), 1u);
    // The sphere spans z 4 to 6 and Back begins at 7.75, so with the enemy layer masked out
    // nothing is left to find.
    EXPECT_TRUE(physics.OverlapSphere({0, 10, 5}, 1, ~(1u << enemy)).empty());

    // Ignoring a pair in code works the same.
    physics.IgnoreLayerCollision(enemy, player, true);
    // Set as (enemy, player) and read as (player, enemy): the order of the pair must not matter.
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(player, enemy));
}

TEST_F(PhysicsTest, QueriesSkipTriggersWhenAsked)
{
    GameObject* zone = Box("Zone", {0, 0, 3}, {2, 2, 0.5f}, 0);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    Box("Wall", {0, 0, 6}, {2, 2, 0.5f}, 0);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, Vec3::forward, hit, 100, kAllLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject().name, "Zone");
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, Vec3::forward, hit, 100, kAllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    // This is the default for calls that pass no trigger argument, like the next one. The explicit
    // Collide given to RaycastAll below overrides it.
    physics.queriesHitTriggers = false;
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, Vec3::forward, hit, 100, kAllLayers));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    auto all = physics.RaycastAll({0, 0, 0}, Vec3::forward, 100, kAllLayers, QueryTriggerInteraction::Collide);
    ASSERT_EQ(all.size(), 2u);
    // Hits come nearest first: Zone's face at 2.75, then Wall's at 5.75.
    EXPECT_LT(all[0].distance, all[1].distance);
}

TEST_F(PhysicsTest, CallbackThatDestroysTheOtherObjectIsSafe)
{
    Ground();
    // Two balls land together; each destroys what it touches, including the ground and each other.
    std::vector<Recorder*> recs;
    for (int i = 0; i < 2; ++i) {
        // Centres 0.9 apart with radii adding up to 1.0 make the two balls overlap by 0.1 from the
        // start.
        GameObject* ball = Ball("Ball" + std::to_string(i), {float(i) * 0.9f, 2, 0}, 0.5f, 1);
        auto* rec = ball->AddComponent<Recorder>();
        World* w = &world;
        // Captures the World pointer by value, because the local w is gone by the time the
        // callback runs.
        rec->onEnter = [w](const Collision& c) {
            w->Destroy(*c.gameObject);
            // The record stays readable for the rest of the callback.
            EXPECT_NE(c.collider, nullptr);
            EXPECT_FALSE(c.gameObject->name.empty());
        };
        recs.push_back(rec);
    }
    // And one that destroys itself and deactivates its partner from inside the callback.
    GameObject* self = Ball("Self", {5, 2, 0}, 0.5f, 1);
    // The box's top is at y = 1 and Self's underside at 1.5, so Self drops half a unit onto it.
    GameObject* partner = Box("Partner", {5, 0.5f, 0}, {1, 1, 1}, 0);
    auto* selfRec = self->AddComponent<Recorder>();
    World* w = &world;
    selfRec->onEnter = [w, self, partner](const Collision&) {
        w->Destroy(*self);
        partner->SetActive(false);
        partner->GetComponent<BoxCollider>()->SetEnabled(false);
    };
    for (int i = 0; i < 100; ++i) Step();
    EXPECT_EQ(world.Find("Ground"), nullptr);
    EXPECT_EQ(world.Find("Self"), nullptr);
    // The balls start touching: the first to hear of it destroys the other, which then hears nothing.
    int balls = (world.Find("Ball0") ? 1 : 0) + (world.Find("Ball1") ? 1 : 0);
    EXPECT_EQ(balls, 1);
    // The surviving ball is the one body left: Ground and Self are destroyed, and Partner is
    // inactive with its collider disabled.
    EXPECT_EQ(physics.stats().bodies, 1);
    EXPECT_FALSE(partner->activeSelf());
}

TEST_F(PhysicsTest, CallbackThatUnloadsTheSceneIsSafe)
{
    world.AddScene("PhysicsEmpty", [](World&, Scene&) {});
    Ground();
    GameObject* ball = Ball("Ball", {0, 2, 0}, 0.5f, 1);
    auto* rec = ball->AddComponent<Recorder>();
    World* w = &world;
    rec->onEnter = [w](const Collision&) { w->LoadSceneNow("PhysicsEmpty"); };
    // Overlaps Ball from the start, at 0.3 apart with radii adding up to 1.0, so an enter does not
    // have to wait for the landing.
    GameObject* other = Ball("Other", {0.3f, 2, 0}, 0.5f, 1);
    other->AddComponent<Recorder>();
    // Loading now from a callback is refused as a programmer error; the scene changes at the frame's end.
    ProgrammerErrorCapture errors;
    for (int i = 0; i < 100; ++i) Step();
    // The objects went with their scene, so ball, rec and other must not be dereferenced here; the
    // checks go by name and by stats.
    EXPECT_EQ(world.Find("Ball"), nullptr);
    EXPECT_EQ(physics.stats().bodies, 0);
    EXPECT_TRUE(errors.Contains("LoadSceneNow(\"PhysicsEmpty\") called inside a frame"));
}

// A fast body and a thin wall: continuous detection must both stop it and report the hit in the step it
// happens, with the speed it came at (game code judges impacts by that speed).
TEST(PhysicsCallbacks, AFastBodyHittingAThinWallReportsTheEnterWithTheSpeedItHitAt)
{
    struct Case {
        const char* what;
        CollisionDetectionMode mode;
        float speed;
        bool wallMoves;
        bool reported; // false: it tunnels through, unreported
    };
    const Case cases[] = {
        {"discrete, slow", CollisionDetectionMode::Discrete, 2, false, true},
        {"discrete, fast", CollisionDetectionMode::Discrete, 200, false, false},
        {"continuous", CollisionDetectionMode::Continuous, 200, false, true},
        {"continuous dynamic", CollisionDetectionMode::ContinuousDynamic, 200, false, true},
        {"continuous speculative", CollisionDetectionMode::ContinuousSpeculative, 200, false, true},
        {"continuous dynamic, into a loose board", CollisionDetectionMode::ContinuousDynamic, 60, true, true},
    };
    for (const Case& c : cases) {
        // Start points spread along a step, so the wall falls at every phase of one.
        for (int phase = 0; phase < 5; ++phase) {
            SCOPED_TRACE(std::string(c.what) + ", phase " + std::to_string(phase));
            World w;
            w.Sub<PhysicsWorld>().SetGravity({0, 0, 0});
            GameObject* wall = w.CreateObject("Wall");
            wall->transform().SetPosition({0, 0, 5});
            wall->AddComponent<BoxCollider>()->size = {4, 4, 0.1f};
            if (c.wallMoves) wall->AddComponent<Rigidbody>()->mass = 5;
            auto* wallRec = wall->AddComponent<Recorder>();
            GameObject* ball = w.CreateObject("Ball");
            // At speed 200 the starts are 0, 0.2, 0.4, 0.6 and 0.8, and a step of 0.02 s covers 4
            // units. Discrete positions are then 4.0 to 4.8 followed by 8.0 to 8.8, all outside
            // the 4.9 to 5.1 where ball and wall overlap.
            ball->transform().SetPosition({0, 0, float(phase) * 0.2f * c.speed / 200});
            ball->AddComponent<SphereCollider>()->radius = 0.05f;
            auto rb = std::make_unique<Rigidbody>();
            // The mode is set before the component is attached. AddComponent then takes ownership
            // and leaves rb empty, so later code uses the returned pointer.
            rb->collisionDetectionMode = c.mode;
            auto* body = static_cast<Rigidbody*>(ball->AddComponent(std::move(rb)));
            auto* rec = ball->AddComponent<Recorder>();
            body->SetVelocity({0, 0, c.speed});
            // The slow case sets the limit: 4.9 units at speed 2 take 2.45 s, about 123 of the 150
            // frames.
            for (int step = 0; step < 150 && rec->collisionEnter == 0; ++step) w.RunFrames(1, 0.02f);
            if (!c.reported) {
                EXPECT_EQ(rec->collisionEnter, 0);
                EXPECT_GT(ball->transform().position().z, 6.0f) << "the wall is thin enough to be tunnelled through";
                continue;
            }
            ASSERT_EQ(rec->collisionEnter, 1);
            EXPECT_EQ(wallRec->collisionEnter, 1);
            EXPECT_EQ(rec->lastOther, "Wall");
            EXPECT_NEAR(rec->enterSpeed, c.speed, c.speed * 0.02f) << "the speed before the hit, not the one it was slowed to";
            EXPECT_LT(rec->enterNormal.z, -0.99f) << "the normal points back at the ball";
            // Compared with the wall's current position, because a loose board is pushed along by
            // the hit.
            EXPECT_LT(ball->transform().position().z, wall->transform().position().z) << "stopped in front of the wall, not through it";
            // Left out for the loose board, which can move on and let the ball follow it past z =
            // 5.
            if (!c.wallMoves) {
                w.RunFrames(10, 0.02f);
                EXPECT_EQ(rec->collisionEnter, 1) << "one hit, one enter";
                EXPECT_LT(ball->transform().position().z, 5.0f);
            }
        }
    }
}

} // namespace
} // namespace gh::test
