/*
 * Runs rigid bodies through a world in fixed steps of 0.02 s and compares the outcome with values
 * worked out by hand. Most tests build objects with the fixture's Box and Ball, set flags or push
 * the body, call Step, and then read the result from the body, the transform or a raycast. Data
 * crosses between transform and body in both directions: a step writes the body's pose to the
 * transform, and a transform moved by hand is taken up by the body at the next step. gtest builds
 * a new fixture per test, so each test starts with its own world.
 */
#include "PhysicsFixture.h"

namespace gh::test {
namespace {

TEST_F(PhysicsTest, FallingBoxLandsOnTheGroundAndSleeps)
{
    Ground();
    GameObject* box = Box("Crate", {0, 3, 0}, {1, 1, 1}, 2);
    auto* rb = box->GetComponent<Rigidbody>();
    // A single step is enough to show the pose being written back; the resting height checked
    // later could not tell when it arrived.
    Step(1);
    EXPECT_LT(box->transform().position().y, 3.0f) << "the transform follows the body";
    int steps = 0;
    // 500 steps of 0.02 s make the 10 s named in the message. The cap turns a box that never
    // settles into a failure instead of a hang.
    while (!rb->IsSleeping() && steps < 500) {
        Step();
        ++steps;
    }
    EXPECT_TRUE(rb->IsSleeping()) << "still awake after 10 s";
    // The ground is 1 thick and centred at -0.5, so its top is at 0 and a unit box rests with its
    // centre at 0.5.
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(glm::dot(box->transform().up(), Vec3::up), 1.0f, 1e-3f);
    EXPECT_LT(Magnitude(rb->velocity()), 0.01f);
    // Touching it wakes it.
    rb->AddForce({0, 50, 0}, ForceMode::Impulse);
    // Read with no Step in between, so the wake has to happen inside AddForce.
    EXPECT_FALSE(rb->IsSleeping());
}

// A push of 10 units along x: an impulse is divided by the mass, a velocity change is not.
TEST_F(PhysicsTest, ForceModesScaleWithMassAsTheirKindSays)
{
    physics.SetGravity({0, 0, 0});
    struct Case { ForceMode mode; float mass; float expectedSpeed; };
    // Force and Acceleration act for one step of 0.02 s. A force of 10 on mass 4 gives 10 / 4 *
    // 0.02 = 0.05, while an acceleration of 10 gives 0.2 whatever the mass.
    const Case cases[] = {
        {ForceMode::Impulse, 1, 10},          {ForceMode::Impulse, 4, 2.5f},
        {ForceMode::VelocityChange, 1, 10},   {ForceMode::VelocityChange, 4, 10},
        {ForceMode::Force, 1, 10 * 0.02f},    {ForceMode::Force, 4, 2.5f * 0.02f},
        {ForceMode::Acceleration, 1, 10 * 0.02f}, {ForceMode::Acceleration, 4, 10 * 0.02f},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Balls of earlier cases stay in the world and keep drifting. Placed 3 apart with radius
        // 0.5 they do not meet: the first one, at 0.2 per step, covers at most 1.6 in the eight
        // steps.
        GameObject* go = Ball("Ball" + std::to_string(i), {float(i) * 3.0f, 0, 0}, 0.5f, c.mass);
        ++i;
        auto* rb = go->GetComponent<Rigidbody>();
        rb->angularDrag = 0;
        rb->AddForce({10, 0, 0}, c.mode);
        Step();
        SCOPED_TRACE("mode " + std::to_string(int(c.mode)) + " mass " + std::to_string(c.mass));
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-3f);
        // i has already moved on, so i - 1 is this ball's index. The offset is the new speed times
        // the full step (10 * 0.02 = 0.2), which holds only if the velocity changes before the
        // position is advanced.
        EXPECT_NEAR(go->transform().position().x, float(i - 1) * 3.0f + c.expectedSpeed * 0.02f, 1e-3f);
    }
}

TEST_F(PhysicsTest, GravityCanBeSwitchedOffPerBodyAndChangedForTheWorld)
{
    GameObject* a = Ball("A", {0, 10, 0}, 0.5f, 1);
    GameObject* b = Ball("B", {3, 10, 0}, 0.5f, 1);
    b->GetComponent<Rigidbody>()->useGravity = false;
    // 50 steps are one second, so the falling ball's speed should equal the size of gravity. There
    // is no ground here to stop it.
    Step(50);
    EXPECT_NEAR(a->GetComponent<Rigidbody>()->velocity().y, -9.81f, 0.05f);
    EXPECT_FLOAT_EQ(b->transform().position().y, 10.0f);
    // B has hung motionless for a second, so turning gravity on must take effect on a resting
    // body, and its speed starts from 0.
    b->GetComponent<Rigidbody>()->useGravity = true;
    physics.SetGravity({0, 9.81f, 0});
    Step(50);
    EXPECT_NEAR(b->GetComponent<Rigidbody>()->velocity().y, 9.81f, 0.05f);
}

TEST_F(PhysicsTest, FreezeFlagsHoldPositionAndRotationAxes)
{
    Ground();
    GameObject* go = Box("Tilted", {0, 2, 0}, {1, 1, 1}, 1);
    // The tilt is set after Box has already added the body, so it must reach the body before the
    // freeze can hold it at 30 degrees.
    go->transform().SetEulerAngles({0, 0, 30});
    auto* rb = go->GetComponent<Rigidbody>();
    rb->constraints = RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX;
    // Unfrozen and without friction, this push would carry the box 5 * 2 s = 10 units along x. Y
    // stays free, so the box still falls to the ground.
    rb->AddForce({5, 0, 0}, ForceMode::VelocityChange);
    Step(100);
    EXPECT_NEAR(go->transform().position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(go->transform().eulerAngles().z, 30.0f, 0.01f) << "the box stands on a corner, frozen";
}

TEST_F(PhysicsTest, MovingATransformTeleportsTheBodyAndKeepsItsVelocity)
{
    physics.SetGravity({0, 0, 0});
    GameObject* go = Ball("Ball", {0, 0, 0}, 0.5f, 1);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetVelocity({1, 0, 0});
    Step();
    // The next step must start from 5 and add 1 * 0.02, giving 5.02. If the jump were read as
    // motion, the velocity would come out near 250 instead of 1.
    go->transform().SetPosition({5, 5, 5});
    Step();
    EXPECT_NEAR(go->transform().position().x, 5.02f, 1e-4f);
    EXPECT_NEAR(go->transform().position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(rb->position().x, 5.02f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, ObjectsBelowABodySeeThePoseTheStepWrote)
{
    // The child's world values are read (and kept) before each step; the body's pose written back
    // by the step must reach them, and a kinematic body moved by MovePosition likewise.
    Ground();
    GameObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1}, 1);
    // The spin turns the crate by 0.08 radians a step, so the mark must follow rotation as well as
    // the fall. Ten steps are too short for the crate to reach the ground.
    crate->GetComponent<Rigidbody>()->SetAngularVelocity({0, 0, 4});
    Transform& mark = world.CreateObject("Mark", &crate->transform())->transform();
    mark.SetLocalPosition({0, 0.5f, 0});
    GameObject* lift = Box("Lift", {4, 1, 0}, {1, 1, 1}, 1);
    lift->GetComponent<Rigidbody>()->isKinematic = true;
    Transform& rider = world.CreateObject("Rider", &lift->transform())->transform();
    rider.SetLocalPosition({0, 1, 0});
    for (int i = 0; i < 10; ++i) {
        const Vector3 before = mark.position();
        const Matrix4 riderBefore = rider.localToWorldMatrix();
        // The lift climbs 0.1 per step from y 1, and the rider sits 1 above it: after the first
        // step 1.1 + 1 = 2.1.
        lift->GetComponent<Rigidbody>()->MovePosition({4, 1 + 0.1f * float(i + 1), 0});
        Step();
        EXPECT_NE(mark.position(), before) << "step " << i;
        // Exact equality is intended: a value kept from before the step would differ, even by less
        // than a tolerance would notice.
        EXPECT_TRUE(mark.position() == crate->transform().TransformPoint({0, 0.5f, 0})) << "step " << i;
        EXPECT_TRUE(mark.rotation() == glm::normalize(crate->transform().rotation() * mark.localRotation())) << "step " << i;
        EXPECT_NEAR(rider.position().y, 2 + 0.1f * float(i + 1), 1e-4f) << "step " << i;
        EXPECT_FALSE(rider.localToWorldMatrix() == riderBefore) << "step " << i;
    }
}

TEST_F(PhysicsTest, KinematicBodyPushesADynamicOne)
{
    Ground();
    GameObject* pusher = Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1}, 1);
    auto* prb = pusher->GetComponent<Rigidbody>();
    prb->isKinematic = true;
    GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
    Step(10);
    for (int i = 0; i < 100; ++i) {
        // The target is built from the transform, so the pusher advances only if each step writes
        // its pose back. 100 moves of 0.02 take it from -2 to 0.
        prb->MovePosition(pusher->transform().position() + Vector3(0.02f, 0, 0)); // 1 unit per second
        Step();
    }
    EXPECT_NEAR(pusher->transform().position().x, 0.0f, 1e-3f) << "kinematic travel is exact";
    // With the pusher's centre at 0 its front face is at 0.5, so a unit crate in contact with it
    // has its centre near 1.
    EXPECT_GT(crate->transform().position().x, 0.9f) << "the crate was pushed ahead";
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4f) << "nothing pushes back";
    // A kinematic body ignores forces.
    prb->AddForce({0, 1000, 0}, ForceMode::Impulse);
    // On a dynamic body of mass 1 this impulse would mean 1000 units per second, or 20 units in
    // this one step.
    Step();
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4f);
}

