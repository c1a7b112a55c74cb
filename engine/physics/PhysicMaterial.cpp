/*
 * Registers the surface material for reflection and works out the friction and bounciness of two
 * touching surfaces. Both calculations replace a null material with the default one, choose one
 * combine mode for the pair and pass the two values to Combine.
 */
#include "engine/physics/PhysicMaterial.h"
#include "engine/reflect/TypeRegistry.h"
#include <algorithm>

// A new combine mode needs a row here as well as a case in Combine.
GH_ENUM_NAMES(gh::PhysicMaterialCombine, {{gh::PhysicMaterialCombine::Average, "Average"},
                                          {gh::PhysicMaterialCombine::Minimum, "Minimum"},
                                          {gh::PhysicMaterialCombine::Multiply, "Multiply"},
                                          {gh::PhysicMaterialCombine::Maximum, "Maximum"}});

namespace gh {

GH_REFLECT(PhysicMaterial)
{
    t.Field("dynamicFriction", &PhysicMaterial::dynamicFriction);
    t.Field("staticFriction", &PhysicMaterial::staticFriction);
    t.Field("bounciness", &PhysicMaterial::bounciness);
    t.Field("frictionCombine", &PhysicMaterial::frictionCombine);
    t.Field("bounceCombine", &PhysicMaterial::bounceCombine);
}

namespace {
// Each mode is symmetric, so swapping the two sides changes nothing. With 0.6 and 0.2, Average
// gives 0.4 and Multiply 0.12.
float Combine(float a, float b, PhysicMaterialCombine mode)
{
    switch (mode) {
    case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    // Reached only by a value outside the four enumerators.
    return a;
}
// Built on first use and then shared, so references to it stay valid between calls.
const PhysicMaterial& DefaultMaterial()
{
    static const PhysicMaterial m;
    return m;
}
} // namespace

float PhysicMaterial::CombinedFriction(const PhysicMaterial* a, const PhysicMaterial* b)
{
    const PhysicMaterial& x = a ? *a : DefaultMaterial();
    const PhysicMaterial& y = b ? *b : DefaultMaterial();
    // When the sides disagree, the mode with the larger enum value wins, so the declaration order
    // of PhysicMaterialCombine is a priority order.
    return Combine(x.dynamicFriction, y.dynamicFriction, std::max(x.frictionCombine, y.frictionCombine));
}

float PhysicMaterial::CombinedBounciness(const PhysicMaterial* a, const PhysicMaterial* b)
{
    const PhysicMaterial& x = a ? *a : DefaultMaterial();
    const PhysicMaterial& y = b ? *b : DefaultMaterial();
    // The bounce mode is chosen apart from the friction mode. A bounciness of 0.5 against a null
    // material, both on Average, gives 0.25.
    return Combine(x.bounciness, y.bounciness, std::max(x.bounceCombine, y.bounceCombine));
}

} // namespace gh
