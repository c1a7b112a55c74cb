/*
 * Copies the two gradient colours into the world's shared RenderSettings once, in Awake; changing
 * the fields afterwards does not reach the sky.
 */
#include "game/base/BaseSky.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderSettings.h"

namespace gh::game {

GH_REFLECT(BaseSky)
{
    t.Field("skyTop", &BaseSky::skyTop);
    t.Field("skyBottom", &BaseSky::skyBottom);
}

void BaseSky::Awake()
{
    RenderSettings& sky = world().Sub<RenderSettings>();
    sky.skyTop = skyTop;
    sky.skyBottom = skyBottom;
}

} // namespace gh::game
