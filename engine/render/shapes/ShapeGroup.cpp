/*
 * Exposes the group's colour to the type registry as "color".
 */
#include "engine/render/shapes/ShapeGroup.h"
#include "engine/reflect/TypeRegistry.h"

namespace gh {

GH_REFLECT(ShapeGroup) { t.Field("color", &ShapeGroup::color); }

} // namespace gh
