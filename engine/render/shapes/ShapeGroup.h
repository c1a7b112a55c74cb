// A colour shared by every shape on its object and below it: their colours are multiplied by it, so a
// whole icon fades or blinks by changing one value. Disabling the group switches its tint off.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace gh {

class ShapeGroup : public Component {
public:
    Color color{1, 1, 1, 1};
};

} // namespace gh
