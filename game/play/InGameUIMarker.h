// A marker that floats over its target in the world: shooters flash it just before they fire.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace gh {
class GameObject;
class ShapeGroup;
} // namespace gh

namespace gh::game {

class InGameUIMarker : public Component {
public:
    Vector3 offset{0, 0, 0};
    Ref<GameObject> target;
    Ref<ShapeGroup> shapeGroup;
    Color startColor{1.0f};
    float blinkRate = -1;
    bool isOn = false;

    void Awake() override;
    void Update() override;
    void Warn();
    void resetWarn();
    void toggleBlink();
};

} // namespace gh::game
