// For screenshots of the level scene: when GRAVHAND_SHOT is set ("Playing", "Win" or "Fail", with an
// optional ":SECONDS", default 1), the level is moved to that state the way play would get there at
// that game time: the start tap, every enemy's death reported to the level, or the player's death.
// Without the setting it does nothing.
#pragma once
#include "engine/core/Component.h"
#include "game/core/State.h"
#include <string>

namespace gh::game {

class ShotDirector : public Component {
public:
    void Start() override;
    void Update() override;

    // Reads "Win:2.5"; false for anything else.
    static bool Parse(const std::string& text, State& state, float& seconds);

private:
    bool armed_ = false;
    State target_ = State::Start;
    float at_ = 1;
    bool done_ = false;
};

} // namespace gh::game
