// Dresses an enemy's bones with the art kit's mannequin parts: each bone's "Mesh" child gets the part
// mesh of the same limb, tinted with the body or the accent colour.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace gh::game {

class MannequinLook : public Component {
public:
    Color body{0.925f, 0.925f, 0.94f, 1.0f};
    Color accent{0.925f, 0.33f, 0.33f, 1.0f};
    void Awake() override;
};

} // namespace gh::game
