/*
 * Registers each LevelTheme field with reflection under its exact C++ name, capitals included, so
 * a lookup by name must use the same spelling; nothing here acts on the values, and a field nobody
 * sets keeps its default from the class.
 */
#include "game/core/LevelTheme.h"
#include "engine/reflect/TypeRegistry.h"

namespace gh::game {

GH_REFLECT(LevelTheme)
{
    t.Field("backColorTop", &LevelTheme::backColorTop);
    t.Field("backColorBottom", &LevelTheme::backColorBottom);
    t.Field("AlternativebackColorTop", &LevelTheme::AlternativebackColorTop);
    t.Field("AlternativebackColorBottom", &LevelTheme::AlternativebackColorBottom);
    t.Field("MainLightColor", &LevelTheme::MainLightColor);
    t.Field("MainLightIntensity", &LevelTheme::MainLightIntensity);
    t.Field("BounceLightColor", &LevelTheme::BounceLightColor);
    t.Field("BounceLightIntensity", &LevelTheme::BounceLightIntensity);
    t.Field("EnvironmentPrefab", &LevelTheme::EnvironmentPrefab);
    t.Field("water", &LevelTheme::water);
    t.Field("AmbientSound", &LevelTheme::AmbientSound);
}

} // namespace gh::game
