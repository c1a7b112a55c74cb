/*
 * Lists the outline settings for content and enters each enabled outline in the world's
 * RenderRegistry, taking it out again when disabled.
 */
#include "engine/render/Outline.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderRegistry.h"

GH_ENUM_NAMES(gh::OutlineMode, {{gh::OutlineMode::OutlineAll, "OutlineAll"}, {gh::OutlineMode::OutlineVisible, "OutlineVisible"},
                            {gh::OutlineMode::OutlineHidden, "OutlineHidden"}});

namespace gh {

GH_REFLECT(Outline)
{
    t.Field("mode", &Outline::mode);
    t.Field("color", &Outline::color);
    t.Field("width", &Outline::width);
}

void Outline::OnEnable() { world().Sub<RenderRegistry>().Add(this); }
void Outline::OnDisable()
{
    // Unlike OnEnable, this accepts a world without a registry and then does nothing.
    if (auto* r = world().GetSubsystem<RenderRegistry>()) r->Remove(this);
}

} // namespace gh
