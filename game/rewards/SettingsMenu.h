// The start screen's settings panel: a gear button slides it out from the screen edge, and its two
// switches turn haptics, sound and music on and off (the game core applies and stores them).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/BackKey.h"

namespace gh {
class ShapeGroup;
}

namespace gh::game {

class SimpleButton;

class SettingsMenu : public Component, public BackHandler {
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
    void OnEnable() override;
    void OnDisable() override;
    // The back key slides an open panel back in.
    bool OnBack() override;
    void Toggle();
    void toggleHaptics();
    void toggleSound();
    void toggleMusic();
};

} // namespace gh::game
