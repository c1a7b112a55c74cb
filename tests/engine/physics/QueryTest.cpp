/*
 * Checks the answers of physics queries against distances worked out by hand from simple shapes.
 * Most shapes have mass 0, which gives them a collider but no Rigidbody, so they stay where they
 * are put. New colliders are queried at once, while changes to size, scale, trigger flag or parent
 * are followed by a step before the next query.
 */
#include "PhysicsFixture.h"

namespace gh::test {
namespace {

TEST_F(PhysicsTest, SphereCastOverlapsBoundsAndClosestPoints)
{
    GameObject* wall = Box("Wall", {0, 0, 10}, {2, 2, 1}, 0);
    GameObject* post = Box("Post", {3, 0, 5}, {0.5f, 4, 0.5f}, 0);
    GameObject* ball = Ball("Ball", {-3, 0, 5}, 0.5f, 0);
    (void)post;
    RaycastHit hit;
    // A ray just past the wall's edge misses; a fat sphere on the same line grazes it.
    EXPECT_FALSE(physics.Raycast({1.2f, 0, 0}, Vec3::forward, hit, 20));
    ASSERT_TRUE(physics.SphereCast({1.2f, 0, 0}, 0.5f, Vec3::forward, hit, 20));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    EXPECT_NEAR(hit.point.z, 9.5f, 0.05f);
    // The sphere's path runs 0.2 outside the wall's edge at x = 1. It touches when its centre is
    // sqrt(0.25 - 0.04), about 0.46, short of the face at 9.5, so the centre has travelled about
    // 9.04.
    EXPECT_NEAR(hit.distance, 9.5f - std::sqrt(0.25f - 0.04f), 0.05f);
    EXPECT_FALSE(physics.SphereCast({1.2f, 0, 0}, 0.5f, Vec3::forward, hit, 5)) << "too short";

    // Sorted so that the comparisons do not depend on the order in which a query returns its hits.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject().name);
        std::sort(out.begin(), out.end());
        return out;
    };
    // From the centre, the ball's surface is 3 - 0.5 = 2.5 away and the post's 3 - 0.25 = 2.75, so
    // a radius of 2.8 reaches both and 2.0 neither.
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 5}, 2.8f)), (std::vector<std::string>{"Ball", "Post"}));
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 5}, 2.0f)), std::vector<std::string>{});
    // The sizes are half extents: 3 reaches x = 3 on each side, where a full width of 3 would stop
    // at 1.5 and miss both.
    EXPECT_EQ(names(physics.OverlapBox({0, 0, 5}, {3, 0.1f, 0.1f})), (std::vector<std::string>{"Ball", "Post"}));
    // Turned 90 degrees the long box reaches the wall instead.
    EXPECT_EQ(names(physics.OverlapBox({0, 0, 5}, {5, 0.1f, 0.1f}, Euler(0, 90, 0))), std::vector<std::string>{"Wall"});
    EXPECT_TRUE(physics.CheckSphere({3, 1.9f, 5}, 0.05f));

    Bounds b = wall->GetComponent<Collider>()->bounds();
    EXPECT_NEAR(b.min().x, -1, 1e-4f);
    EXPECT_NEAR(b.max().z, 10.5f, 1e-4f);
    Collider* sphere = ball->GetComponent<Collider>();
    Vector3 p = sphere->ClosestPoint({-3, 0, 0});
    EXPECT_NEAR(p.z, 4.5f, 1e-3f);
    EXPECT_EQ(sphere->ClosestPoint({-3, 0.1f, 5}), Vector3(-3, 0.1f, 5)) << "inside: the point itself";
    ASSERT_TRUE(sphere->Raycast(Ray({-3, 5, 5}, Vec3::down), hit, 10));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // A disabled collider is gone from every query and has empty bounds.
    sphere->SetEnabled(false);
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 5}, 2.8f)), std::vector<std::string>{"Post"});
    EXPECT_EQ(sphere->bounds().size(), Vector3(0.0f));
}

TEST_F(PhysicsTest, ColliderFieldsChangedAfterCreationTakeEffect)
{
    GameObject* box = Box("Box", {0, 0, 5}, {1, 1, 1}, 0);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, Vec3::forward, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    box->GetComponent<BoxCollider>()->size = {1, 1, 3};
    Step();
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, Vec3::forward, hit));
    // The box is now 3 deep, so its front is at 5 - 1.5 = 3.5. The scale of 2 below makes it 6
    // deep, with the front at 2.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    box->transform().SetLocalScale({1, 1, 2});
    Step();
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, Vec3::forward, hit));
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
    box->GetComponent<BoxCollider>()->isTrigger = true;
    Step();
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, Vec3::forward, hit, 100, kAllLayers, QueryTriggerInteraction::Ignore));
}

} // namespace
} // namespace gh::test

namespace gh::test {
namespace {

TEST_F(PhysicsTest, ReparentedCollidersJoinOrLeaveBodies)
{
    // Without gravity the bone stays level and moves only with the speed it is given.
    physics.SetGravity({0, 0, 0});
    GameObject* bone = Ball("Bone", {0, 0, 0}, 0.3f, 1);
    auto* rb = bone->GetComponent<Rigidbody>();
    GameObject* hat = world.CreateObject("Hat", &bone->transform());
    hat->transform().SetLocalPosition({0, 0.5f, 0});
    auto* hatCollider = hat->AddComponent<BoxCollider>();
    hatCollider->size = {0.3f, 0.2f, 0.3f};
    // The hat has no Rigidbody, so its collider belongs to the one on its parent.
    EXPECT_EQ(hatCollider->attachedRigidbody(), rb);
    Step();
    // Knocked off: the hat becomes a static collider of its own.
    hat->transform().SetParent(nullptr);
    Step();
    EXPECT_EQ(hatCollider->attachedRigidbody(), nullptr);
    EXPECT_EQ(rb->colliders().size(), 1u);
    rb->SetVelocity({1, 0, 0});
    // One second at 1 m/s takes the bone to x = 1, clear of the ray at x = 0, so the ray can meet
    // only the hat.
    Step(50);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 5, 0}, Vec3::down, hit));
    EXPECT_EQ(hit.collider, hatCollider) << "the hat stayed where it fell off";
    // Put back on, it rides with the body again.
    hat->transform().SetParent(&bone->transform());
    Step();
    EXPECT_EQ(hatCollider->attachedRigidbody(), rb);
    EXPECT_EQ(rb->colliders().size(), 2u);
}

} // namespace
} // namespace gh::test
