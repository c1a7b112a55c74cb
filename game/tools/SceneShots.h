// For screenshots of the base and the basket challenge, read from GRAVHAND_SHOT (the level scene's
// states are pictured by the level capture tool, `--shots-levels` with `--shots-state`); without the
// setting they do nothing.
//   Base:      "Upgrade:House:4"  asks for an upgrade of the building "House" at game time 4 s (after
//              the intro), paid the way a tap would pay it.
//   Challenge: "Basket:3"         starts the run at 3 s, drops the first enemy to come out (2 s on at
//              the earliest) through the hoop from above, and a second one from higher up 1.2 s after
//              that (about half a second later it is above the ring). Logged as "[SHOT] DROP n".
#pragma once
#include "engine/core/Component.h"
#include <string>


namespace gh::game {

class BaseShotDirector : public Component {
public:
    void Start() override;
    void Update() override;
    static bool Parse(const std::string& text, std::string& building, float& seconds);

private:
    bool armed_ = false, done_ = false;
    std::string building_;
    float at_ = 4;
};

class ChallengeShotDirector : public Component {
public:
    void Start() override;
    void Update() override;
    static bool Parse(const std::string& text, float& seconds);

private:
    bool armed_ = false;
    float at_ = 3;
    int dropped_ = 0;
    float firstDropAt_ = 0;
};

} // namespace gh::game
