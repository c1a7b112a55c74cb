// Special enemies: large machines (a helicopter) that cannot be grabbed, lose a hit point to anything
// thrown hard against them and fall apart when destroyed; and the delayed change of an ordinary enemy's
// walking speed some seconds after play starts.
#pragma once
#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/core/LevelContracts.h"

namespace gh {
class FeedbackPlayer;
class Renderer;
} // namespace gh

namespace gh::game {

class Enemy;
class EnemyHealthBar;

class SpecialEnemy : public Component, public CountedEnemy {
public:
    SpecialEnemy() { isAlive = true; }
    int32_t hitPoints = 1;
    bool isDead = false;
    Ref<EnemyHealthBar> HealthBar;
    Ref<Renderer> baseMesh;
    float damageCooldown = 0.3f;
    float lastDamageTime = 0;
    Ref<FeedbackPlayer> loopingSoundFeedback;

    static constexpr float kDamageSpeed = 8;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    virtual void Die();
    // One impact's worth of damage; the impact speed and what struck decide whether it counts.
    void TakeImpact(float relativeSpeed, const GameObject* other);
};

class HelicopterEnemy : public SpecialEnemy {
public:
    Ref<GameObject> wingLeft;
    Ref<GameObject> wingRight;
    Ref<GameObject> propellerBig;
    Ref<GameObject> propellerSmall;
    float startYOffset = 15;
    Ref<GameObject> crash;
    bool activated = false;
    Tween startTween;

    static constexpr float kFlyInSeconds = 2;

    void Start() override;
    void Update() override;
    void Die() override;

private:
    float placedY_ = 0;
};

class EnemyChange : public Component {
public:
    Ref<Enemy> enemy;
    float delay = 5;
    float runSpeed = 1;
    float startTime = -1;

    void Awake() override;
    void Update() override;
    void DoIt();
    void Activate() {}
};

} // namespace gh::game