TEST_F(PhysicsTest, ExplosionForceFallsOffWithDistance)
{
    physics.SetGravity({0, 0, 0});
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 4; ++i) {
        GameObject* go = Ball("B" + std::to_string(i), {1.0f + float(i) * 1.5f, 0, 0}, 0.25f, 1);
        bodies.push_back(go->GetComponent<Rigidbody>());
    }
    // Radius 5: the bodies at 1, 2.5 and 4 are pushed less and less, the one at 5.5 not at all.
    for (Rigidbody* rb : bodies) rb->AddExplosionForce(100, {0, 0, 0}, 5, 0, ForceMode::Impulse);
    Step();
    // A huge starting value lets the first body pass the comparison, so the loop really checks
    // that each later one is slower.
    float last = 1e9f;
    for (int i = 0; i < 3; ++i) {
        float v = bodies[size_t(i)]->velocity().x;
        EXPECT_GT(v, 0.0f);
        EXPECT_LT(v, last);
        last = v;
    }
    // The ball's centre is at 5.5 and its radius is 0.25, so even its nearest surface, at 5.25,
    // lies outside the radius of 5.
    EXPECT_FLOAT_EQ(bodies[3]->velocity().x, 0.0f);
    // Measured to the nearest surface: 0.75 of the way in, a quarter of the force is left.
    EXPECT_NEAR(bodies[0]->velocity().x, 100 * (1 - 0.75f / 5), 0.5f);
    // An upward modifier lowers the centre, so the push tilts up.
    Rigidbody* up = Ball("Up", {0, 0, 20}, 0.25f, 1)->GetComponent<Rigidbody>();
    // The centre drops by 2 to y -2, which puts it 2 beside and 2 below the ball, so the push
    // points 45 degrees upwards. The radius of 0 must not cut the push off.
    up->AddExplosionForce(10, {-2, 0, 20}, 0, 2, ForceMode::VelocityChange);
    EXPECT_GT(up->velocity().y, 0.5f);
}

