// A coloured outline around an object's renderers (this object and its children): a highlight that
// marks an object out. Colour components above 1 are shown as a glow around the outline.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace gh {

enum class OutlineMode { OutlineAll, OutlineVisible, OutlineHidden };

class Outline : public Component {
public:
    OutlineMode mode = OutlineMode::OutlineAll;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float width = 2.0f; // screen pixels at 720 pixels wide

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace gh
