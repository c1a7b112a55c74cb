// An arrow over the first grabbable of the early levels, showing the new player what to pull; it goes
// once the thing is grabbed or its enemy dies.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace gh {
class Collider;
}

namespace gh::game {

class Enemy;
class Grabbable;

class TutorialArrow : public Component {
public:
    Ref<Grabbable> target;
    Ref<Collider> targetCollider;
    Vector3 offset{0.0f};
    Ref<Enemy> enemy;

    static constexpr int kLastLevelIndex = 5;

    void Start() override;
    void Update() override;
};

} // namespace gh::game
