#include "game/play/FacesCamera.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace gh::game {

void FacesCamera::LateUpdate()
{
    Camera* cam = Camera::main(world());
    if (!cam) return;
    // Shapes face -Z: look along the camera's own forward so the face points back at it.
    transform().SetRotation(cam->transform().rotation());
}

GH_REFLECT(FacesCamera) {}

} // namespace gh::game
