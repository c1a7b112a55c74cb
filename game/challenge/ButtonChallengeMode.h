// The level scene's way into the basket challenge: shown (with a hint arrow until the challenge has
// been played once) only once the start screen shows it (GameManager::ChallengeOpen).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace gh {
class GameObject;
}

namespace gh::game {

class ButtonChallengeMode : public Component {
public:
    Ref<GameObject> tutorialArrow;
    void Start() override;
};

} // namespace gh::game
