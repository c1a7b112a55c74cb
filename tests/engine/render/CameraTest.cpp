// Screen, viewport and world conversions of cameras, and rays through the screen.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tol, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct CameraCase {
    const char* name;
    bool orthographic;
    Vector3 position;
    Vector3 euler;
    Rect rect;
};

TEST(Camera, ScreenToWorldToScreenRoundTrips)
{
    const CameraCase cases[] = {
        {"perspective at origin", false, {0, 0, 0}, {0, 0, 0}, {}},
        {"perspective turned and raised", false, {3, 5, -8}, {25, -40, 10}, {}},
        {"orthographic", true, {0, 0, -10}, {0, 0, 0}, {}},
        {"orthographic turned", true, {-2, 4, 1}, {10, 80, 0}, {}},
        {"perspective in a letterbox viewport", false, {1, 2, 3}, {5, 5, 5}, {0.0f, 0.25f, 1.0f, 0.5f}},
    };
    const Vector3 points[] = {{360, 640, 5}, {0, 0, 1}, {720, 1280, 20}, {100, 1100, 0.5f}, {700, 30, 300}};
    for (const auto& c : cases) {
        World world;
        GameObject* go = world.CreateObject("Camera");
        go->transform().SetPosition(c.position);
        go->transform().SetEulerAngles(c.euler);
        auto* cam = go->AddComponent<Camera>();
        cam->orthographic = c.orthographic;
        cam->rect = c.rect;
        for (const Vector3& s : points) {
            Vector3 w = cam->ScreenToWorldPoint(s);
            Vector3 back = cam->WorldToScreenPoint(w);
            ExpectNear(back, s, 0.02f * std::max(1.0f, s.z * 0.01f), std::string(c.name) + " screen point");
            // The depth of a screen point is its distance in front of the camera, along its forward axis.
            EXPECT_NEAR(glm::dot(w - c.position, go->transform().forward()), s.z, 1e-3f * std::max(1.0f, s.z)) << c.name;
            Vector3 v = cam->WorldToViewportPoint(w);
            ExpectNear(cam->ViewportToWorldPoint(v), w, 1e-3f * std::max(1.0f, s.z), std::string(c.name) + " viewport point");
        }
    }
}

TEST(Camera, KnownProjections)
{
    World world;
    world.Sub<Screen>().SetSize(720, 1280);
    GameObject* go = world.CreateObject("Camera");
    auto* cam = go->AddComponent<Camera>();
    cam->fieldOfView = 90; // tan(45°) = 1: at depth d the view is 2d high and 2d * aspect wide
    ExpectNear(cam->ScreenToWorldPoint({360, 640, 4}), {0, 0, 4}, 1e-4f, "centre");
    ExpectNear(cam->ScreenToWorldPoint({360, 1280, 4}), {0, 4, 4}, 1e-3f, "top edge");
    ExpectNear(cam->ScreenToWorldPoint({720, 640, 4}), {4 * 720.0f / 1280.0f, 0, 4}, 1e-3f, "right edge");
    // +X is right on screen, +Y up, in a left-handed world.
    Vector3 s = cam->WorldToScreenPoint({1, 1, 10});
    EXPECT_GT(s.x, 360);
    EXPECT_GT(s.y, 640);

    cam->orthographic = true;
    cam->orthographicSize = 5;
    ExpectNear(cam->ScreenToWorldPoint({360, 0, 2}), {0, -5, 2}, 1e-4f, "ortho bottom");
    ExpectNear(cam->ViewportToWorldPoint({1, 1, 0}), {5 * 720.0f / 1280.0f, 5, 0}, 1e-4f, "ortho corner");
}

TEST(Camera, RayThroughScreenCentreHitsTheObjectInFront)
{
    World world;
    GameObject* camObj = world.CreateObject("Camera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition({2, 3, -4});
    camObj->transform().LookAt(Vector3(2, 1, 6));
    auto* cam = camObj->AddComponent<Camera>();
    ASSERT_EQ(Camera::main(world), cam);

    GameObject* front = SpawnMesh(world, "Front", Primitives::Cube(), {2, 1, 6});
    GameObject* aside = SpawnMesh(world, "Aside", Primitives::Cube(), {6, 1, 6});
    Screen& screen = world.Sub<Screen>();
    Ray ray = cam->ScreenPointToRay({screen.width * 0.5f, screen.height * 0.5f, 0});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The ray starts on the near plane.
    EXPECT_NEAR(glm::dot(ray.origin - camObj->transform().position(), camObj->transform().forward()), cam->nearClipPlane, 1e-4f);
    float d = 0;
    ASSERT_TRUE(front->GetComponent<Renderer>()->bounds().IntersectRay(ray, d));
    Vector3 hit = ray.GetPoint(d);
    EXPECT_LT(Distance(hit, Vector3(2, 1, 6)), 1.0f);
    EXPECT_FALSE(aside->GetComponent<Renderer>()->bounds().IntersectRay(ray, d));

    // An orthographic camera's rays are parallel to its forward axis.
    cam->orthographic = true;
    Ray a = cam->ScreenPointToRay({0, 0, 0}), b = cam->ScreenPointToRay({700, 1200, 0});
    EXPECT_NEAR(glm::dot(a.direction, b.direction), 1.0f, 1e-5f);
}

TEST(Camera, MainAndUiCamerasAreFoundByTag)
{
    World world;
    EXPECT_EQ(Camera::main(world), nullptr);
    GameObject* a = world.CreateObject("A");
    a->AddComponent<Camera>();
    GameObject* m = world.CreateObject("M");
    m->tag = "MainCamera";
    auto* mc = m->AddComponent<Camera>();
    GameObject* u = world.CreateObject("U");
    u->tag = "UICamera";
    auto* uc = u->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(world), mc);
    EXPECT_EQ(Camera::ui(world), uc);
    m->SetActive(false);
    EXPECT_EQ(Camera::main(world), nullptr);
}

} // namespace
} // namespace gh

namespace gh {
namespace {

// The maths library works in OpenGL's clip depth (-1 at the near plane), as the renderer does; a build
// switch that turns on zero-to-one depth would move every default projection it makes.
TEST(ClipDepth, TheMathsLibraryUsesOpenGLsDepthRange)
{
    const Matrix4 proj = glm::perspective(1.0f, 1.0f, 1.0f, 10.0f);
    Vector4 nearPoint = proj * Vector4(0, 0, -1, 1);
    Vector4 farPoint = proj * Vector4(0, 0, -10, 1);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-5f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-5f);
}

} // namespace
} // namespace gh
