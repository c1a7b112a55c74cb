// The game's window: SDL2 with an OpenGL 3.3 core context (through epoxy), portrait 720x1280 by
// default, resizable and high-DPI aware. It hands SDL's events, as PlatformEvents, to whoever pumps it
// (the program passes them on to Input), keeps the Screen size current, presents frames and paces them
// to the world's target frame rate. The renderer takes its context through AttachRenderer
// (engine/render/WindowRenderer.h).
//
// With SDL_VIDEODRIVER=offscreen it draws through EGL with no display at all (tests, CI, captures).
// Create the window before the World it serves, so the world (and its GL backend) goes first.
#pragma once
#include "engine/platform/BackgroundWatch.h"
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

struct SDL_Window;

namespace gh {

class World;
struct PlatformEvent;

struct WindowConfig {
    std::string title;  // the program names its window
    int width = 720;   // window points
    int height = 1280;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;
    // Shrink the window, keeping its shape, until it fits the display's usable area (the game's default
    // size is taller than many desktop screens). Displayless drivers have nothing to fit.
    bool fitDisplay = false;
};

// The largest size of the shape of `width` x `height` that fits in `areaWidth` x `areaHeight`; never
// larger than asked for.
std::pair<int, int> FitWindowSize(int width, int height, int areaWidth, int areaHeight);

class Window {
public:
    // Null with a message when no window or no suitable GL context can be had.
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Makes this window's GL context the current one (before the renderer starts on it).
    void MakeCurrent();
    // Reads the drawable size again and, given a world, puts it in the world's Screen.
    void RefreshSize(World* world);
    // Handles pending events, handing each to `deliver`; false once the window was asked to close.
    bool Pump(World& world, const std::function<void(const PlatformEvent&)>& deliver);
    // F11, or Enter with Alt held, toggles fullscreen: true when `e` was such a key (the game never sees it).
    bool TakeShortcut(const PlatformEvent& e);
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    // The window's size in points (what the window manager sees).
    std::pair<int, int> size() const;
    void Swap();
    // Sleeps so frames come no faster than `targetFrameRate`. With <= 0 ("as fast as the display
    // allows") a window without a working vsync is held to the display's refresh rate (60 when the
    // display does not say), so no scene ever spins unbounded.
    void Pace(int targetFrameRate);
    // The rate Pace(<= 0) holds frames to when there is no vsync.
    int displayRefreshRate() const { return refreshRate_; }
    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }
    bool vsync() const { return vsync_; }
    // Minimised, hidden or without focus: the world is paused and nothing needs drawing.
    bool away() const { return background_.away(); }
    const std::string& videoDriver() const { return driver_; }
    std::string glRenderer() const;
    // The window library's id of this window (events name their window by it).
    uint32_t nativeId() const;

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int drawableW_ = 0, drawableH_ = 0;
    bool vsync_ = false;
    int refreshRate_ = 60;
    std::string driver_;
    std::chrono::steady_clock::time_point lastPresent_{};
    BackgroundWatch background_; // minimised, hidden or unfocused: the world is paused
    bool fullscreen_ = false;
    bool altLeft_ = false, altRight_ = false;
    std::chrono::steady_clock::time_point opened_{};
};

} // namespace gh
