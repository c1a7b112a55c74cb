// The base scene's camera: its animator flies the intro over the town and, at the clip's end, hands the
// scene to the base's controller; its focal length follows the screen's shape; and during an upgrade it
// swoops onto the building, holds, and flies back.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include <vector>

namespace gh {
class Animator;
class Camera;
} // namespace gh

namespace gh::game {

class UpgradableBuilding;

// An easing curve through keys (time, value), with smooth steps between them.
struct CurveKey {
    static constexpr bool kIsRecord = true;
    float time = 0;
    float value = 0;
};
struct EaseCurve {
    static constexpr bool kIsRecord = true;
    std::vector<CurveKey> keys;
    // No keys: the identity; before the first and after the last key the end values hold.
    float Evaluate(float t) const;
};

class BaseUpgradeCameraBehavior : public Component {
public:
    Vector3 distanceFromAnchor{0, 3.5f, -7.0f};
    EaseCurve zoomAnimationCurve;
    Ref<Camera> camera;
    Ref<Animator> animator;
    bool playedEndFade = false;

    // Focal lengths in millimetres of our physical-camera model, whose film gate is
    // `kSensorHeightMm` tall: the vertical field of view follows from them.
    static constexpr float kSensorHeightMm = 7.53f;
    static constexpr float kWideFocalLength = 7.5f;  // screens wider than 0.7 (tablets)
    static constexpr float kTallFocalLength = 8.07f; // phones
    static float FocalLengthFor(float aspect) { return aspect > 0.7f ? kWideFocalLength : kTallFocalLength; }
    static float FieldOfViewFor(float focalLengthMm);

    void Start() override;
    // The intro clip's end event.
    void OnIntroDone();
    void PlayZoomSequence(UpgradableBuilding& building, float sequenceDuration);
    bool zooming() const { return zooming_; }

private:
    Routine ZoomSequence(Vector3 start, Vector3 target, float sequenceDuration);
    bool zooming_ = false;
};

} // namespace gh::game
