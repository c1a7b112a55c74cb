// The grabbable player items: a bomb whose size and blast grow with its level, a buzz saw that flies on
// by itself once thrown, and the small bomb bought in the level scene.
#pragma once
#include "game/core/PlayerItem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace gh {
class Rigidbody;
}

namespace gh::game {

class Explosive;
class Grabbable;

class PlayerItemBomb : public PlayerItem {
public:
    Ref<GameObject> FuseParticles;
    Ref<Grabbable> grabbable;
    Ref<Explosive> explosive;

    void Start() override;
    void Update() override;
    static float ScaleFor(int32_t level) { return float(level) * 0.075f + 0.42f; }
    static float ForceFor(int32_t level) { return (float(level) * 0.17f + 1) * 100; }
    static float RadiusFor(int32_t level) { return float(level) * 0.15f + 1; }
};

class PlayerItemBuzzSaw : public PlayerItem {
public:
    Ref<Grabbable> grabbable;
    Ref<GameObject> inner;
    Ref<Rigidbody> rigidBody;
    bool hasBeenPickedUp = false;
    bool isStuck = false;
    Vector3 dir{0.0f};

    static constexpr float kStepPerFrame = 0.08f;
    static constexpr float kSpinDegreesPerSecond = 500;

    void Start() override;
    void Update() override;
};

class SmallPlayerBomb : public Component {
public:
    Ref<GameObject> FuseParticles;
    Ref<Grabbable> grabbable;
    Ref<GameObject> bombObject;

    static constexpr float kShowDelay = 0.6f;

    void Start() override;
    void Update() override;
};

// Lights a fuse effect once its bomb is held; it burns on from then.
void LightFuseWhenHeld(const Grabbable* grabbable, GameObject* fuse);

} // namespace gh::game
