/*
 * Plays scripted touches through the input system and checks which buttons they press. TouchScene
 * builds a camera, a Controller and the buttons; the Controller dispatches in its Update, button
 * listeners fill presses, and touched records the objects the dispatcher returned. A test scripts
 * touches by frame number before those frames run, then runs the world and compares the lists. The
 * last two tests switch the Controller off and call other dispatch variants themselves after each
 * frame.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/UiTouchDispatch.h"
#include <gtest/gtest.h>

namespace gh::game {
namespace {

// A scene controller that dispatches touches, as every screen's controller does.
class Controller : public Component {
public:
    Ref<Camera> ui;
    // Empty unless a test sets it; receives an object that was hit but has no button.
    std::function<void(GameObject&)> fallback;
    std::vector<std::string> touched;
    void Update() override
    {
        // The result is null in frames where nothing is hit. An object that went to the fallback
        // is returned too, so touched can hold names that presses lacks.
        if (GameObject* o = DispatchUiTouch(world(), ui.get(), UiTouchLog::Touches, fallback)) touched.push_back(o->name);
    }
};

// 720×1280 pixels seeing 11.25×20 units: 64 pixels a unit, the centre of the screen at (0, 0).
struct TouchScene {
    // The input member is created by its initializer before this body runs, so SetSource gets a
    // ready source that the test can go on scripting.
    TouchScene()
    {
        GameObject* cam = w.CreateObject("UICamera");
        cam->tag = "UICamera";
        // Seen from z -10, a smaller z is nearer: a button at -1 lies in front of one at 0.
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 10;
        controller = w.CreateObject("Controller")->AddComponent<Controller>();
        controller->ui = camera;
        w.Sub<Input>().SetSource(input);
    }
    // The size is the full width and height around the centre, so the default 2 by 1 reaches 1
    // unit to each side and 0.5 up and down.
    SimpleButton* Button(const std::string& name, Vector3 at, Vector2 size = {2, 1})
    {
        GameObject* o = w.CreateObject(name);
        o->transform().SetPosition(at);
        o->AddComponent<BoxCollider2D>()->size = size;
        auto* b = o->AddComponent<SimpleButton>();
        // The name is copied into the listener because the parameter is gone when a press comes.
        // The listener also holds this, so the scene must stay where it was built.
        b->onMouseDown.AddListener([this, name] { presses.push_back(name); });
        return b;
    }
    // Turns units into pixels, with y growing upwards: (0, 3) becomes (360, 832). The scene
    // doesn't set a screen size, so this counts on the world starting at 720×1280.
    static Vector2 Px(float x, float y) { return {360 + x * 64, 640 + y * 64}; }
    World w;
    Camera* camera;
    Controller* controller;
    std::shared_ptr<ScriptedInput> input = std::make_shared<ScriptedInput>();
    std::vector<std::string> presses;
};

TEST(UiTouchDispatch, PressesTheButtonUnderTheTouchOnceAtItsBeginning)
{
    TouchScene s;
    s.Button("Play", {0, 0, 0});
    s.Button("Shop", {0, -3, 0});
    LogCapture log;
    // The finger stays down from frame 2 to 20, yet Play may appear only once in presses. (0.9,
    // 0.4) is just inside the button's corner at (1, 0.5).
    s.input->TouchDown(2, 1, TouchScene::Px(0.9f, 0.4f)).TouchUp(20, 1, TouchScene::Px(0.9f, 0.4f));
    s.input->TouchDown(25, 1, TouchScene::Px(0.1f, -3.1f)).TouchUp(26, 1, TouchScene::Px(0.1f, -3.1f));
    s.w.RunFrames(30);
    EXPECT_EQ(s.presses, (std::vector<std::string>{"Play", "Shop"}));
    EXPECT_TRUE(log.Contains("Touched Play"));
    EXPECT_TRUE(log.Contains("HIT: Play"));
}

TEST(UiTouchDispatch, EmptySpaceEdgesAndInactiveButtonsPressNothing)
{
    TouchScene s;
    s.Button("Play", {0, 0, 0});
    SimpleButton* hidden = s.Button("Hidden", {0, 4, 0});
    hidden->gameObject().SetActive(false);
    int frame = 2;
    // In turn: empty space, 0.05 past the right edge at 1, 0.05 past the top edge at 0.5, and the
    // middle of the inactive button.
    for (Vector2 p : {TouchScene::Px(0, 2), TouchScene::Px(1.05f, 0), TouchScene::Px(0, 0.55f), TouchScene::Px(0, 4)}) {
        s.input->TouchDown(frame, 1, p).TouchUp(frame + 1, 1, p);
        frame += 3;
    }
    LogCapture log;
    s.w.RunFrames(frame + 2);
    EXPECT_TRUE(s.presses.empty());
    EXPECT_TRUE(s.controller->touched.empty());
    // One line for each of the four taps, not one for each frame.
    EXPECT_EQ(log.Count("HIT: none"), 4);
}

TEST(UiTouchDispatch, OverlappingButtonsTheNearerOrTheLaterWins)
{
    TouchScene s;
    s.Button("Screen", {0, 0, 0}, {6, 6});
    s.Button("Popup", {0, 0, -1}, {2, 2}); // nearer the camera
    s.Button("Behind", {2, 0, 1}, {4, 4});
    s.Button("Badge", {2.5f, 0, 0}, {0.5f, 0.5f}); // same depth as Screen, enabled after it
    // Each tap is down for one frame, and the taps start three frames apart, so a finger is up
    // before the next tap begins.
    auto tap = [&](int frame, Vector2 p) { s.input->TouchDown(frame, 1, p).TouchUp(frame + 1, 1, p); };
    // Along y = 0, Popup covers x up to 1, Screen up to 3, Behind from 0 to 4 and Badge from 2.25
    // to 2.75. So x = 0 tests Popup over Screen, 2 Screen over Behind, 2.5 Badge over Screen at
    // equal depth, and 3.5 Behind alone.
    tap(2, TouchScene::Px(0, 0));
    tap(5, TouchScene::Px(2, 0));
    tap(8, TouchScene::Px(2.5f, 0));
    tap(11, TouchScene::Px(3.5f, 0));
    s.w.RunFrames(15);
    EXPECT_EQ(s.presses, (std::vector<std::string>{"Popup", "Screen", "Badge", "Behind"}));
}

TEST(UiTouchDispatch, ADisabledButtonStillAnswers)
{
    TouchScene s;
    SimpleButton* b = s.Button("Quiet", {0, 0, 0});
    // This disables only the button component. The object stays active and can still be hit,
    // unlike Hidden above, which was deactivated as a whole.
    b->SetEnabled(false);
    s.input->TouchDown(2, 1, TouchScene::Px(0, 0)).TouchUp(3, 1, TouchScene::Px(0, 0));
    s.w.RunFrames(5);
    EXPECT_EQ(s.presses, (std::vector<std::string>{"Quiet"}));
}

TEST(UiTouchDispatch, SlidingOnHoldingAndSecondFingersPressNothing)
{
    TouchScene s;
    s.Button("Play", {0, 0, 0});
    // Starts off the button and slides onto it.
    s.input->TouchDown(2, 1, TouchScene::Px(0, 3));
    // Moves down half a unit a frame, from y 2.5 in frame 3 to 0 in frame 8, so the finger ends on
    // the button without having begun there.
    for (int f = 3; f <= 8; ++f) s.input->TouchMove(f, 1, TouchScene::Px(0, 3 - 0.5f * float(f - 2)));
    s.input->TouchUp(10, 1, TouchScene::Px(0, 0));
    // A finger held off the button while a second one touches it.
    s.input->TouchDown(15, 1, TouchScene::Px(0, 5));
    // Finger 2 goes down and up while finger 1 is still held, from frame 15 to 20, so its touch
    // must not count.
    s.input->TouchDown(17, 2, TouchScene::Px(0, 0));
    s.input->TouchUp(18, 2, TouchScene::Px(0, 0));
    s.input->TouchUp(20, 1, TouchScene::Px(0, 5));
    s.w.RunFrames(25);
    EXPECT_TRUE(s.presses.empty());
    // The same finger lifted and put down on the button does press it.
    s.input->TouchDown(27, 1, TouchScene::Px(0, 0)).TouchUp(28, 1, TouchScene::Px(0, 0));
    // Frame numbers go on from the 25 already run, so five more take in the touch at 27 and 28.
    s.w.RunFrames(5);
    EXPECT_EQ(s.presses, (std::vector<std::string>{"Play"}));
}

TEST(UiTouchDispatch, AnObjectWithoutAButtonGoesToTheFallback)
{
    TouchScene s;
    GameObject* secret = s.w.CreateObject("Secret");
    // A collider without a SimpleButton: the touch finds the object but there is nothing to press.
    secret->AddComponent<BoxCollider2D>();
    std::vector<std::string> fallbacks;
    s.controller->fallback = [&](GameObject& o) { fallbacks.push_back(o.name); };
    s.Button("Play", {0, -3, 0});
    s.input->TouchDown(2, 1, TouchScene::Px(0, 0)).TouchUp(3, 1, TouchScene::Px(0, 0));
    s.input->TouchDown(5, 1, TouchScene::Px(0, -3)).TouchUp(6, 1, TouchScene::Px(0, -3));
    s.w.RunFrames(8);
    EXPECT_EQ(fallbacks, (std::vector<std::string>{"Secret"}));
    EXPECT_EQ(s.presses, (std::vector<std::string>{"Play"}));
    EXPECT_EQ(s.controller->touched, (std::vector<std::string>{"Secret", "Play"}));
}

TEST(UiTouchDispatch, BaseVariantsFilterByLayer)
{
    TouchScene s;
    SimpleButton* ui = s.Button("Continue", {0, 0, 0});
    ui->gameObject().layer = 5;
    s.Button("Tower", {0, -3, 0}); // layer 0
    // The Controller would otherwise dispatch the same touches without the layer filter and press
    // Tower as well.
    s.controller->SetEnabled(false);
    std::vector<std::string> hits;
    s.input->TouchDown(2, 1, TouchScene::Px(0, 0)).TouchUp(3, 1, TouchScene::Px(0, 0));
    s.input->TouchDown(5, 1, TouchScene::Px(0, -3)).TouchUp(6, 1, TouchScene::Px(0, -3));
    LogCapture log;
    // One frame at a time, because a touch is dispatched in the frame it begins; running all eight
    // first would miss both.
    for (int f = 0; f < 8; ++f) {
        s.w.RunFrames(1);
        if (GameObject* o = DispatchUiTouchOnLayer(s.w, s.camera, 5)) hits.push_back(o->name);
    }
    EXPECT_EQ(hits, (std::vector<std::string>{"Continue"}));
    EXPECT_EQ(s.presses, (std::vector<std::string>{"Continue"}));
    EXPECT_TRUE(log.Contains("HIT OBJECT:Continue CAMERA:UICamera"));
    // Both taps cast a ray, though the one on Tower hits nothing on layer 5.
    EXPECT_EQ(log.Count("TOUCHRAY:"), 2);
}

TEST(UiTouchDispatch, DeveloperMenuCastsAFlatRay)
{
    TouchScene s;
    s.Button("Lang_JA", {1, 1, 0});
    s.controller->SetEnabled(false);
    s.input->TouchDown(2, 1, TouchScene::Px(1, 1)).TouchUp(3, 1, TouchScene::Px(1, 1));
    std::vector<std::string> hits;
    // Stepped by single frames for the same reason as above; the finger must give one hit, in the
    // frame it goes down.
    for (int f = 0; f < 5; ++f) {
        s.w.RunFrames(1);
        if (GameObject* o = DispatchUiTouchFlat(s.w, s.camera)) hits.push_back(o->name);
    }
    EXPECT_EQ(hits, (std::vector<std::string>{"Lang_JA"}));
}

} // namespace
} // namespace gh::game
