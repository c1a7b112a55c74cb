// Surface properties of a collider: friction and bounciness, and how they combine with the other side.
// A data asset (content/physics/<name>.json, {"type": "PhysicMaterial", ...}) or made in code.
#pragma once
#include "engine/physics/PhysicsTypes.h"
#include "engine/reflect/Asset.h"

namespace gh {

class PhysicMaterial : public Asset {
public:
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // Combined values as the physics step uses them; `a` or `b` may be null (the default material).
    static float CombinedFriction(const PhysicMaterial* a, const PhysicMaterial* b);
    static float CombinedBounciness(const PhysicMaterial* a, const PhysicMaterial* b);
};

} // namespace gh
