/*
 * Turns a shape's fields into a draw item. The tint, the pixel size in local units, the colours
 * and the subclass's own values are packed into a float key; Build runs when that key differs from
 * the last one or nothing is stored yet, otherwise the stored mesh is reused. The model matrix and
 * the draw flags stay out of the key and are read anew for the item, so changing them alone costs
 * no tessellation.
 */
#include "engine/render/shapes/Shape.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/PixelScale.h"
#include "engine/render/shapes/ShapeGroup.h"
#include <cmath>

namespace gh {

GH_REFLECT(Shape)
{
    t.Field("color", &Shape::color);
    t.Field("sortingOrder", &Shape::sortingOrder);
    t.Field("additive", &Shape::additive);
    t.Field("depthTest", &Shape::depthTest);
    t.Field("gradient", &Shape::gradient);
    t.Field("gradientStart", &Shape::gradientStart);
    t.Field("gradientEnd", &Shape::gradientEnd);
    t.Field("gradientStartColor", &Shape::gradientStartColor);
    t.Field("gradientEndColor", &Shape::gradientEndColor);
}

Color Shape::groupTint() const
{
    Color tint(1, 1, 1, 1);
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const ShapeGroup* g : t->gameObject().GetComponents<ShapeGroup>())
            if (g->isActiveAndEnabled()) tint *= g->color;
    return tint;
}

// Projects the point onto the gradient axis and clamps: with the default ends (0, -0.5) and (0,
// 0.5), the point (0.3, 0.25) gives 0.75. An axis of no length gives the start colour.
Color Shape::FillColor(Vector2 p, const Color& tint) const
{
    if (!gradient) return color * tint;
    Vector2 axis = gradientEnd - gradientStart;
    float len2 = glm::dot(axis, axis);
    float t = len2 > 0 ? Clamp01(glm::dot(p - gradientStart, axis) / len2) : 0.0f;
    return glm::mix(gradientStartColor, gradientEndColor, t) * tint;
}

Matrix4 Shape::Model() const { return transform().localToWorldMatrix(); }

ShapeContext Shape::Context()
{
    ShapeContext ctx;
    ctx.tint = groupTint();
    Vector3 s = transform().lossyScale();
    float scale = std::max(std::fabs(s.x), std::fabs(s.y));
    float ppu = PixelsPerUnitAt(world(), transform().position(), gameObject().layer);
    // The floors keep a shape scaled to zero from dividing by zero below. At 100 pixels per unit
    // and scale 2, a local unit covers 200 pixels and the fringe is 0.005.
    ctx.pixelsPerUnit = std::max(ppu * std::max(scale, 1e-6f), 1e-3f);
    ctx.fringe = 1.0f / ctx.pixelsPerUnit;
    return ctx;
}

ShapeMesh Shape::Tessellate()
{
    ShapeMesh mesh;
    Build(mesh, Context());
    return mesh;
}

void Shape::CollectDraws(DrawList& out)
{
    // Context runs before AppendKey because an override may store values that the key and Build
    // read, as ShapeLine does with its end fringes.
    const ShapeContext ctx = Context();
    std::vector<float>& key = scratchKey_;
    key.clear();
    auto push = [&key](const auto& v) {
        for (int i = 0; i < v.length(); ++i) key.push_back(v[i]);
    };
    push(color);
    push(ctx.tint);
    key.push_back(ctx.fringe);
    key.push_back(ctx.pixelsPerUnit);
    key.push_back(gradient ? 1.0f : 0.0f);
    if (gradient) {
        push(gradientStart);
        push(gradientEnd);
        push(gradientStartColor);
        push(gradientEndColor);
    }
    AppendKey(key);
    if (!hasCache_ || key != key_) {
        ShapeMesh mesh;
        Build(mesh, ctx);
        cached_.vertices = std::move(mesh.vertices);
        cached_.indices = std::move(mesh.indices);
        // Swapping hands the old key's buffer to the scratch vector, so the next call can refill
        // it.
        key_.swap(key);
        hasCache_ = true;
    }
    if (cached_.indices.empty()) return;
    DrawItem item;
    item.vertices = cached_.vertices;
    item.indices = cached_.indices;
    item.model = Model();
    item.blend = additive ? BlendMode::Additive : BlendMode::Alpha;
    item.depthTest = depthTest;
    item.depthWrite = false;
    item.sortingOrder = sortingOrder;
    item.layer = gameObject().layer;
    out.Add(std::move(item));
}

} // namespace gh
