/*
 * Builds a timed input script and plays it back. The chainable helpers turn presses, drags,
 * touches and keys into platform events and hand them to At, which files each by frame. Poll walks
 * that list with a cursor, so a new event must land at or after the cursor to be delivered.
 */
#include "engine/input/InputSource.h"
#include <algorithm>

namespace gh {

ScriptedInput& ScriptedInput::At(int64_t frame, PlatformEvent e)
{
    // The serial breaks ties: events added for the same upcoming frame keep their call order, so a
    // Tap's press comes before its release.
    Entry entry{frame, serial_++, std::move(e)};
    auto pos = std::upper_bound(entries_.begin(), entries_.end(), entry, [](const Entry& a, const Entry& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.serial < b.serial;
    });
    // Adding behind the cursor would be skipped silently; keep it deliverable at the next poll instead.
    size_t index = size_t(pos - entries_.begin());
    if (index < next_) {
        entries_.insert(entries_.begin() + long(next_), std::move(entry));
    } else {
        entries_.insert(pos, std::move(entry));
    }
    return *this;
}

ScriptedInput& ScriptedInput::Press(int64_t frame, Vector2 pos, int button)
{
    return At(frame, PlatformEvent::MouseDown(button, pos));
}

ScriptedInput& ScriptedInput::Move(int64_t frame, Vector2 pos) { return At(frame, PlatformEvent::MouseMove(pos)); }

ScriptedInput& ScriptedInput::Release(int64_t frame, Vector2 pos, int button)
{
    return At(frame, PlatformEvent::MouseUp(button, pos));
}

ScriptedInput& ScriptedInput::Drag(int64_t fromFrame, int64_t toFrame, Vector2 from, Vector2 to, int button)
{
    Press(fromFrame, from, button);
    for (int64_t f = fromFrame + 1; f < toFrame; ++f) {
        // From frame 10 to 14 with x going from 0 to 100, frames 11 to 13 get 25, 50 and 75.
        float t = float(f - fromFrame) / float(toFrame - fromFrame);
        Move(f, from + (to - from) * t);
    }
    // When both frames are equal the loop is skipped, and the press, this move and the release
    // share one frame.
    Move(toFrame, to);
    return Release(toFrame, to, button);
}

ScriptedInput& ScriptedInput::Tap(int64_t frame, Vector2 pos, int button)
{
    Press(frame, pos, button);
    return Release(frame, pos, button);
}

ScriptedInput& ScriptedInput::TouchDown(int64_t frame, int64_t fingerId, Vector2 pos)
{
    return At(frame, PlatformEvent::Touch(PlatformEventType::PointerDown, fingerId, pos));
}

ScriptedInput& ScriptedInput::TouchMove(int64_t frame, int64_t fingerId, Vector2 pos)
{
    return At(frame, PlatformEvent::Touch(PlatformEventType::PointerMove, fingerId, pos));
}

ScriptedInput& ScriptedInput::TouchUp(int64_t frame, int64_t fingerId, Vector2 pos)
{
    return At(frame, PlatformEvent::Touch(PlatformEventType::PointerUp, fingerId, pos));
}

ScriptedInput& ScriptedInput::KeyDown(int64_t frame, std::string name)
{
    return At(frame, PlatformEvent::Key(PlatformEventType::KeyDown, std::move(name)));
}

ScriptedInput& ScriptedInput::KeyUp(int64_t frame, std::string name)
{
    return At(frame, PlatformEvent::Key(PlatformEventType::KeyUp, std::move(name)));
}

// Takes everything due up to and including `frame`, so a poll that jumps from 4 to 7 still
// delivers 5 and 6.
void ScriptedInput::Poll(int64_t frame, std::vector<PlatformEvent>& out)
{
    while (next_ < entries_.size() && entries_[next_].frame <= frame) out.push_back(entries_[next_++].event);
}

} // namespace gh
