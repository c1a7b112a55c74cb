// Builds one of the game art kit's rigged models under its object when it awakes, for level files:
//   {"type": "ProceduralModel", "model": "mannequin", "color": "#ECECF0", "accent": "#EC5454"}
//   {"type": "ProceduralModel", "model": "hand", "pose": "Point"}
// The parts become children (named as ArtKit describes). A copy of an object that already has them
// (a copied live object) keeps its copied parts instead of building a second set.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include <string>

namespace gh {

class ProceduralModel : public Component {
public:
    std::string model = "mannequin"; // "mannequin" or "hand"
    Color color{0.0f};                 // body or skin colour; all zero: the art kit's default
    Color accent{0.0f};                // mannequin: torso and pelvis; hand: the sleeve
    std::string pose = "Idle";         // hand only
    void Awake() override;
    // The root of the built parts, or null before Awake or for an unknown model.
    GameObject* modelRoot() const;
};

} // namespace gh
