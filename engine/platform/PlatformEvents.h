// Events the window layer hands to the engine, free of any windowing library's types, so that input
// can come from a live window, a headless run or a script alike.
//
// Conventions every producer follows:
// - Positions are in pixels of the drawable (high-DPI pixels, the size the renderer draws at), with the
//   origin at the BOTTOM-LEFT corner and +y up, as screen-space cameras expect. A window library that
//   reports top-left coordinates flips them: y = drawableHeight - yTopDown (fractions are fine).
// - Mouse buttons: 0 left (the primary pointer), 1 right, 2 middle, 3 and 4 the side buttons.
// - Touches: `pointerId` is the platform's finger id, unique while that finger is down.
// - Keys are named by the lower-case names of engine/platform/KeyCodes.h ("a", "0", "space", "escape",
//   "left shift", "f1", ...).
#pragma once
#include "engine/core/Math.h"
#include <cstdint>
#include <string>

namespace gh {

enum class PlatformEventType {
    PointerDown,   // mouse button or finger went down
    PointerMove,   // mouse moved (with or without buttons) or a finger moved
    PointerUp,     // mouse button or finger went up
    PointerCancel, // a touch the platform took away (treated as a release that must not trigger)
    KeyDown,       // a key went down (platform auto-repeats must not be sent)
    KeyUp,
    Scroll,        // wheel or two-finger scroll; `scroll` in lines, +y away from the user
    Resize,        // the drawable changed size; `width`/`height` in pixels
    FocusLost,     // the window lost input focus: everything held is released
    FocusGained,
    Hidden,        // minimised, sent to the background, or the page hidden: everything held is released
    Shown,         // back on screen
    Quit,          // the user asked to close the game
};

enum class PointerKind { Mouse, Touch };

struct PlatformEvent {
    PlatformEventType type = PlatformEventType::PointerMove;
    PointerKind pointerKind = PointerKind::Mouse;
    int64_t pointerId = 0;    // mouse: the button (0 = left); touch: the finger id
    Vector2 position{0, 0};   // pixels, bottom-left origin
    Vector2 scroll{0, 0};
    std::string key;          // KeyDown / KeyUp
    int width = 0;            // Resize
    int height = 0;

    static PlatformEvent MouseDown(int button, Vector2 pos)
    {
        PlatformEvent e;
        e.type = PlatformEventType::PointerDown;
        e.pointerId = button;
        e.position = pos;
        return e;
    }
    static PlatformEvent MouseUp(int button, Vector2 pos)
    {
        PlatformEvent e = MouseDown(button, pos);
        e.type = PlatformEventType::PointerUp;
        return e;
    }
    static PlatformEvent MouseMove(Vector2 pos)
    {
        PlatformEvent e;
        e.type = PlatformEventType::PointerMove;
        e.position = pos;
        return e;
    }
    static PlatformEvent Touch(PlatformEventType type, int64_t fingerId, Vector2 pos)
    {
        PlatformEvent e;
        e.type = type;
        e.pointerKind = PointerKind::Touch;
        e.pointerId = fingerId;
        e.position = pos;
        return e;
    }
    static PlatformEvent Key(PlatformEventType type, std::string name)
    {
        PlatformEvent e;
        e.type = type;
        e.key = std::move(name);
        return e;
    }
    static PlatformEvent Resized(int w, int h)
    {
        PlatformEvent e;
        e.type = PlatformEventType::Resize;
        e.width = w;
        e.height = h;
        return e;
    }
    static PlatformEvent Of(PlatformEventType type)
    {
        PlatformEvent e;
        e.type = type;
        return e;
    }
};

} // namespace gh
