/*
 * Turns platform events into key, mouse and touch state that game code can query. BeginFrame
 * clears the last frame's edges, ages the touches, then polls the sources and hands events to
 * Apply, which changes keys through SetKey and touches through TouchBegin, TouchMoveTo and
 * TouchEnd. Each key keeps two pairs of edges: one lasts a frame, the other stays latched until
 * FixedStep, so a press is seen even when frames and steps do not line up. Mouse and touch can
 * each stand in for the other. Key queries go through State, which hides all keys while
 * overlayDepth_ is above zero.
 */
#include "engine/input/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include <algorithm>
#include <initializer_list>

namespace gh {
namespace {

constexpr int64_t kMouseTouchId = -1;

// The key lists do not own their elements; they stay valid because the table below is static and
// filled by braces.
struct NamedButton {
    std::string_view name;
    std::initializer_list<KeyCode> keys;
};

// Several keys may work one button, so the queries walk the list. Names match exactly: "fire1" is
// unknown.
const NamedButton kButtons[] = {
    {"Fire1", {KeyCode::Mouse0, KeyCode::LeftControl}},
    {"Fire2", {KeyCode::Mouse1, KeyCode::LeftAlt}},
    {"Fire3", {KeyCode::Mouse2, KeyCode::LeftShift}},
    {"Jump", {KeyCode::Space}},
    {"Submit", {KeyCode::Return, KeyCode::KeypadEnter}},
    {"Cancel", {KeyCode::Escape}},
};

const NamedButton* FindButton(std::string_view name)
{
    for (const NamedButton& b : kButtons)
        if (b.name == name) return &b;
    return nullptr;
}

bool ValidMouseButton(int button) { return button >= 0 && button < kMouseButtonCount; }

} // namespace

Input::Input(World& world) : world_(world), live_(std::make_shared<LiveInputSource>()), source_(live_) {}
Input::~Input() = default;

// ---- the frame ------------------------------------------------------------------------------------

void Input::BeginFrame(World&)
{
    // The fixed edges are left alone here: a press in a frame that runs no fixed step would
    // otherwise be lost before a step could see it.
    for (KeyState& k : keys_) k.downFrame = k.upFrame = false;
    previousMousePosition_ = mousePosition_;
    scrollDelta_ = {0, 0};
    // Must run before the events are applied, or a touch ended by this frame's events would be
    // erased before anyone saw it end.
    AdvanceTouches();

    const int64_t frame = world_.time.frameCount;
    scratch_.clear();
    // The live source is polled even when another is in use, because quitting, focus and resizing
    // must still get through; its key and pointer events are then dropped.
    live_->Poll(frame, scratch_);
    const bool liveInUse = source_ == live_;
    for (const PlatformEvent& e : scratch_) {
        bool system = e.type == PlatformEventType::Quit || e.type == PlatformEventType::FocusLost ||
                      e.type == PlatformEventType::FocusGained || e.type == PlatformEventType::Resize ||
                      e.type == PlatformEventType::Hidden || e.type == PlatformEventType::Shown;
        if (liveInUse || system) Apply(e);
    }
    // The replacement's events come after the live system events, so a focus loss releases what
    // was held before and not what this frame brings.
    if (!liveInUse) {
        scratch_.clear();
        source_->Poll(frame, scratch_);
        for (const PlatformEvent& e : scratch_) Apply(e);
    }
}

// With two steps in a frame, a press shows in the first only; with none, it waits for a step in a
// later frame.
void Input::FixedStep(World&, float)
{
    // The step that has just run was the one to see the latched edges.
    for (KeyState& k : keys_) k.downFixed = k.upFixed = false;
}

void Input::Apply(const PlatformEvent& e)
{
    switch (e.type) {
    case PlatformEventType::PointerDown:
    case PlatformEventType::PointerMove:
    case PlatformEventType::PointerUp:
    case PlatformEventType::PointerCancel:
        // Every pointer kind other than Touch is treated as the mouse.
        if (e.pointerKind == PointerKind::Touch) {
            ApplyTouch(e);
            return;
        }
        mouseSeen_ = true;
        mousePosition_ = e.position;
        if (e.type == PlatformEventType::PointerMove) {
            // Without a held button there is no simulated finger to drag. The query also answers
            // false under an overlay, so the touch stays put then, until its end brings the
            // position up to date.
            if (simulateTouchWithMouse && GetMouseButton(0, InputClock::Frame)) TouchMoveTo(kMouseTouchId, true, e.position);
            return;
        }
        if (!ValidMouseButton(int(e.pointerId))) return;
        {
            const bool down = e.type == PlatformEventType::PointerDown;
            // Read before SetKey changes it, so that only a real change begins or ends the
            // simulated touch; a repeated down does neither. A cancel counts as a release.
            const bool wasHeld = keys_[size_t(MouseButtonKey(int(e.pointerId)))].held;
            SetKey(MouseButtonKey(int(e.pointerId)), down);
            if (simulateTouchWithMouse && e.pointerId == 0 && wasHeld != down) {
                if (down) TouchBegin(kMouseTouchId, true, e.position);
                else TouchEnd(kMouseTouchId, true, e.position, e.type == PlatformEventType::PointerCancel);
            }
        }
        return;
    case PlatformEventType::KeyDown:
    case PlatformEventType::KeyUp: {
        KeyCode code = KeyFromName(e.key);
        if (code == KeyCode::None) {
            WarnUnknown("key", e.key);
            return;
        }
        SetKey(code, e.type == PlatformEventType::KeyDown);
        return;
    }
    case PlatformEventType::Scroll:
        // Summed, since one frame may bring several scroll events: two of 1 give 2.
        scrollDelta_ += e.scroll;
        return;
    case PlatformEventType::FocusLost:
    case PlatformEventType::Hidden:
        // The releases may go to another window while this one is away, which would leave keys
        // stuck down.
        ReleaseAll();
        return;
    case PlatformEventType::Quit:
        world_.Quit();
        return;
    case PlatformEventType::Resize:
    case PlatformEventType::FocusGained:
    case PlatformEventType::Shown:
        return; // the window layer keeps the screen size and the pause
    }
}

// Only a change of state makes an edge, so a repeated key-down event gives no second press. A
// press and release within one frame leave held false but both edges set, so a quick tap is still
// seen.
void Input::SetKey(KeyCode key, bool down)
{
    int index = int(key);
    if (index <= 0 || index >= kKeyCodeLimit) return;
    KeyState& k = keys_[size_t(index)];
    if (down && !k.held) {
        k.held = true;
        k.downFrame = k.downFixed = true;
    } else if (!down && k.held) {
        k.held = false;
        k.upFrame = k.upFixed = true;
    }
}

// Lets go of everything through SetKey and TouchEnd, so that game code sees ordinary releases and
// cancelled touches.
void Input::ReleaseAll()
{
    for (KeyCode code : AllKeyCodes()) SetKey(code, false);
    std::vector<std::pair<int64_t, bool>> live;
    // This filter must match the one in FindTouch: the loop below uses its result without a null
    // check.
    for (const TouchSlot& s : touches_)
        if (s.touch.phase != TouchPhase::Ended && s.touch.phase != TouchPhase::Canceled && !s.endPending && !s.cancelPending)
            live.emplace_back(s.platformId, s.fromMouse);
    for (auto& [id, fromMouse] : live) TouchEnd(id, fromMouse, FindTouch(id, fromMouse)->touch.position, true);
    primaryTouchDrivesMouse_ = false;
}

void Input::SetSource(std::shared_ptr<InputSource> source)
{
    if (!source) source = live_;
    if (source == source_) return;
    // Done before the switch, because the old source's releases will no longer be applied and its
    // held keys would stick.
    ReleaseAll();
    source_ = std::move(source);
}

// ---- touches --------------------------------------------------------------------------------------

void Input::AdvanceTouches()
{
    // Erasing comes before the pending ends are turned into phases, so each end is visible for a
    // frame. A tap begun and lifted in frame 5 is Began in 5, Ended in 6 and gone in 7.
    std::erase_if(touches_, [](const TouchSlot& s) {
        return s.touch.phase == TouchPhase::Ended || s.touch.phase == TouchPhase::Canceled;
    });
    for (TouchSlot& s : touches_) {
        s.touch.deltaPosition = {0, 0};
        s.touchedThisFrame = false;
        if (s.endPending || s.cancelPending) {
            s.touch.phase = s.cancelPending ? TouchPhase::Canceled : TouchPhase::Ended;
            s.endPending = s.cancelPending = false;
        } else {
            // The default for a touch that gets no event this frame; TouchMoveTo or TouchEnd may
            // still change it.
            s.touch.phase = TouchPhase::Stationary;
        }
    }
}

// Finds only touches that are neither ended nor about to end, so an id the platform reuses at once
// gets a new slot while the old one shows its end. The pointer holds only until touches_ grows or
// shrinks.
Input::TouchSlot* Input::FindTouch(int64_t platformId, bool fromMouse)
{
    for (TouchSlot& s : touches_)
        if (s.platformId == platformId && s.fromMouse == fromMouse && s.touch.phase != TouchPhase::Ended &&
            s.touch.phase != TouchPhase::Canceled && !s.endPending && !s.cancelPending)
            return &s;
    return nullptr;
}

// Gives the lowest number no slot uses, counting slots that have ended but are not yet erased:
// with 0 and 2 taken, it gives 1.
int Input::FreeFingerId() const
{
    for (int id = 0;; ++id) {
        bool used = std::any_of(touches_.begin(), touches_.end(), [id](const TouchSlot& s) { return s.touch.fingerId == id; });
        if (!used) return id;
    }
}

void Input::TouchBegin(int64_t platformId, bool fromMouse, Vector2 pos)
{
    if (TouchSlot* existing = FindTouch(platformId, fromMouse)) {
        existing->touch.position = pos; // a repeated down without an up: keep the one touch
        return;
    }
    TouchSlot s;
    s.platformId = platformId;
    s.fromMouse = fromMouse;
    s.touch.fingerId = FreeFingerId();
    s.touch.position = s.touch.startPosition = pos;
    s.touch.phase = TouchPhase::Began;
    s.touchedThisFrame = true;
    touches_.push_back(s);
}

// Moves within a frame add up: x going from 10 to 14 to 17 gives a delta of 7. Moves of an unknown
// touch are ignored.
void Input::TouchMoveTo(int64_t platformId, bool fromMouse, Vector2 pos)
{
    TouchSlot* s = FindTouch(platformId, fromMouse);
    if (!s) return;
    s->touch.deltaPosition += pos - s->touch.position;
    s->touch.position = pos;
    // Began is kept for its whole frame, or a finger that lands and moves at once would never be
    // seen to begin.
    if (s->touch.phase != TouchPhase::Began) s->touch.phase = TouchPhase::Moved;
}

void Input::TouchEnd(int64_t platformId, bool fromMouse, Vector2 pos, bool cancel)
{
    TouchSlot* s = FindTouch(platformId, fromMouse);
    if (!s) return;
    s->touch.deltaPosition += pos - s->touch.position;
    s->touch.position = pos;
    // A touch that began this frame keeps that phase, and AdvanceTouches shows the end in the next
    // one.
    if (s->touch.phase == TouchPhase::Began) {
        (cancel ? s->cancelPending : s->endPending) = true;
    } else {
        s->touch.phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
    }
}

void Input::ApplyTouch(const PlatformEvent& e)
{
    const int64_t id = e.pointerId;
    switch (e.type) {
    case PlatformEventType::PointerDown: {
        // Asked before TouchBegin, since the new finger would otherwise count itself. Touches made
        // from the mouse do not count.
        bool otherFingerDown = std::any_of(touches_.begin(), touches_.end(), [](const TouchSlot& s) {
            return !s.fromMouse && s.touch.phase != TouchPhase::Ended && s.touch.phase != TouchPhase::Canceled &&
                   !s.endPending && !s.cancelPending;
        });
        TouchBegin(id, false, e.position);
        // Only a finger that lands alone drives the mouse. If it lifts while a second stays down,
        // the second does not take over.
        if (simulateMouseWithTouches && !otherFingerDown && !primaryTouchDrivesMouse_) {
            primaryTouchDrivesMouse_ = true;
            primaryTouchId_ = id;
            mousePosition_ = e.position;
            SetKey(KeyCode::Mouse0, true);
        }
        return;
    }
    case PlatformEventType::PointerMove:
        TouchMoveTo(id, false, e.position);
        if (primaryTouchDrivesMouse_ && id == primaryTouchId_) mousePosition_ = e.position;
        return;
    // Up or cancel: Apply sends only pointer events here.
    default: {
        const bool cancel = e.type == PlatformEventType::PointerCancel;
        TouchEnd(id, false, e.position, cancel);
        // simulateMouseWithTouches is not asked again, so turning it off during a touch cannot
        // leave Mouse0 held.
        if (primaryTouchDrivesMouse_ && id == primaryTouchId_) {
            primaryTouchDrivesMouse_ = false;
            mousePosition_ = e.position;
            SetKey(KeyCode::Mouse0, false);
        }
        return;
    }
    }
}

// Gives a default Touch under an overlay or for an index out of range. Indices shift as touches
// are erased; fingerId stays the same for a touch's whole life.
Touch Input::GetTouch(int index) const
{
    if (overlayDepth_ > 0) return Touch{};
    if (index < 0 || index >= int(touches_.size())) return Touch{};
    return touches_[size_t(index)].touch;
}

// ---- queries ------------------------------------------------------------------------------------

bool Input::UseFixed(InputClock clock) const
{
    // Auto follows the caller: inside a fixed step it reads the latched edges, elsewhere the
    // frame's.
    return clock == InputClock::FixedStep || (clock == InputClock::Auto && world_.time.inFixedStep);
}

// Null under an overlay or for a key out of range; callers take that as not pressed.
const Input::KeyState* Input::State(KeyCode key) const
{
    if (overlayDepth_ > 0) return nullptr;
    int index = int(key);
    return index > 0 && index < kKeyCodeLimit ? &keys_[size_t(index)] : nullptr;
}

// Unlike State, this ignores overlays, and it reports the frame edges even inside a fixed step.
Input::RawKey Input::GetKeyRaw(KeyCode key) const
{
    int index = int(key);
    if (index <= 0 || index >= kKeyCodeLimit) return {};
    const KeyState& k = keys_[size_t(index)];
    return {k.held, k.downFrame, k.upFrame};
}

// The clock does not matter here: held is one state shared by both.
bool Input::GetKey(KeyCode key, InputClock) const
{
    const KeyState* k = State(key);
    return k && k->held;
}

bool Input::GetKeyDown(KeyCode key, InputClock clock) const
{
    const KeyState* k = State(key);
    return k && (UseFixed(clock) ? k->downFixed : k->downFrame);
}

bool Input::GetKeyUp(KeyCode key, InputClock clock) const
{
    const KeyState* k = State(key);
    return k && (UseFixed(clock) ? k->upFixed : k->upFrame);
}

bool Input::GetKey(std::string_view name, InputClock clock) const
{
    KeyCode code = KeyFromName(name);
    if (code == KeyCode::None) WarnUnknown("key", name);
    return GetKey(code, clock);
}

bool Input::GetKeyDown(std::string_view name, InputClock clock) const
{
    KeyCode code = KeyFromName(name);
    if (code == KeyCode::None) WarnUnknown("key", name);
    return GetKeyDown(code, clock);
}

bool Input::GetKeyUp(std::string_view name, InputClock clock) const
{
    KeyCode code = KeyFromName(name);
    if (code == KeyCode::None) WarnUnknown("key", name);
    return GetKeyUp(code, clock);
}

bool Input::GetMouseButton(int button, InputClock clock) const
{
    return ValidMouseButton(button) && GetKey(MouseButtonKey(button), clock);
}

bool Input::GetMouseButtonDown(int button, InputClock clock) const
{
    return ValidMouseButton(button) && GetKeyDown(MouseButtonKey(button), clock);
}

bool Input::GetMouseButtonUp(int button, InputClock clock) const
{
    return ValidMouseButton(button) && GetKeyUp(MouseButtonKey(button), clock);
}

// These two read the key state directly, so they still answer while an overlay hides input from
// State.
bool Input::OverlayPointerDown() const { return keys_[size_t(MouseButtonKey(0))].downFrame; }
bool Input::OverlayPointerUp() const { return keys_[size_t(MouseButtonKey(0))].upFrame; }

bool Input::anyKey() const
{
    return overlayDepth_ == 0 && std::any_of(keys_.begin(), keys_.end(), [](const KeyState& k) { return k.held; });
}

// Mouse buttons count too, as they live in keys_. This reads the frame edge even inside a fixed
// step.
bool Input::anyKeyDown() const
{
    return overlayDepth_ == 0 && std::any_of(keys_.begin(), keys_.end(), [](const KeyState& k) { return k.downFrame; });
}

bool Input::GetButton(std::string_view name, InputClock clock) const
{
    const NamedButton* b = FindButton(name);
    if (!b) {
        WarnUnknown("button", name);
        return false;
    }
    for (KeyCode k : b->keys)
        if (GetKey(k, clock)) return true;
    return false;
}

bool Input::GetButtonDown(std::string_view name, InputClock clock) const
{
    const NamedButton* b = FindButton(name);
    if (!b) {
        WarnUnknown("button", name);
        return false;
    }
    // One key's press is enough, even with another held: LeftControl pressed while Mouse0 is down
    // reports "Fire1" again.
    for (KeyCode k : b->keys)
        if (GetKeyDown(k, clock)) return true;
    return false;
}

bool Input::GetButtonUp(std::string_view name, InputClock clock) const
{
    const NamedButton* b = FindButton(name);
    if (!b) {
        WarnUnknown("button", name);
        return false;
    }
    // Up only when the last of its keys let go.
    bool up = false;
    for (KeyCode k : b->keys) {
        // One held key outweighs any release found earlier in the list: letting go of Mouse0 with
        // LeftControl still down is not an up.
        if (GetKey(k, clock)) return false;
        up = up || GetKeyUp(k, clock);
    }
    return up;
}

float Input::GetAxis(std::string_view name) const
{
    // Two keys for one direction still give 1, and opposite directions cancel to 0. There is no
    // smoothing.
    auto held = [this](KeyCode a, KeyCode b) { return GetKey(a) || GetKey(b) ? 1.0f : 0.0f; };
    if (name == "Horizontal") return held(KeyCode::D, KeyCode::RightArrow) - held(KeyCode::A, KeyCode::LeftArrow);
    if (name == "Vertical") return held(KeyCode::W, KeyCode::UpArrow) - held(KeyCode::S, KeyCode::DownArrow);
    if (name == "Mouse X") return mousePositionDelta().x * 0.1f;
    if (name == "Mouse Y") return mousePositionDelta().y * 0.1f;
    if (name == "Mouse ScrollWheel") return scrollDelta_.y;
    WarnUnknown("axis", name);
    return 0.0f;
}

void Input::WarnUnknown(std::string_view kind, std::string_view name) const
{
    std::string key = std::string(kind) + ":" + std::string(name);
    // Warns once per kind and name, as a query made every frame would flood the log. "key:Jump"
    // and "button:Jump" are separate entries.
    if (!warned_.insert(key).second) return;
    Log::Warning("Input: unknown " + std::string(kind) + " name \"" + std::string(name) + "\"");
}

} // namespace gh
