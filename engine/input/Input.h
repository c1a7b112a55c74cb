// The input service of a world: the primary pointer (mouse button 0 and the first touch), touches with
// phases, mouse buttons, keys for developer use, scroll, and a few named buttons and axes.
//
// Coordinates: screen pixels of the drawable, origin at the BOTTOM-LEFT corner, +y up (what a
// screen-space camera's ScreenToWorldPoint expects).
//
// When things change: at the start of every rendered frame the subsystem polls its InputSource once and
// applies that frame's events in order. "Held" is the state after them.
//
// Two views of the went-down / went-up flags:
// - Frame view (Update, LateUpdate, routines, anything outside a fixed step): an edge is true for the
//   whole rendered frame whose poll saw it, and only that frame.
// - Fixed-step view (chosen automatically while `time.inFixedStep`): an edge is true in exactly one fixed
//   step, the first one that runs after the poll that saw it. A frame that runs no fixed step keeps its
//   edges latched for the next frame's first step; a frame that runs several shows them to the first only.
//   So a component reading in FixedUpdate sees every press and every release exactly once, including a
//   press and release that both fell inside one frame (that step sees down and up, and not held).
// Pass an explicit InputClock to read a particular view regardless of where the code runs.
//
// Touches are reported per frame: a finger that goes down and up inside one frame is reported as Began
// in that frame and Ended in the next, so a quick tap still reaches code that looks for a touch's
// beginning. With `simulateMouseWithTouches` the first finger also drives mouse button 0 and
// `mousePosition`; with `simulateTouchWithMouse` mouse button 0 also appears as a touch (so desktop clicks
// reach touch-driven screens).
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/input/InputSource.h"
#include "engine/platform/KeyCodes.h"
#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

class World;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;          // small and stable while the finger is down; reused after it lifts
    Vector2 position{0, 0};    // pixels, bottom-left origin
    Vector2 deltaPosition{0, 0}; // movement since the previous frame
    Vector2 startPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

enum class InputClock { Auto, Frame, FixedStep };

class Input : public Subsystem {
public:
    explicit Input(World& world);
    ~Input() override;

    // Late in each phase: the window layer pumps its events before this polls them, and the fixed-step
    // latch clears only after every other fixed-step consumer (physics callbacks) has run.
    int order() const override { return 1000; }
    void BeginFrame(World&) override;
    void FixedStep(World&, float dt) override;

    // --- pointer and mouse ---------------------------------------------------------------------
    bool GetMouseButton(int button, InputClock clock = InputClock::Auto) const;
    bool GetMouseButtonDown(int button, InputClock clock = InputClock::Auto) const;
    bool GetMouseButtonUp(int button, InputClock clock = InputClock::Auto) const;
    Vector2 mousePosition() const { return mousePosition_; }
    Vector2 mousePositionDelta() const { return mousePosition_ - previousMousePosition_; }
    Vector2 mouseScrollDelta() const { return scrollDelta_; }
    bool mousePresent() const { return mouseSeen_; }

    // --- touches ---------------------------------------------------------------------------------
    int touchCount() const { return overlayDepth_ > 0 ? 0 : int(touches_.size()); }
    // The i-th touch, oldest first; a default Touch for an index out of range.
    Touch GetTouch(int index) const;
    bool simulateMouseWithTouches = true;
    bool simulateTouchWithMouse = true;

    // --- keys --------------------------------------------------------------------------------------
    bool GetKey(KeyCode key, InputClock clock = InputClock::Auto) const;
    bool GetKeyDown(KeyCode key, InputClock clock = InputClock::Auto) const;
    bool GetKeyUp(KeyCode key, InputClock clock = InputClock::Auto) const;
    // By name ("d", "space", "left shift"); an unknown name is logged once and reads as false.
    bool GetKey(std::string_view name, InputClock clock = InputClock::Auto) const;
    bool GetKeyDown(std::string_view name, InputClock clock = InputClock::Auto) const;
    bool GetKeyUp(std::string_view name, InputClock clock = InputClock::Auto) const;
    // What the device itself reports in the frame view, whether an overlay takes the input or not:
    // for recording the input exactly as it came.
    struct RawKey {
        bool held = false, down = false, up = false;
    };
    RawKey GetKeyRaw(KeyCode key) const;
    bool anyKey() const;     // any key or mouse button held
    bool anyKeyDown() const; // any key or mouse button went down (frame view)

