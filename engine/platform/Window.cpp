/*
 * Opens an SDL window with an OpenGL context, turns SDL events into platform events for the game,
 * and presents and paces frames. Open chooses the size, creates the context and records whether
 * the swap really waits, which Pace later relies on. Pump drains the event queue, keeps the Screen
 * size current and holds back the fullscreen shortcuts. The destructor also cleans up after an
 * Open that failed halfway.
 */
#include "engine/platform/Window.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/internal/SdlEvents.h"
#include "engine/platform/Screen.h"
#include "engine/platform/DriverAllocations.h"
#include "engine/platform/FrameLoop.h"
#include <SDL.h>
#include <algorithm>
#include <thread>
#include <tuple>
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#include <emscripten/html5.h>
#else
#include <epoxy/gl.h>
#endif

namespace gh {

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error)
{
    // Comes before SDL starts, since SDL reads some hints only while initialising.
    ConfigureSdlInputHints();
    DriverAllocations driver;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // From here on, every early return destroys this object, which releases whatever exists so far
    // and balances the SDL_InitSubSystem above.
    std::unique_ptr<Window> w(new Window());
    w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    int width = config.width, height = config.height;
#ifdef __EMSCRIPTEN__
    // WebGL 2, which is OpenGL ES 3.0; the canvas starts at the size the page gives it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    double cssW = 0, cssH = 0;
    // If the page gives no usable size, the configured one stays.
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) == EMSCRIPTEN_RESULT_SUCCESS && cssW >= 1 && cssH >= 1) {
        width = int(cssW);
        height = int(cssH);
    }
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    // SDL uses these attributes when it creates the window and context, so all of them must be set
    // before that.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
    int x = int(SDL_WINDOWPOS_CENTERED), y = int(SDL_WINDOWPOS_CENTERED);
    SDL_Rect area{};
    if (config.fitDisplay && w->driver_ != "offscreen" && w->driver_ != "dummy" && SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0
        && area.h > 0) {
        // Room for the window's own frame and title bar, which the usable area does not leave.
        std::tie(width, height) = FitWindowSize(width, height, area.w * 96 / 100, area.h * 92 / 100);
        // Centres within the usable area rather than the whole display: a width of 1600 in an area
        // 1920 wide starting at 0 gives x = 160.
        x = area.x + (area.w - width) / 2;
        y = area.y + (area.h - height) / 2;
    }
    w->window_ = SDL_CreateWindow(config.title.c_str(), x, y, width, height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
#ifndef __EMSCRIPTEN__
    // epoxy encodes the version as major * 10 + minor, so 33 means 3.3. It asks the current
    // context, hence the MakeCurrent before it.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, this context offers " + std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
#endif
    // The offscreen and dummy drivers accept a swap interval and then never wait at the swap.
    const bool swapCanWait = w->driver_ != "offscreen" && w->driver_ != "dummy";
    // True only if vsync was asked for, the driver accepted it and its swap really blocks.
    // Otherwise Pace has to sleep, or frames would run unthrottled.
    w->vsync_ = config.vsync && SDL_GL_SetSwapInterval(1) == 0 && swapCanWait;
    if (!config.vsync) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode{};
    // SDL reports 0 for an unknown rate; that, like anything below 24, leaves the default in
    // place.
    if (SDL_GetWindowDisplayMode(w->window_, &mode) == 0 && mode.refresh_rate >= 24) w->refreshRate_ = mode.refresh_rate;
    w->opened_ = w->lastPresent_ = std::chrono::steady_clock::now();
    // No world is at hand yet, so only the drawable size is stored; Screen gets its values from a
    // later call with a world.
    w->RefreshSize(nullptr);
    return w;
}

std::pair<int, int> FitWindowSize(int width, int height, int areaWidth, int areaHeight)
{
    // Sizes that are not positive come back unchanged, which also avoids a division by zero.
    if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return {width, height};
    // One scale for both sides keeps the aspect ratio, and the 1.0 prevents enlarging. For
    // 1600x900 in 800x600 the candidates are 1, 0.5 and 0.67, so the result is 800x450.
    const double scale = std::min({1.0, double(areaWidth) / width, double(areaHeight) / height});
    return {std::max(1, int(width * scale)), std::max(1, int(height * scale))};
}

