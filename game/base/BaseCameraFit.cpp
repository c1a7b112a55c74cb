/*
 * Places this object each frame at an offset along `backward` whose length depends on the screen's
 * aspect; the position is set afresh, so offsets never add up.
 */
#include "game/base/BaseCameraFit.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace gh::game {

GH_REFLECT(BaseCameraFit)
{
    t.Field("camera", &BaseCameraFit::camera);
    t.Field("referenceAspect", &BaseCameraFit::referenceAspect);
    t.Field("focusDistance", &BaseCameraFit::focusDistance);
    t.Field("backward", &BaseCameraFit::backward);
}

float BaseCameraFit::StepBack(float aspect, float referenceAspect, float focusDistance)
{
    // The horizontal half-angle's tangent grows with the aspect at a fixed vertical field of view.
    if (aspect <= 0 || aspect >= referenceAspect) return 0;
    // Reference 0.5625, aspect 0.45, distance 30: 30 * (1.25 - 1) = 7.5 units back.
    return focusDistance * (referenceAspect / aspect - 1.0f);
}

void BaseCameraFit::Apply()
{
    if (!camera) return;
    float len = glm::length(backward);
    // A near-zero vector can't be normalised without blowing up, so straight back along -Z stands
    // in.
    Vector3 dir = len > 1e-6f ? backward / len : Vector3(0, 0, -1);
    transform().SetLocalPosition(dir * StepBack(camera->aspect(), referenceAspect, focusDistance));
}

} // namespace gh::game