TEST_F(PhysicsTest, ThinSphereAt200UnitsPerSecondNeverPassesAThinWall)
{
    // Without continuous detection the same throw tunnels through; with it, never.
    for (bool continuous : {false, true}) {
        World w;
        PhysicsWorld& pw = w.Sub<PhysicsWorld>();
        pw.SetGravity({0, 0, 0});
        GameObject* wall = w.CreateObject("Wall");
        wall->transform().SetPosition({0, 0, 5});
        wall->AddComponent<BoxCollider>()->size = {4, 4, 0.1f};
        int passed = 0;
        const int throws = 20;
        // At 200 units per second a ball covers 4 units in a step. Twenty starts 0.2 apart, from 0
        // to 3.8, spread over that whole distance.
        for (int i = 0; i < throws; ++i) {
            GameObject* ball = w.CreateObject("Ball");
            // Start points spread along the step so the wall falls at every phase of a step.
            ball->transform().SetPosition({0, 0, float(i) * 0.2f});
            ball->AddComponent<SphereCollider>()->radius = 0.05f;
            // The detection mode is set before the component is added, so the body is created with
            // it.
            auto rb = std::make_unique<Rigidbody>();
            rb->collisionDetectionMode = continuous ? CollisionDetectionMode::Continuous : CollisionDetectionMode::Discrete;
            Rigidbody* body = static_cast<Rigidbody*>(ball->AddComponent(std::move(rb)));
            body->SetVelocity({0, 0, 200});
            for (int s = 0; s < 10; ++s) w.RunFrames(1, 0.02f);
            if (ball->transform().position().z > 5.0f) ++passed;
            w.Destroy(*ball);
            w.RunFrames(1, 0.0f);
        }
        if (continuous) EXPECT_EQ(passed, 0);
        else EXPECT_GT(passed, 0) << "the wall is thin enough to be tunnelled through without continuous detection";
    }
}

