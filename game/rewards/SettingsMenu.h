// The start screen's settings panel: a gear button slides it out from the screen edge, and its two
// switches turn haptics, sound and music on and off (the game core applies and stores them).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace gh {
class ShapeGroup;
}

namespace gh::game {

class SimpleButton;

class SettingsMenu : public Component {
public:
    bool expanded = false;
    Ref<SimpleButton> settingsButton;
    float startX = 0;
    bool first = true;
    Ref<ShapeGroup> hapticsOffTint;
    Ref<ShapeGroup> soundOffTint;
    Ref<ShapeGroup> musicOffTint;
    float lastToggle = -1;

    static constexpr float kSlide = 3.75f;

    void Start() override;
    void Update() override;
    void Toggle();
    void toggleHaptics();
    void toggleSound();
    void toggleMusic();
};

} // namespace gh::game
