/*
 * Registers the light's fields and keeps the world's RenderRegistry in step with it: enabling adds
 * the light, disabling takes it out.
 */
#include "engine/render/Light.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderRegistry.h"

GH_ENUM_NAMES(gh::LightType, {{gh::LightType::Directional, "Directional"}, {gh::LightType::Point, "Point"}});
GH_ENUM_NAMES(gh::LightShadows, {{gh::LightShadows::None, "None"}, {gh::LightShadows::Hard, "Hard"}, {gh::LightShadows::Soft, "Soft"}});

namespace gh {

GH_REFLECT(Light)
{
    t.Field("type", &Light::type);
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("range", &Light::range);
    t.Field("shadows", &Light::shadows);
    t.Field("shadowStrength", &Light::shadowStrength);
    t.Field("shadowBias", &Light::shadowBias);
}

void Light::OnEnable() { world().Sub<RenderRegistry>().Add(this); }
void Light::OnDisable()
{
    // This lookup can return null, and then there is nothing to leave. The registry was handed a
    // bare this pointer.
    if (auto* r = world().GetSubsystem<RenderRegistry>()) r->Remove(this);
}

} // namespace gh