    // --- named buttons and axes ----------------------------------------------------------------------
    // Buttons: "Fire1" (mouse 0, left ctrl), "Fire2" (mouse 1, left alt), "Fire3" (mouse 2, left shift),
    // "Jump" (space), "Submit" (return, enter), "Cancel" (escape).
    // Axes, raw (no smoothing): "Horizontal" (a/d, left/right) and "Vertical" (s/w, down/up) in [-1, 1];
    // "Mouse X" / "Mouse Y": pointer movement this frame in pixels × 0.1; "Mouse ScrollWheel": scroll y.
    // Unknown names are logged once and read as false / 0.
    bool GetButton(std::string_view name, InputClock clock = InputClock::Auto) const;
    bool GetButtonDown(std::string_view name, InputClock clock = InputClock::Auto) const;
    bool GetButtonUp(std::string_view name, InputClock clock = InputClock::Auto) const;
    float GetAxis(std::string_view name) const;

    // --- sources -------------------------------------------------------------------------------------
    // The window layer delivers platform events here as they arrive. Quit asks the world to quit.
    // Pointer, key and scroll events are applied only while the live source is in use; the others
    // (quit, focus) always are.
    void Deliver(const PlatformEvent& e) { live_->Push(e); }
    // Replaces where pointer and key events come from (a ScriptedInput, a replay); null restores the live
    // window. Whatever is held when the source changes is released first, so nothing stays stuck.
    void SetSource(std::shared_ptr<InputSource> source);
    const std::shared_ptr<InputSource>& source() const { return source_; }
    // Releases every key, button and touch now (also done when the window loses focus).
    void ReleaseAll();

    // --- overlays --------------------------------------------------------------------------------
    // A full-screen overlay (an advert card) takes the pointer and the keys from the game: while one
    // is pushed every query above reads as nothing, and the overlay reads the primary pointer below.
    void PushOverlay() { ++overlayDepth_; }
    void PopOverlay() { overlayDepth_ = overlayDepth_ > 0 ? overlayDepth_ - 1 : 0; }
    bool overlayActive() const { return overlayDepth_ > 0; }
    bool OverlayPointerDown() const;
    bool OverlayPointerUp() const;
    Vector2 OverlayPointerPosition() const { return mousePosition_; }

private:
    int overlayDepth_ = 0;
    struct KeyState {
        bool held = false;
        bool downFrame = false, upFrame = false;
        bool downFixed = false, upFixed = false;
    };
    struct TouchSlot {
        Touch touch;
        int64_t platformId = 0;
        bool fromMouse = false;
        bool endPending = false;   // lifted in the frame it began: reported as Ended next frame
        bool cancelPending = false;
        bool touchedThisFrame = false;
    };

    bool UseFixed(InputClock clock) const;
    const KeyState* State(KeyCode key) const;
    void SetKey(KeyCode key, bool down);
    void Apply(const PlatformEvent& e);
    void ApplyTouch(const PlatformEvent& e);
    void TouchBegin(int64_t platformId, bool fromMouse, Vector2 pos);
    void TouchMoveTo(int64_t platformId, bool fromMouse, Vector2 pos);
    void TouchEnd(int64_t platformId, bool fromMouse, Vector2 pos, bool cancel);
    TouchSlot* FindTouch(int64_t platformId, bool fromMouse);
    int FreeFingerId() const;
    void AdvanceTouches();
    void WarnUnknown(std::string_view kind, std::string_view name) const;

    World& world_;
    std::shared_ptr<LiveInputSource> live_;
    std::shared_ptr<InputSource> source_;
    std::array<KeyState, kKeyCodeLimit> keys_{};
    std::vector<TouchSlot> touches_;
    Vector2 mousePosition_{0, 0};
    Vector2 previousMousePosition_{0, 0};
    Vector2 scrollDelta_{0, 0};
    bool mouseSeen_ = false;
    bool primaryTouchDrivesMouse_ = false;
    int64_t primaryTouchId_ = 0;
    std::vector<PlatformEvent> scratch_;
    mutable std::set<std::string, std::less<>> warned_;
};

} // namespace gh
