// The start screen's own set-up: the level title, the challenge button once the level order is behind
// the player, the cross-promotion button and the in-world advert unit taking turns level by level, and
// the base button from the base level on.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace gh {
class TextRenderer;
}

namespace gh::game {

class ScreenAnchor;

class StartScreen : public Component {
public:
    Ref<TextRenderer> levelText;
    Ref<GameObject> challengeButton;
    Ref<GameObject> baseButton;
    Ref<ScreenAnchor> leftButtonsAnchor;
    Ref<GameObject> crossPromoButton;
    Ref<GameObject> InWorldAdMenuButton;

    void Start() override;
};

// "LEVEL 5": the text table's "level" upper-cased in the player's language, and the level's number.
std::string LevelTitle(int32_t levelIndex);

} // namespace gh::game
