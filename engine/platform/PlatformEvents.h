// What the window hands to the input layer each frame, free of SDL types so input code and tests can
// build and replay events without a window. Positions are screen pixels of the drawable surface
// (high-DPI aware), origin at the bottom-left corner, y up: the same space as Camera's screen points.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gh {

class World;

enum class PlatformEventType { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Resize, Quit, FocusLost, FocusGained };

struct PlatformEvent {
    PlatformEventType type = PlatformEventType::PointerMove;
    // Pointers: the mouse is id 0 (button 0 only); touches are 1 + the finger's index in arrival order.
    int pointerId = 0;
    bool isTouch = false;
    Vector2 position{0.0f};
    // Keys: lower-case names as SDL gives them ("space", "escape", "o", "t", "left shift", "f1").
    std::string key;
    bool repeat = false;
    // Resize: the new drawable size in pixels.
    int width = 0, height = 0;
    double timeSeconds = 0; // wall clock of the event, seconds since the window opened
};

// The queue between the window (or a test) and the input layer. The window pushes while it pumps,
// before World::Frame; the input layer drains it in its BeginFrame (or listens as events arrive).
class PlatformEvents : public Subsystem {
public:
    explicit PlatformEvents(World&) {}
    void Push(const PlatformEvent& e)
    {
        for (auto& l : listeners_) l(e);
        pending_.push_back(e);
    }
    // Every event since the last call, oldest first.
    std::vector<PlatformEvent> TakeAll()
    {
        std::vector<PlatformEvent> out;
        out.swap(pending_);
        return out;
    }
    const std::vector<PlatformEvent>& pending() const { return pending_; }
    // Called for each event as it is pushed, before it is queued.
    void AddListener(std::function<void(const PlatformEvent&)> fn) { listeners_.push_back(std::move(fn)); }
    // Events nobody took are dropped at the end of the frame so the queue cannot grow without bound.
    void EndFrame(World&) override { pending_.clear(); }
    int order() const override { return 1000; }

private:
    std::vector<PlatformEvent> pending_;
    std::vector<std::function<void(const PlatformEvent&)>> listeners_;
};

} // namespace gh