Window::~Window()
{
    DriverAllocations driver;
    // The context goes before the window it was created for. Either may be null when Open failed
    // early.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string Window::glRenderer() const
{
    const GLubyte* r = glGetString(GL_RENDERER);
    // glGetString returns null on failure, which must not reach the std::string constructor.
    return r ? reinterpret_cast<const char*>(r) : "";
}

uint32_t Window::nativeId() const { return SDL_GetWindowID(window_); }

void Window::RefreshSize(World* world)
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // Falls back to the window size when SDL gives no drawable size; the clamp below keeps both
    // sides at least 1.
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    drawableW_ = std::max(1, w);
    drawableH_ = std::max(1, h);
    if (world) {
        Screen& s = world->Sub<Screen>();
        s.SetSize(drawableW_, drawableH_);
        int pw = 0, ph = 0;
        SDL_GetWindowSize(window_, &pw, &ph);
        // Drawable pixels per window unit: 2560 pixels across a window 1280 wide gives 2.
        s.pixelRatio = pw > 0 ? float(drawableW_) / float(pw) : 1.0f;
        float ddpi = 0;
        // When the display reports no density, the previous dpi stays.
        if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) s.dpi = ddpi;
    }
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

bool Window::Pump(World& world, const std::function<void(const PlatformEvent&)>& deliver)
{
    bool open = true;
    std::vector<PlatformEvent> events;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        events.clear();
        TranslateSdlEvent(e, events);
        for (const PlatformEvent& pe : events) {
            // Observes each event before the shortcut test, so it also sees those that are held
            // back.
            background_.Observe(pe, world);
            // Updates Screen before delivery, so whoever receives the resize already reads the new
            // size.
            if (pe.type == PlatformEventType::Resize) RefreshSize(&world);
            // The loop keeps draining after a quit, so the remaining events are still delivered.
            if (pe.type == PlatformEventType::Quit) open = false;
            if (TakeShortcut(pe)) continue;
            deliver(pe);
        }
    }
    return open && !world.quitRequested();
}

bool Window::TakeShortcut(const PlatformEvent& e)
{
    if (e.type != PlatformEventType::KeyDown && e.type != PlatformEventType::KeyUp) return false;
    const bool down = e.type == PlatformEventType::KeyDown;
    // Each Alt key is tracked separately, so releasing one while the other is held still counts as
    // Alt. Returning false lets the game see the key too.
    if (e.key == "left alt" || e.key == "right alt") {
        (e.key == "left alt" ? altLeft_ : altRight_) = down;
        return false;
    }
    const bool toggle = e.key == "f11" || ((e.key == "return" || e.key == "enter") && (altLeft_ || altRight_));
    if (!toggle) return false;
    // Only the press toggles, but the release is taken as well, so the game does not get a release
    // without its press.
    if (down) ToggleFullscreen();
    return true;
}

void Window::ToggleFullscreen()
{
    const bool on = !fullscreen_;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("cannot switch fullscreen ") + (on ? "on" : "off") + ": " + SDL_GetError());
        return;
    }
    // Changed only on success, so after a failure the next press tries the same switch again.
    fullscreen_ = on;
}

std::pair<int, int> Window::size() const
{
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // These are window units, which on a high-density display can be fewer than the drawable
    // pixels.
    return {w, h};
}

void Window::Swap()
{
    DriverAllocations driver;
    SDL_GL_SwapWindow(window_);
}

void Window::Pace(int targetFrameRate)
{
    // The page's animation frames pace themselves, and a page never sleeps.
    if (FramesPacedByHost()) return;
    auto now = std::chrono::steady_clock::now();
    if (targetFrameRate <= 0) {
        // With no target rate and a swap that waits, the display already sets the pace; without
        // one, its refresh rate becomes the target.
        if (vsync_) {
            lastPresent_ = now;
            return;
        }
        targetFrameRate = refreshRate_;
    }
    // At a target of 60 a frame lasts about 16.7 ms, counted from the previous present.
    auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate));
    auto due = lastPresent_ + frame;
    if (now < due) {
        std::this_thread::sleep_until(due);
        // Stores the due time, not the wake-up time, so a sleep that runs slightly long does not
        // push back every later frame.
        lastPresent_ = due;
    } else {
        lastPresent_ = now; // late: start counting again rather than rushing to catch up
    }
}

} // namespace gh
