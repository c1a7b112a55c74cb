// Keeps the whole town in view on phones taller than 9:16: the camera's rig steps back along the view
// until the town is as wide on screen as on the reference shape. Screens wider than the reference show
// more round the town and need nothing.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace gh {
class Camera;
}

namespace gh::game {

class BaseCameraFit : public Component {
public:
    Ref<Camera> camera;
    float referenceAspect = 9.0f / 16.0f;
    float focusDistance = 30;          // from the camera's rest place to the middle of the town
    Vector3 backward{0, 0.64f, -0.77f}; // opposite the camera's view at rest

    void Start() override { Apply(); }
    void Update() override { Apply(); }
    void Apply();
    // How far the rig steps back for a screen of this shape.
    static float StepBack(float aspect, float referenceAspect, float focusDistance);
};

} // namespace gh::game
