#include "PhysicsFixture.h"
#include "engine/physics/RagdollSettler.h"
#include "engine/physics/Joints.h"
#include "samples/PhysicsScenes.h"

namespace gh::test {
namespace {

// Twist about `axis` and the swing left over, in degrees, of rotation q (relative to the rest pose).
void SwingTwist(const Quaternion& q, const Vector3& axis, float& twistDeg, float& swingDeg)
{
    Quaternion r = q.w < 0 ? -q : q;
    Vector3 v(r.x, r.y, r.z);
    float along = glm::dot(v, axis);
    twistDeg = 2.0f * std::atan2(along, r.w) * kRad2Deg;
    Quaternion twist = glm::normalize(Quaternion(r.w, axis * along));
    Quaternion swing = r * glm::inverse(twist);
    swingDeg = 2.0f * std::acos(std::min(1.0f, std::fabs(swing.w))) * kRad2Deg;
}

TEST_F(PhysicsTest, RagdollStaysConnectedAndWithinItsLimitsAfterAFall)
{
    BuildGround(world);
    GameObject* root = BuildRagdoll(world, {0, 2.5f, 0});
    auto bodies = root->GetComponentsInChildren<Rigidbody>();
    auto joints = root->GetComponentsInChildren<CharacterJoint>();
    ASSERT_EQ(bodies.size(), 11u);
    ASSERT_EQ(joints.size(), 10u);
    // Thrown down and spinning as one piece, as a dead enemy lands.
    const Vector3 spin{3, 1, 2}, velocity{2, -6, 1};
    Vector3 centre = bodies[0]->transform().position();
    for (Rigidbody* rb : bodies) {
        rb->SetVelocity(velocity + glm::cross(spin, rb->transform().position() - centre));
        rb->SetAngularVelocity(spin);
    }
    // How far past its limits each joint is (degrees, <= 0 when inside).
    auto limitExcess = [&](size_t i) {
        CharacterJoint* j = joints[i];
        // The bones stand unrotated at rest, so the relative rotation is the joint's motion.
        Quaternion rel = glm::inverse(j->connectedBody->transform().rotation()) * j->transform().rotation();
        float twist, swing;
        SwingTwist(rel, j->axis, twist, swing);
        return std::max(std::fabs(twist) - std::max(std::fabs(j->lowTwistLimit.limit), std::fabs(j->highTwistLimit.limit)),
                        swing - std::max(j->swing1Limit.limit, j->swing2Limit.limit));
    };
    float worstStretch = 0;
    for (int step = 0; step < 250; ++step) {
        Step();
        for (CharacterJoint* j : joints) {
            ASSERT_TRUE(j->isActive());
            worstStretch = std::max(worstStretch, Distance(j->WorldAnchor(), j->ConnectedWorldAnchor()));
        }
    }
    // Bullet's joints give up to about 15 cm on a hard landing at 50 Hz (the light forearms of the
    // game's rig most), then pull back together.
    EXPECT_LT(worstStretch, 0.2f) << "joints pulled apart on landing";
    for (size_t i = 0; i < joints.size(); ++i) {
        EXPECT_LT(Distance(joints[i]->WorldAnchor(), joints[i]->ConnectedWorldAnchor()), 0.02f) << joints[i]->gameObject().name;
        EXPECT_LT(limitExcess(i), 5.0f) << joints[i]->gameObject().name << " rests past its limits";
    }
    // It came down and rests on the ground, all bones above it.
    for (Rigidbody* rb : bodies) {
        EXPECT_GT(rb->transform().position().y, 0.0f) << rb->gameObject().name;
        EXPECT_LT(rb->transform().position().y, 0.8f) << rb->gameObject().name;
    }
}

TEST_F(PhysicsTest, HingeMotorReachesItsTargetSpeedAndLimitsHold)
{
    physics.SetGravity({0, 0, 0});
    GameObject* wheel = Box("Wheel", {0, 2, 0}, {1, 0.1f, 1}, 2);
    auto hinge = std::make_unique<HingeJoint>();
    hinge->axis = {0, 1, 0};
    hinge->useMotor = true;
    hinge->motor.targetVelocity = 180;
    hinge->motor.force = 20;
    auto* h = static_cast<HingeJoint*>(wheel->AddComponent(std::move(hinge)));
    Step(100);
    EXPECT_NEAR(h->velocity(), 180.0f, 3.0f);
    EXPECT_NEAR(Magnitude(wheel->GetComponent<Rigidbody>()->angularVelocity()), 180.0f * kDeg2Rad, 0.06f);
    EXPECT_NEAR(wheel->transform().position().y, 2.0f, 1e-3f) << "held at its anchor";
    // Changing the motor at run time takes effect: reversed.
    JointMotor m = h->motor;
    m.targetVelocity = -90;
    h->motor = m;
    Step(100);
    EXPECT_NEAR(h->velocity(), -90.0f, 3.0f);
    // A limited hinge stops at its limit however hard the motor drives.
    h->useLimits = true;
    h->limits.min = -30;
    h->limits.max = 30;
    h->SetEnabled(false);
    wheel->GetComponent<Rigidbody>()->SetAngularVelocity({0, 0, 0});
    wheel->transform().SetRotation(kIdentityRotation);
    h->SetEnabled(true);
    Step(100);
    EXPECT_LT(std::fabs(h->angle()), 33.0f);
    EXPECT_GT(std::fabs(h->angle()), 25.0f);
}

TEST_F(PhysicsTest, FixedJointWeldsAndBreaksUnderItsBreakForce)
{
    Ground();
    GameObject* post = Box("Post", {0, 2, 0}, {0.2f, 0.2f, 0.2f}, 0);
    (void)post;
    GameObject* sign = Box("Sign", {0, 1.5f, 0}, {0.5f, 0.5f, 0.1f}, 1);
    auto joint = std::make_unique<FixedJoint>();
    joint->anchor = {0, 0.5f, 0};
    joint->breakForce = 200;
    sign->AddComponent(std::move(joint));
    Step(50);
    EXPECT_NEAR(sign->transform().position().y, 1.5f, 0.02f) << "hangs in the air, welded to the world";
    ASSERT_NE(sign->GetComponent<FixedJoint>(), nullptr);
    sign->GetComponent<Rigidbody>()->AddForce({0, -50, 0}, ForceMode::VelocityChange);
    Step(5);
    EXPECT_EQ(sign->GetComponent<FixedJoint>(), nullptr) << "a broken joint is removed";
    Step(100);
    EXPECT_LT(sign->transform().position().y, 0.5f) << "falls once broken";
}

TEST_F(PhysicsTest, JointFollowsItsBodiesBeingRemadeAndDestroyed)
{
    physics.SetGravity({0, -9.81f, 0});
    GameObject* anchorBox = Box("Anchor", {0, 3, 0}, {0.2f, 0.2f, 0.2f}, 1);
    anchorBox->GetComponent<Rigidbody>()->isKinematic = true;
    GameObject* bob = Box("Bob", {0, 2, 0}, {0.2f, 0.2f, 0.2f}, 1);
    auto joint = std::make_unique<CharacterJoint>();
    joint->connectedBody = anchorBox->GetComponent<Rigidbody>();
    joint->anchor = {0, 1, 0};
    auto* j = static_cast<CharacterJoint*>(bob->AddComponent(std::move(joint)));
    Step(20);
    EXPECT_TRUE(j->isActive());
    EXPECT_NEAR(bob->transform().position().y, 2.0f, 0.02f);
    // The connected body's Rigidbody goes away and comes back: the joint is remade.
    anchorBox->GetComponent<Rigidbody>()->SetEnabled(false);
    Step();
    anchorBox->GetComponent<Rigidbody>()->SetEnabled(true);
    Step(20);
    EXPECT_TRUE(j->isActive());
    EXPECT_NEAR(bob->transform().position().y, 2.0f, 0.05f);
    world.Destroy(*anchorBox);
    Step(2);
    EXPECT_EQ(j->connectedBody.get(), nullptr);
    world.Destroy(*bob);
    Step(2);
    EXPECT_EQ(physics.stats().joints, 0);
}

} // namespace
} // namespace gh::test

