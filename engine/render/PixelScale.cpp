/*
 * Finds the camera that draws a layer and works out from it how many screen pixels a world unit
 * covers. The other two functions both go through CameraForLayer(), so scale and viewer position
 * come from the same camera. Without one, the scale falls back to a fixed value and
 * ViewerPosition() leaves `out` untouched.
 */
#include "engine/render/PixelScale.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderRegistry.h"
#include <cmath>

namespace gh {

const Camera* CameraForLayer(World& world, int layer)
{
    auto* reg = world.GetSubsystem<RenderRegistry>();
    if (!reg) return nullptr;
    const Camera* best = nullptr;
    // A layer outside 0 to 31 gives no bit, so no camera matches.
    const uint32_t bit = layer >= 0 && layer < 32 ? (1u << uint32_t(layer)) : 0u;
    for (const Camera* c : reg->cameras) {
        if (!c || !c->isActiveAndEnabled() || !(c->cullingMask & bit)) continue;
        // On equal depth the camera enabled later wins.
        if (!best || c->depth >= best->depth) best = c;
    }
    return best;
}

float PixelsPerUnitAt(World& world, const Vector3& worldPos, int layer)
{
    const Camera* cam = CameraForLayer(world, layer);
    if (!cam) return kDefaultPixelsPerUnit;
    const float h = cam->pixelHeight();
    if (h <= 0) return kDefaultPixelsPerUnit;
    if (cam->orthographic) return cam->orthographicSize > 0 ? h / (2.0f * cam->orthographicSize) : kDefaultPixelsPerUnit;
    const Transform& t = cam->transform();
    float z = glm::dot(worldPos - t.position(), t.forward());
    // Points nearer than the near plane, or behind the camera, count as lying on it, which keeps
    // the division below finite.
    z = std::max(z, std::max(cam->nearClipPlane, 1e-3f));
    float tanHalf = std::tan(0.5f * cam->fieldOfView * kDeg2Rad);
    return tanHalf > 0 ? h / (2.0f * z * tanHalf) : kDefaultPixelsPerUnit;
}

bool ViewerPosition(World& world, int layer, Vector3& out)
{
    const Camera* cam = CameraForLayer(world, layer);
    if (!cam) return false;
    out = cam->transform().position();
    return true;
}

} // namespace gh