TEST_F(PhysicsTest, CompoundBodyUsesChildCollidersAndReportsThemOnHits)
{
    Ground();
    GameObject* root = world.CreateObject("Dumbbell");
    root->transform().SetPosition({0, 3, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    for (float x : {-1.0f, 1.0f}) {
        GameObject* end = world.CreateObject(x < 0 ? "Left" : "Right", &root->transform());
        end->transform().SetLocalPosition({x, 0, 0});
        end->AddComponent<SphereCollider>()->radius = 0.3f;
    }
    // The body was added before either child existed, so colliders created later below it must
    // join it, without waiting for a step.
    EXPECT_EQ(rb->colliders().size(), 2u);
    Step(150);
    EXPECT_NEAR(root->transform().position().y, 0.3f, 0.03f) << "rests on both spheres";
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({1, 5, 0}, Vec3::down, hit));
    // The hit names both levels: the collider is the child that was struck, while the rigidbody
    // and transform() belong to the root.
    EXPECT_EQ(hit.collider->gameObject().name, "Right");
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.transform(), &root->transform());
    EXPECT_NEAR(hit.point.y, 0.6f, 0.03f);
    // Without its body the colliders become static and stay put.
    rb->SetEnabled(false);
    EXPECT_EQ(root->GetComponentInChildren<SphereCollider>()->attachedRigidbody(), nullptr);
    ASSERT_TRUE(physics.Raycast({-1, 5, 0}, Vec3::down, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Left");
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(PhysicsTest, DeactivatingAnObjectTakesItOutAndBringsItBack)
{
    Ground();
    GameObject* box = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
    Step(5);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 5, 0}, Vec3::down, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Crate");
    box->SetActive(false);
    // No step runs between SetActive and the raycast, so queries must see the change at once.
    ASSERT_TRUE(physics.Raycast({0, 5, 0}, Vec3::down, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Ground");
    // The ground was built with mass 0 and has no Rigidbody, so the crate is the one body counted.
    EXPECT_EQ(physics.stats().bodies, 0);
    box->SetActive(true);
    EXPECT_EQ(physics.stats().bodies, 1);
    ASSERT_TRUE(physics.Raycast({0, 5, 0}, Vec3::down, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Crate");
    world.Destroy(*box);
    Step();
    ASSERT_TRUE(physics.Raycast({0, 5, 0}, Vec3::down, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Ground");
}

} // namespace
} // namespace gh::test
