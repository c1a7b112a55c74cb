/*
 * Passes two theme colours to the shape beside each component. Awake caches that shape, and
 * SetColors looks it up again when the cache is empty and does nothing if there is none.
 */
#include "game/ui/BackgroundGradient.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/shapes/ShapePolygon.h"

namespace gh::game {

GH_REFLECT(BackgroundGradientPoly) {}
GH_REFLECT(BackgroundGradientQuad) {}

void BackgroundGradientPoly::Awake() { quad = gameObject().GetComponent<ShapeRegularPolygon>(); }

void BackgroundGradientPoly::SetColors(Color top, Color bottom)
{
    // Callers may colour the sky before this object has woken (a scene being built).
    if (!quad) quad = gameObject().GetComponent<ShapeRegularPolygon>();
    ShapeRegularPolygon* p = quad.get();
    if (!p) return;
    p->gradient = true;
    // The ends follow the radius at the time of the call: radius 2 gives y = -2 to y = 2. After a
    // resize, SetColors has to run again.
    p->gradientStart = Vector2(0, -p->radius);
    p->gradientEnd = Vector2(0, p->radius);
    p->gradientStartColor = bottom;
    p->gradientEndColor = top;
}

void BackgroundGradientQuad::Awake() { quad = gameObject().GetComponent<ShapeQuad>(); }

void BackgroundGradientQuad::SetColors(Color top, Color bottom)
{
    if (!quad) quad = gameObject().GetComponent<ShapeQuad>();
    ShapeQuad* q = quad.get();
    if (!q) return;
    // Corners B and C share one colour and A and D the other, so the blend runs between the two
    // pairs.
    q->colorB = q->colorC = bottom;
    q->colorA = q->colorD = top;
}

} // namespace gh::game
