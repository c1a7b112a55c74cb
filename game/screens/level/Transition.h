// The leaving transition shown before a scene change; its `duration` is how long the game waits
// before loading the next scene.
#pragma once
#include "engine/core/Component.h"

namespace gh::game {

class Transition : public Component {
public:
    float duration = 1;
};

} // namespace gh::game
