/*
 * Turns one SDL event at a time into the engine's PlatformEvent and appends it to the caller's
 * list. Mouse and finger positions go through ScaleOf, so they come out in drawable pixels with y
 * growing upward from the bottom edge. Keys and mouse buttons go through fixed mappings, and those
 * with no match are dropped. The hints and the checks for SDL_TOUCH_MOUSEID together keep one
 * touch from being reported twice.
 */
#include "engine/platform/internal/SdlEvents.h"
#include "engine/platform/KeyCodes.h"
#include <SDL.h>
#include <string>

namespace gh {
namespace {

// The drawable size is kept beside the scale because flipping y and placing fingers need it.
struct WindowScale {
    float sx = 1, sy = 1; // drawable pixels per window point
    int drawableW = 0, drawableH = 0;
};

// Tries the window the event names, then the one under the mouse, then the one with the keyboard.
// With none of them the scale stays 1 and the drawable size 0.
WindowScale ScaleOf(Uint32 windowId)
{
    WindowScale s;
    SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!w) w = SDL_GetMouseFocus();
    if (!w) w = SDL_GetKeyboardFocus();
    if (!w) return s;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &s.drawableW, &s.drawableH);
    // Falls back to the window's plain pixel size when the GL query gives nothing usable.
    if (s.drawableW <= 0 || s.drawableH <= 0) SDL_GetWindowSizeInPixels(w, &s.drawableW, &s.drawableH);
    if (ww > 0 && wh > 0) {
        s.sx = float(s.drawableW) / float(ww);
        s.sy = float(s.drawableH) / float(wh);
    }
    return s;
}

// SDL counts y down from the top in window points. On a 400 by 800 point window with an 800 by
// 1600 drawable the scale is 2, so the point (100, 200) becomes (200, 1600 - 400) = (200, 1200).
Vector2 FromWindowPoint(Uint32 windowId, int x, int y)
{
    WindowScale s = ScaleOf(windowId);
    return {float(x) * s.sx, float(s.drawableH) - float(y) * s.sy};
}

// SDL numbers the middle button before the right one, so its value cannot simply be shifted to get
// this order. -1 tells the caller to drop the event.
int MouseButtonIndex(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

// The range checks count from the first key of a run, so SDLK_c gives A + 2; they need KeyCode to
// keep each run in the same unbroken order. KeyCode::None means the key has no match.
KeyCode KeyOf(SDL_Keycode k)
{
    if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (k - SDLK_F1));
    // F13 does not follow F12 in SDL's key values, so it needs a run of its own.
    if (k >= SDLK_F13 && k <= SDLK_F15) return KeyCode(int(KeyCode::F13) + (k - SDLK_F13));
    // Keypad 0 comes after 9 in SDL, so it is handled in the switch below.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return KeyCode(int(KeyCode::Keypad1) + (k - SDLK_KP_1));
    switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_CLEAR: return KeyCode::Clear;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_PAUSE: return KeyCode::Pause;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape; // the phone's back button
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS: return KeyCode::KeypadEquals;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_NUMLOCKCLEAR: return KeyCode::Numlock;
    case SDLK_CAPSLOCK: return KeyCode::CapsLock;
    case SDLK_SCROLLLOCK: return KeyCode::ScrollLock;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    default: return KeyCode::None;
    }
}

} // namespace

// Stops SDL from making mouse events out of touches and touch events out of the mouse, which would
// report one press through both paths.
void ConfigureSdlInputHints()
{
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

// Appends at most one event and never clears `out`, so a caller can gather many events in one
// list.
void TranslateSdlEvent(const SDL_Event& e, std::vector<PlatformEvent>& out)
{
    switch (e.type) {
    case SDL_QUIT:
        out.push_back(PlatformEvent::Of(PlatformEventType::Quit));
        return;
    case SDL_APP_WILLENTERBACKGROUND:
        out.push_back(PlatformEvent::Of(PlatformEventType::Hidden));
        return;
    case SDL_APP_DIDENTERFOREGROUND:
        out.push_back(PlatformEvent::Of(PlatformEventType::Shown));
        return;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // The event's own size is in window points; the drawable size in pixels has to be
            // asked for.
            WindowScale s = ScaleOf(e.window.windowID);
            out.push_back(PlatformEvent::Resized(s.drawableW, s.drawableH));
            return;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back(PlatformEvent::Of(PlatformEventType::FocusLost)); return;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back(PlatformEvent::Of(PlatformEventType::FocusGained)); return;
        case SDL_WINDOWEVENT_CLOSE: out.push_back(PlatformEvent::Of(PlatformEventType::Quit)); return;
        // The browser's page visibility arrives as hidden and shown.
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: out.push_back(PlatformEvent::Of(PlatformEventType::Hidden)); return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: out.push_back(PlatformEvent::Of(PlatformEventType::Shown)); return;
        default: return;
        }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        out.push_back(PlatformEvent::MouseMove(FromWindowPoint(e.motion.windowID, e.motion.x, e.motion.y)));
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return;
        int button = MouseButtonIndex(e.button.button);
        if (button < 0) return;
        Vector2 pos = FromWindowPoint(e.button.windowID, e.button.x, e.button.y);
        out.push_back(e.type == SDL_MOUSEBUTTONDOWN ? PlatformEvent::MouseDown(button, pos) : PlatformEvent::MouseUp(button, pos));
        return;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
        PlatformEvent p = PlatformEvent::Of(PlatformEventType::Scroll);
        // A flipped wheel reports its values with the opposite sign: a preciseY of -1.5 becomes
        // 1.5 here.
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        p.scroll = {e.wheel.preciseX * flip, e.wheel.preciseY * flip};
        out.push_back(p);
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window, from 0 to 1, so they scale by the drawable
        // size. On 720 by 1280, (0.25, 0.25) gives (180, 960).
        WindowScale s = ScaleOf(e.tfinger.windowID);
        Vector2 pos{e.tfinger.x * float(s.drawableW), (1.0f - e.tfinger.y) * float(s.drawableH)};
        PlatformEventType type = e.type == SDL_FINGERDOWN   ? PlatformEventType::PointerDown
                                 : e.type == SDL_FINGERUP   ? PlatformEventType::PointerUp
                                                            : PlatformEventType::PointerMove;
        out.push_back(PlatformEvent::Touch(type, int64_t(e.tfinger.fingerId), pos));
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key sends repeated downs; dropping them leaves one KeyDown for each press.
        if (e.key.repeat) return;
        KeyCode code = KeyOf(e.key.keysym.sym);
        if (code == KeyCode::None) return;
        out.push_back(PlatformEvent::Key(e.type == SDL_KEYDOWN ? PlatformEventType::KeyDown : PlatformEventType::KeyUp,
                                         std::string(KeyName(code))));
        return;
    }
    default:
        return;
    }
}

} // namespace gh
