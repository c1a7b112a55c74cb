// A menu scene's sky: the gradient its camera clears to, set when the scene starts (the level scene
// takes its own from each level's theme).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace gh::game {

class SceneSky : public Component {
public:
    Color skyTop = Rgb(108, 178, 250);
    Color skyBottom = Rgb(214, 236, 255);
    void Awake() override;
};

} // namespace gh::game