namespace gh::test {
namespace {

// How a dead enemy freezes: each bone's joint, body and collider are destroyed, the pose stays.
TEST_F(PhysicsTest, DestroyingBonePartsLeavesTheRestOfTheRagdollWhole)
{
    BuildGround(world);
    GameObject* root = BuildRagdoll(world, {0, 0.3f, 0});
    Step(100);
    Transform* arm = root->transform().FindDeep("LowerArmL");
    Transform* upperArm = root->transform().FindDeep("UpperArmL");
    // Where the forearm sits on its parent: the ragdoll may still be rocking after two seconds (how far
    // depends on the float arithmetic of the build), so the rest of it is free to move the arm along.
    Vector3 armOnParent = upperArm->InverseTransformPoint(arm->position());
    for (Component* c : {static_cast<Component*>(arm->gameObject().GetComponent<CharacterJoint>()),
                         static_cast<Component*>(arm->gameObject().GetComponent<Rigidbody>()),
                         static_cast<Component*>(arm->gameObject().GetComponent<Collider>())})
        world.Destroy(c);
    // Frames with several steps: the parts are out of the step at once, not at the frame's end.
    world.RunFrames(5, 0.05f);
    EXPECT_EQ(arm->gameObject().GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(physics.stats().joints, 9);
    EXPECT_EQ(physics.stats().bodies, 10);
    EXPECT_LT(Distance(upperArm->InverseTransformPoint(arm->position()), armOnParent), 0.01f)
        << "the forearm stays where it was on its parent, carried by it";
    EXPECT_LT(Distance(arm->position(), upperArm->position()), 0.5f);
    for (CharacterJoint* j : root->GetComponentsInChildren<CharacterJoint>())
        EXPECT_LT(Distance(j->WorldAnchor(), j->ConnectedWorldAnchor()), 0.03f) << j->gameObject().name;
}

// A frozen ragdoll's bodies are all kinematic: its joints wait outside the solver, and hold it
// together again once it is released.
TEST_F(PhysicsTest, AFrozenRagdollsJointsLeaveTheSolverUntilItIsReleased)
{
    BuildGround(world);
    GameObject* root = BuildRagdoll(world, {0, 0.3f, 0});
    auto* settler = root->AddComponent<RagdollSettler>();
    Step(5);
    const int joints = physics.stats().joints;
    ASSERT_GT(joints, 0);
    EXPECT_EQ(physics.stats().restingJoints, 0);
    settler->Freeze();
    Step(2);
    EXPECT_EQ(physics.stats().joints, 0);
    EXPECT_EQ(physics.stats().restingJoints, joints);
    settler->Release();
    for (Rigidbody* rb : root->GetComponentsInChildren<Rigidbody>()) rb->SetVelocity({0, 4, 0}); // thrown up
    Step(60);
    EXPECT_EQ(physics.stats().joints, joints);
    EXPECT_EQ(physics.stats().restingJoints, 0);
    for (CharacterJoint* j : root->GetComponentsInChildren<CharacterJoint>())
        EXPECT_LT(Distance(j->WorldAnchor(), j->ConnectedWorldAnchor()), 0.05f) << j->gameObject().name;
}

TEST_F(PhysicsTest, InterpolatedBodyIsDrawnBetweenItsLastTwoSteps)
{
    physics.SetGravity({0, 0, 0});
    GameObject* smooth = Ball("Smooth", {0, 0, 0}, 0.5f, 1);
    GameObject* plain = Ball("Plain", {0, 0, 5}, 0.5f, 1);
    smooth->GetComponent<Rigidbody>()->interpolation = RigidbodyInterpolation::Interpolate;
    smooth->GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
    plain->GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
    // 1/60 s frames against 1/50 s steps: the plain body jumps a step at a time, the smooth one
    // moves a little every frame and never runs ahead of the simulation.
    float last = -1;
    for (int f = 0; f < 30; ++f) {
        world.Frame(1.0f / 60.0f);
        float x = smooth->transform().position().x;
        float simulated = smooth->GetComponent<Rigidbody>()->position().x;
        EXPECT_LE(x, simulated + 1e-5f);
        EXPECT_GE(x, simulated - 0.02f - 1e-5f);
        EXPECT_GT(x, last);
        last = x;
        float p = plain->transform().position().x;
        EXPECT_NEAR(std::fmod(p + 1e-4f, 0.02f), 0.0f, 2e-4f) << "the plain one sits on a step";
    }
    // Game code placing an interpolated body still wins.
    smooth->transform().SetPosition({10, 0, 0});
    world.Frame(1.0f / 60.0f);
    EXPECT_GT(smooth->transform().position().x, 9.99f);
}

} // namespace
} // namespace gh::test
