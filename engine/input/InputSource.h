// Where the input subsystem gets each frame's events from: the live window queue, or a script (tests,
// demos, replays). Swapping the source is how recorded input is played back.
#pragma once
#include "engine/platform/PlatformEvents.h"
#include <cstdint>
#include <vector>

namespace gh {

class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends the events that belong to frame `frame` (the world's `time.frameCount` of that frame, the
    // first frame being 1), in the order they happened.
    virtual void Poll(int64_t frame, std::vector<PlatformEvent>& out) = 0;
};

// Events pushed by the window layer as they arrive; each poll drains them.
class LiveInputSource : public InputSource {
public:
    void Push(const PlatformEvent& e) { queue_.push_back(e); }
    void Poll(int64_t, std::vector<PlatformEvent>& out) override
    {
        out.insert(out.end(), queue_.begin(), queue_.end());
        queue_.clear();
    }
    size_t pending() const { return queue_.size(); }

private:
    std::vector<PlatformEvent> queue_;
};

// Input written as a script: "press at (x, y) on frame N, move, release on frame M". Events are handed
// out in frame order, and in the order they were added within a frame; an event scheduled for a frame
// that has already passed is delivered at the next poll rather than lost. Replaying the same script in
// a fresh world gives the same frames.
class ScriptedInput : public InputSource {
public:
    ScriptedInput& At(int64_t frame, PlatformEvent e);
    ScriptedInput& Press(int64_t frame, Vector2 pos, int button = 0);
    ScriptedInput& Move(int64_t frame, Vector2 pos);
    ScriptedInput& Release(int64_t frame, Vector2 pos, int button = 0);
    // Press on `fromFrame`, a move on every frame in between, release on `toFrame`.
    ScriptedInput& Drag(int64_t fromFrame, int64_t toFrame, Vector2 from, Vector2 to, int button = 0);
    // Press and release both inside frame `frame`.
    ScriptedInput& Tap(int64_t frame, Vector2 pos, int button = 0);
    ScriptedInput& TouchDown(int64_t frame, int64_t fingerId, Vector2 pos);
    ScriptedInput& TouchMove(int64_t frame, int64_t fingerId, Vector2 pos);
    ScriptedInput& TouchUp(int64_t frame, int64_t fingerId, Vector2 pos);
    ScriptedInput& KeyDown(int64_t frame, std::string name);
    ScriptedInput& KeyUp(int64_t frame, std::string name);

    void Poll(int64_t frame, std::vector<PlatformEvent>& out) override;
    // True once every scripted event has been handed out.
    bool finished() const { return next_ >= entries_.size(); }
    // Starts handing the script out again from its first event.
    void Rewind() { next_ = 0; }

private:
    struct Entry {
        int64_t frame;
        uint64_t serial;
        PlatformEvent event;
    };
    std::vector<Entry> entries_; // sorted by (frame, serial)
    size_t next_ = 0;
    uint64_t serial_ = 0;
};

} // namespace gh
