// Draws a cloth as a net: thin cords along its grid, rebuilt each frame from the cloth's points, seen
// from either side.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace gh::game {

class NetRenderer : public Component {
public:
    float cordWidth = 0.035f;
    Color color = Rgb(250, 250, 250);
    void Awake() override;
    void LateUpdate() override;

private:
    MeshPtr mesh_;
};

} // namespace gh::game
