// Blasts and what makes them: an explosion pushes every body in its radius away, wounds or kills the
// enemies near its centre and knocks building parts loose; an explosive prop makes one when it strikes
// something hard enough (a charged throw makes it bigger).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace gh::game {

class Explosion : public Component {
public:
    float radius = 2;
    float force = 700;
    bool exploded = false;

    // Start, not Awake: whoever made the blast scales it right after copying it.
    void Start() override;
    void Explode();
};

class Explosive : public Component {
public:
    float triggerForce = 1.5f;
    Ref<GameObject> ExplosionPrefab;
    float forceAndRadiusMultiplier = 1;
    bool exploded = false;

    void OnCollisionEnter(const Collision& collision) override;
    // Blows up now: one blast at the prop's place, and the prop goes. Null once it has.
    GameObject* Detonate();
};

} // namespace gh::game
