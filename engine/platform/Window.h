// The game's window: SDL2 with an OpenGL 3.3 core context (through epoxy), portrait 720x1280 by
// default, resizable and high-DPI aware. It hands SDL's events, as PlatformEvents, to the world's Input,
// keeps the Screen size current, presents frames and paces them to the world's target frame rate.
//
// With SDL_VIDEODRIVER=offscreen it draws through EGL with no display at all (tests, CI, captures).
// Create the window before the World it serves, so the world (and its GL backend) goes first.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace gh {

class World;

struct WindowConfig {
    std::string title = "Gravhand";
    int width = 720;   // window points
    int height = 1280;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;
};

class Window {
public:
    // Null with a message when no window or no suitable GL context can be had.
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Gives the world the GL renderer and this window's size. False with a message when the renderer
    // cannot start.
    bool Attach(World& world, std::string& error);
    // Handles pending events; false once the window was asked to close.
    bool Pump(World& world);
    void Swap();
    // Sleeps so frames come no faster than `targetFrameRate` (<= 0: no limit beyond vsync).
    void Pace(int targetFrameRate);
    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }
    bool vsync() const { return vsync_; }
    const std::string& videoDriver() const { return driver_; }
    std::string glRenderer() const;
    // The window library's id of this window (events name their window by it).
    uint32_t nativeId() const;

private:
    Window() = default;
    void RefreshSize(World* world);
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int drawableW_ = 0, drawableH_ = 0;
    bool vsync_ = false;
    std::string driver_;
    std::chrono::steady_clock::time_point lastPresent_{};
    bool inBackground_ = false; // minimised or sent to the background: the world heard OnApplicationPause(true)
    std::chrono::steady_clock::time_point opened_{};
};

} // namespace gh
