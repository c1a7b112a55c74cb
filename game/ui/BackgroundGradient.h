// Background gradients behind a scene's view: a regular polygon or a quad of the vector shapes on the
// same object, coloured from the level theme's two background colours.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace gh {
class ShapeRegularPolygon;
class ShapeQuad;
}

namespace gh::game {

class BackgroundGradientPoly : public Component {
public:
    Ref<ShapeRegularPolygon> quad;
    void Awake() override;
    // The fill runs from `bottom` at the polygon's foot to `top` at its head.
    void SetColors(Color top, Color bottom);
};

class BackgroundGradientQuad : public Component {
public:
    Ref<ShapeQuad> quad;
    void Awake() override;
    // The top edge takes `bottom` and the bottom edge `top`: the two are crossed on the quad.
    void SetColors(Color top, Color bottom);
};

} // namespace gh::game
