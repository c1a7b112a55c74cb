// The base's sky: the gradient the scene's camera clears to, set when the scene starts (the level
// scene sets its own from each level's theme).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace gh::game {

class BaseSky : public Component {
public:
    Color skyTop = Rgb(108, 178, 250);
    Color skyBottom = Rgb(214, 236, 255);
    void Awake() override;
};

} // namespace gh::game
