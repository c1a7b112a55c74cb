/*
 * Registers the material's plain values and provides two ways to make one in code, which differ in
 * who owns the result.
 */
#include "engine/render/Material.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"

GH_ENUM_NAMES(gh::RenderMode, {{gh::RenderMode::Opaque, "Opaque"}, {gh::RenderMode::Transparent, "Transparent"}, {gh::RenderMode::Additive, "Additive"}});

namespace gh {

GH_REFLECT(Material)
{
    t.Field("color", &Material::color);
    t.Field("emission", &Material::emission);
    t.Field("renderMode", &Material::renderMode);
    t.Field("unlit", &Material::unlit);
    t.Field("doubleSided", &Material::doubleSided);
    t.Field("smoothness", &Material::smoothness);
}

Material* Material::Create(World& world, const std::string& name, const Color& color)
{
    auto m = std::make_unique<Material>();
    m->color = color;
    // The library takes ownership, so the caller gets a plain pointer it must not delete.
    return static_cast<Material*>(world.Sub<AssetLibrary>().Add(name, std::move(m)));
}

std::unique_ptr<Material> Material::Clone() const
{
    // Fields are copied one by one, so a new Material field must be added here or clones fall back
    // to its default. The texture pointer is shared, not duplicated.
    auto m = std::make_unique<Material>();
    m->assetName = assetName + " (instance)";
    m->color = color;
    m->emission = emission;
    m->renderMode = renderMode;
    m->unlit = unlit;
    m->doubleSided = doubleSided;
    m->smoothness = smoothness;
    m->texture = texture;
    return m;
}

} // namespace gh
