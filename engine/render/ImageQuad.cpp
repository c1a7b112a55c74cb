/*
 * Turns the component's picture into one textured rectangle for a DrawList. The reflected fields
 * set its look, while the image pointer is left out of the registration.
 */
#include "engine/render/ImageQuad.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"

namespace gh {

GH_REFLECT(ImageQuad)
{
    t.Field("size", &ImageQuad::size);
    t.Field("color", &ImageQuad::color);
    t.Field("sortingOrder", &ImageQuad::sortingOrder);
    t.Field("depthTest", &ImageQuad::depthTest);
}

void ImageQuad::CollectDraws(DrawList& out)
{
    if (!image || image->width <= 0 || image->height <= 0) return;
    DrawItem item;
    // Corners lie half a size either side of the local origin, so a 4 by 2 quad spans -2..2 and
    // -1..1; position, rotation and scale come in only through the model matrix.
    Vector2 h = size * 0.5f;
    // Row 0 of the image is its top.
    item.vertices = {{Vector3(-h.x, -h.y, 0), Vector2(0, 1), color},
                     {Vector3(h.x, -h.y, 0), Vector2(1, 1), color},
                     {Vector3(h.x, h.y, 0), Vector2(1, 0), color},
                     {Vector3(-h.x, h.y, 0), Vector2(0, 0), color}};
    item.indices = {0, 1, 2, 0, 2, 3};
    item.texture = image;
    item.model = transform().localToWorldMatrix();
    item.sortingOrder = sortingOrder;
    item.layer = gameObject().layer;
    item.blend = BlendMode::Alpha;
    item.depthTest = depthTest;
    out.Add(std::move(item));
}

} // namespace gh
