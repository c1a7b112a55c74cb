/*
 * Checks the components that fit the interface to different screens: anchors that hold a distance
 * from the camera's edges, the camera fit behind them, a fixed aspect rectangle, and markers that
 * keep their size on screen. The screen size is set on the World's Screen before the first frame,
 * and positions are then compared with values worked out from the camera's half height and the
 * screen's proportions. Some components follow later changes of the screen, while ForceAspectRatio
 * acts once.
 */
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/ui/ScreenLayout.h"
#include <gtest/gtest.h>

namespace gh::game {
namespace {

// Sets up the screen and an orthographic camera tagged UICamera with UiCameraFit on it. The
// anchors are given no camera by the tests and have to find this one themselves.
struct UiScreen {
    UiScreen(World& w, int width, int height)
    {
        w.Sub<Screen>().SetSize(width, height);
        GameObject* camObject = w.CreateObject("UICamera");
        camObject->tag = "UICamera";
        camObject->transform().SetPosition({0, 0, -10});
        camera = camObject->AddComponent<Camera>();
        camera->orthographic = true;
        camObject->AddComponent<UiCameraFit>();
    }
    Camera* camera;
};

// A row anchored 1 unit under the top and 1 unit right of the left edge, and one 1.5 units over the
// bottom and right edges, on the three phone and tablet shapes.
TEST(ScreenAnchor, FollowsTheEdgesOnEveryShape)
{
    struct Row { const char* shape; int w, h; float halfHeight; };
    // The reference view is 10 units half high and 5.625 half wide, which is 9:16. A narrower
    // screen keeps the width and grows in height: 5.625 * 2340 / 1080 = 12.1875. A wider one keeps
    // the height, so 3:4 has half height 10 and half width 7.5.
    const Row rows[] = {
        {"9:16", 720, 1280, 10},
        {"9:19.5", 1080, 2340, 12.1875f},
        {"3:4", 1536, 2048, 10},
    };
    for (const Row& r : rows) {
        World w;
        UiScreen ui(w, r.w, r.h);
        GameObject* topLeft = w.CreateObject("TopLeft");
        topLeft->transform().SetPosition({0, 0, 0.5f});
        auto* a = topLeft->AddComponent<ScreenAnchor>();
        a->top = 1;
        a->left = 1;
        GameObject* bottomRight = w.CreateObject("BottomRight");
        auto* b = bottomRight->AddComponent<ScreenAnchor>();
        b->bottom = 1.5f;
        b->right = 1.5f;
        w.RunFrames(2);
        float halfWidth = r.halfHeight * float(r.w) / float(r.h);
        EXPECT_EQ(a->viewCamera.get(), ui.camera) << r.shape;
        EXPECT_NEAR(ui.camera->orthographicSize, r.halfHeight, 1e-4f) << r.shape;
        EXPECT_NEAR(topLeft->transform().position().x, -halfWidth + 1, 1e-3f) << r.shape;
        EXPECT_NEAR(topLeft->transform().position().y, r.halfHeight - 1, 1e-3f) << r.shape;
        // The anchor moves x and y only; the depth set above must survive, as it may decide the
        // drawing order.
        EXPECT_EQ(topLeft->transform().position().z, 0.5f) << r.shape;
        EXPECT_NEAR(bottomRight->transform().position().x, halfWidth - 1.5f, 1e-3f) << r.shape;
        EXPECT_NEAR(bottomRight->transform().position().y, -r.halfHeight + 1.5f, 1e-3f) << r.shape;
        // Never outside the reference layout's width: the reference stays whole.
        EXPECT_GE(halfWidth, 5.625f - 1e-4f) << r.shape;
    }
}

TEST(ScreenAnchor, SafeAreaKeepsAnchorsOffTheNotch)
{
    World w;
    UiScreen ui(w, 1080, 2340);
    w.Sub<ScreenSafeArea>().insets = SafeInsets{117, 58.5f, 0, 0}; // 1/20 and 1/40 of the height
    GameObject* o = w.CreateObject("Coins");
    auto* a = o->AddComponent<ScreenAnchor>();
    a->top = 1;
    GameObject* p = w.CreateObject("Bar");
    auto* b = p->AddComponent<ScreenAnchor>();
    b->bottom = 1;
    w.RunFrames(2);
    float half = 12.1875f;
    // The view is 24.375 units high, so the top inset of 117 of 2340 pixels takes 1.21875 units.
    // With the margin of 1 the object lands at 12.1875 - 1.21875 - 1 = 9.96875.
    EXPECT_NEAR(o->transform().position().y, half - 2 * half / 20 - 1, 1e-3f);
    // The bottom inset of 58.5 pixels takes 0.609375 units, giving -12.1875 + 0.609375 + 1 =
    // -10.578125.
    EXPECT_NEAR(p->transform().position().y, -half + 2 * half / 40 + 1, 1e-3f);
}

TEST(ScreenAnchor, DoesNothingWithoutACamera)
{
    World w;
    GameObject* o = w.CreateObject("Lonely");
    o->transform().SetPosition({1, 2, 3});
    auto* a = o->AddComponent<ScreenAnchor>();
    // An edge is set here, so the only thing that keeps the object in place is the lack of a
    // camera to measure from.
    a->top = 0;
    w.RunFrames(2);
    EXPECT_EQ(o->transform().position(), Vector3(1, 2, 3));
}

TEST(ScreenAnchor, FollowsAResizedScreen)
{
    World w;
    UiScreen ui(w, 720, 1280);
    GameObject* o = w.CreateObject("Top");
    o->AddComponent<ScreenAnchor>()->top = 2;
    w.RunFrames(2);
    // Half height 10 minus the margin of 2 gives 8. After the resize the half height is 12.1875,
    // and the anchor has to move without being touched again.
    EXPECT_NEAR(o->transform().position().y, 8, 1e-3f);
    w.Sub<Screen>().SetSize(1080, 2340);
    w.RunFrames(2);
    EXPECT_NEAR(o->transform().position().y, 12.1875f - 2, 1e-3f);
}

TEST(ForceAspectRatio, PortraitPhoneGetsBarsAboveAndBelow)
{
    World w;
    w.Sub<Screen>().SetSize(1080, 2400);
    GameObject* o = w.CreateObject("Cam");
    auto* cam = o->AddComponent<Camera>();
    o->AddComponent<ForceAspectRatio>();
    w.RunFrames(1);
    // The target shape is 16:9. The screen is 1080 / 2400 = 0.45 wide for its height, and 0.45 /
    // (16 / 9) = 0.253125 is the share of the height that remains.
    EXPECT_NEAR(cam->rect.height, 0.253125f, 1e-6f);
    // The rectangle is centred: (1 - 0.253125) / 2 = 0.3734375 is left below it and the same
    // above.
    EXPECT_NEAR(cam->rect.y, 0.3734375f, 1e-6f);
    EXPECT_EQ(cam->rect.width, 1);
    // Once only: a later change of screen leaves the rectangle.
    w.Sub<Screen>().SetSize(1920, 1080);
    w.RunFrames(1);
    EXPECT_NEAR(cam->rect.height, 0.253125f, 1e-6f);
}

TEST(NoScale, KeepsOnScreenSizeUnderTheMainCamera)
{
    World w;
    GameObject* camObject = w.CreateObject("Main");
    camObject->tag = "MainCamera";
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 15;
    GameObject* marker = w.CreateObject("Marker");
    marker->AddComponent<NoScaleOrthographic>();
    GameObject* pin = w.CreateObject("Pin");
    pin->transform().SetPosition({0, 0, 30});
    pin->AddComponent<NoScalePerspective>();
    w.RunFrames(1);
    // Each scale is a tenth of what it compensates for: orthographic size 15 gives 1.5 here, and
    // the pin's distance of 30 along z gives 3 below.
    EXPECT_NEAR(marker->transform().localScale().x, 1.5f, 1e-5f);
    EXPECT_NEAR(pin->transform().localScale().y, 3.0f, 1e-5f);
}

} // namespace
} // namespace gh::game
