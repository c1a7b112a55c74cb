// Scene lights: the directional main light (the only one with a shadow map), directional fill/bounce
// lights, and point lights for effects (explosions, muzzle flashes).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace gh {

enum class LightType { Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;          // point lights reach this far, fading to nothing
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;  // 0: shadows invisible, 1: only ambient and fill light in shadow
    float shadowBias = 0.05f;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace gh
