// Camera helpers for levels: a camera that follows a target with damping, one that glances towards the
// finger near the screen's edges, a shake, and the developer's explosion preview that shakes the camera
// while stepping through its effect children.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace gh::game {

class SimpleCameraFollow : public Component {
public:
    Vector3 startOffset{0.0f};
    Ref<GameObject> target;
    float smooth = 0.3f;
    Vector3 velocity{0.0f};
    bool lockY = false;
    Vector3 startPos{0.0f};

    void Start() override;
    void LateUpdate() override;
};

class SlightlyLookCamera : public Component {
public:
    Ref<GameObject> Target;
    Vector2 LookAroundFactor{0.5f, 0.5f};
    Vector2 ScreenDeadZonePercent{0.5f, 0.5f};
    float SlerpSpeed = 1.2f;
    Vector3 startPosTarget{0.0f};

    void Start() override;
    void Update() override;
    // The look target's shift for a pointer at `pointer` on a screen of `width` × `height` pixels.
    Vector2 Shift(Vector2 pointer, int width, int height) const;
};

class CameraShake : public Component {
public:
    Routine Shake(float duration, float magnitude);
};

class ExplosionSwitch : public Component {
public:
    Ref<CameraShake> cameraShake;
    int32_t selectedExplosion = 0;

    void Start() override;
    void Update() override;
    void SelectExplosion();
    void Next();
    void Previous();

protected:
    void ShakeCamera();
};

// The touch-screen build of the preview: a press steps forward.
class ExplosionSwitchAndroid : public ExplosionSwitch {
public:
    void Update() override;
};

// Critically damped approach of `current` to `target` over about `smoothTime` seconds, carrying `velocity`.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime, float dt);

} // namespace gh::game
