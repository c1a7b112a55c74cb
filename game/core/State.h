// The game state machine's values. Changed only through GameManager::SetState.
#pragma once
#include "engine/reflect/Codecs.h"
#include <cstdint>

namespace gh::game {

enum class State : int32_t {
    Start = 0,    // the level is shown and waits for the first tap
    Playing = 1,
    Continue = 2, // declared, never entered
    Fail = 3,
    Win = 4,
    Menu = 5,     // a menu or meta scene is shown
};

} // namespace gh::game

GH_ENUM_NAMES(gh::game::State, {{gh::game::State::Start, "Start"},
                                {gh::game::State::Playing, "Playing"},
                                {gh::game::State::Continue, "Continue"},
                                {gh::game::State::Fail, "Fail"},
                                {gh::game::State::Win, "Win"},
                                {gh::game::State::Menu, "Menu"}});
