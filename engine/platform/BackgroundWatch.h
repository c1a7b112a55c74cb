// Works out from the window's events when the program is away: minimised, hidden (a page in a
// background tab) or without input focus. Going away and coming back are the world's application pause.
#pragma once

namespace gh {

class World;
struct PlatformEvent;

class BackgroundWatch {
public:
    // Tells the world when this event sends the program away or brings it back.
    void Observe(const PlatformEvent& e, World& world);
    bool away() const { return hidden_ || unfocused_; }

private:
    bool hidden_ = false;
    bool unfocused_ = false;
};

} // namespace gh
