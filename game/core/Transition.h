// The leaving transition shown before a scene change; its `duration` is how long the game waits
// before loading the next scene. FadeTransition plays the fade itself, drawn over everything by the
// UI camera: a full-screen panel that fades in over `duration` (leaving) or out (arriving).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace gh {
class Animator;
class Camera;
class ShapeRectangle;
}

namespace gh::game {

class Transition : public Component {
public:
    float duration = 1;
};

class FadeTransition : public Component {
public:
    Ref<Animator> animator;
    // The panel that covers the screen, its colour at full cover, and which way this copy fades.
    Ref<ShapeRectangle> panel;
    Color color{0.07f, 0.08f, 0.12f, 1};
    bool fadeIn = true;
    // The fade's length when no Transition sits beside it.
    float fadeSeconds = 0.4f;

    void Start() override;
    void Update() override;
    // Sets the animator trigger "PlayFade"; for event lists and authored animations.
    void PlayFade();
    // Cover from 0 (clear) to 1 (opaque) at this moment.
    float cover() const { return cover_; }

private:
    float Length() const;
    void Apply();
    // The UI camera, found once rather than every frame (while it lives).
    Camera* UiCamera();
    float startTime_ = 0;
    float cover_ = 0;
    Ref<Camera> uiCamera_;
};

} // namespace gh::game
