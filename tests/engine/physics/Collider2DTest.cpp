#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

struct PointCase {
    const char* what;
    Vector2 point;
    bool box, circle, polygon;
};

// A box 2 x 1, a circle of radius 1 and a triangle, each on an object moved to (10, 5, 3),
// turned 90 degrees about z and scaled 2 on x: the tests happen in world space.
TEST(Collider2DTest, PointTestsFollowTheObjectsTransform)
{
    World world;
    auto make = [&](const char* name) {
        GameObject* go = world.CreateObject(name);
        go->transform().SetPosition({10, 5, 3});
        go->transform().SetEulerAngles({0, 0, 90});
        go->transform().SetLocalScale({2, 1, 1});
        return go;
    };
    auto* box = make("Box")->AddComponent<BoxCollider2D>();
    box->size = {2, 1};
    box->offset = {0.5f, 0};
    auto* circle = make("Circle")->AddComponent<CircleCollider2D>();
    circle->radius = 1;
    auto* poly = make("Poly")->AddComponent<PolygonCollider2D>();
    poly->points = {{0, 0}, {1, 0}, {0, 1}};
    // Local (x, y) lands at world (10 - y, 5 + 2x): the box spans x 9.5..10.5, y 4..8; the circle
    // has radius 2 about (10, 5); the triangle's corners are (10, 5), (10, 7) and (9, 5).
    const PointCase cases[] = {
        {"centre of the box", {10, 6}, true, true, true},
        {"box far end, local x = 1.45", {10, 7.9f}, true, false, false},
        {"beyond the box end", {10, 8.1f}, false, false, false},
        {"box near end, local x = -0.5", {10, 4.1f}, true, true, false},
        {"box side, local y = 0.45", {9.55f, 6}, true, true, true},
        {"past the box side", {9.4f, 6}, false, true, false},
        {"circle edge: radius scales by 2", {10, 6.9f}, true, true, true},
        {"inside the triangle", {9.8f, 5.4f}, true, true, true},
        {"triangle's far corner side", {9.2f, 5.9f}, false, true, false},
        {"triangle vertex on its edge", {10, 5}, true, true, true},
        {"nowhere near", {0, 0}, false, false, false},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(box->OverlapPoint(c.point), c.box);
        EXPECT_EQ(circle->OverlapPoint(c.point), c.circle);
        EXPECT_EQ(poly->OverlapPoint(c.point), c.polygon);
    }
}

TEST(Collider2DTest, WorldQueriesSeeOnlyEnabledCollidersOfActiveObjects)
{
    World world;
    GameObject* a = world.CreateObject("A");
    a->AddComponent<BoxCollider2D>()->size = {2, 2};
    GameObject* b = world.CreateObject("B");
    b->transform().SetPosition({0.5f, 0, -1});
    auto* bc = b->AddComponent<CircleCollider2D>();
    EXPECT_EQ(Physics2D::OverlapPointAll(world, {0.5f, 0}).size(), 2u);
    EXPECT_EQ(Physics2D::OverlapPoint(world, {0, 0.9f}), a->GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint(world, {5, 5}), nullptr);
    bc->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPointAll(world, {0.5f, 0}).size(), 1u);
    a->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint(world, {0.5f, 0}), nullptr);
    bc->SetEnabled(true);
    a->SetActive(true);

    // A camera ray along +z meets B (z = -1) before A (z = 0).
    RaycastHit2D hit = Physics2D::GetRayIntersection(world, Ray({0.5f, 0, -10}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, bc);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    hit = Physics2D::GetRayIntersection(world, Ray({0.5f, 0, -10}, {0, 0, 1}), 5.0f);
    EXPECT_FALSE(hit) << "too short to reach";
    hit = Physics2D::GetRayIntersection(world, Ray({-0.9f, 0, -10}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name, "A");

    // Flat rays: from outside onto the box's left side, and from inside at distance 0.
    hit = Physics2D::Raycast(world, {-5, 0.8f}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name, "A");
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    hit = Physics2D::Raycast(world, {3, 0}, {-1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, bc);
    EXPECT_NEAR(hit.distance, 2.0f, 1e-4f);
    hit = Physics2D::Raycast(world, {0, 0}, {0, 1});
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit.distance, 0.0f);
    EXPECT_FALSE(Physics2D::Raycast(world, {-5, 5}, {1, 0}));
}

} // namespace
} // namespace gh
