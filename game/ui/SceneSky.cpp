/*
 * Copies its two gradient colours into the world's shared RenderSettings on waking; changing the
 * fields afterwards does not alter the sky.
 */
#include "game/ui/SceneSky.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderSettings.h"

namespace gh::game {

GH_REFLECT(SceneSky)
{
    t.Field("skyTop", &SceneSky::skyTop);
    t.Field("skyBottom", &SceneSky::skyBottom);
}

void SceneSky::Awake()
{
    RenderSettings& sky = world().Sub<RenderSettings>();
    sky.skyTop = skyTop;
    sky.skyBottom = skyBottom;
}

} // namespace gh::game
