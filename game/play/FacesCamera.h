// Keeps a flat marker (a disc, a bar) turned to the main camera, so it reads from wherever it floats.
#pragma once
#include "engine/core/Component.h"

namespace gh::game {

class FacesCamera : public Component {
public:
    void LateUpdate() override;
};

} // namespace gh::game
