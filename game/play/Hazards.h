// The level's hazards and water: a dangerous thing hurts the player once when it comes close, water
// splashes where props fall in, a pond fish splashes as it jumps, and some props hold perfectly still
// until something touches them.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace gh {
class Camera;
class ParticleSystem;
} // namespace gh

namespace gh::game {

class Dangerous : public Component {
public:
    float radius = 1;
    Ref<Camera> mainCamera;
    bool isHit = false;

    void Update() override;
};

class Water : public Component {
public:
    Ref<GameObject> SplashFXPrefab;

    void OnTriggerEnter(Collider& other) override;
    // Whether `other` splashes: grabbables and "MakeSplash" things, never enemies.
    static bool Splashes(const GameObject& other);
};

class PondFish : public Component {
public:
    Ref<ParticleSystem> splash;
    float splashThresholdDown = 0;
    float splashThresholdUp = 0;
    Ref<GameObject> fish;
    float oldYPos = 0;
    float coolDownTimer = 0;
    int splashes = 0; // how many splashes played

    static constexpr float kCoolDown = 0.05f;

    void Start() override;
    void Update() override;
    void Splash();
};

class FreezeAllUntilCollision : public Component {
public:
    void Awake() override;
    void OnCollisionEnter(const Collision& collision) override;
};

} // namespace gh::game
