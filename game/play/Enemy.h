// An enemy: walks at the player, punches, shoots, carries shields and weapons, is grabbed and thrown by
// the gun, takes damage from hard impacts, turns into a ragdoll and reports its death exactly once.
#pragma once
#include "engine/core/EventList.h"
#include "game/play/BodySwing.h"
#include "game/play/Grabbable.h"

namespace gh {
class Animator;
class Collider;
class Material;
class Renderer;
class Rigidbody;
} // namespace gh

namespace gh::game {

class Gun;
class InGameUIMarker;
class EnemyHealthBar;

class Enemy : public Grabbable, public CountedEnemy {
public:
    Enemy() { isAlive = true; }
    float runSpeed = 1;
    float turnSpeed = 2;
    float bounceSpeed = 0;
    float flySpeed = 0;
    Ref<Renderer> characterMesh;
    Ref<Material> deadMaterial;
    Ref<Animator> animator;
    Ref<Rigidbody> body;
    bool noSleep = false;
    Ref<GameObject> preTarget;
    bool isFalling = false;
    bool isAttacking = false;
    bool isRagdoll = false;
    bool isFreezed = false;
    bool isShooter = false;
    Ref<Gun> gun;
    int32_t hitPoints = 1;
    Ref<Rigidbody> ragdollHeadBody;
    Ref<GameObject> InstantKillEffect;
    Ref<InGameUIMarker> WarningUIMarker;
    Ref<EnemyHealthBar> HealthBar;
    Ref<GameObject> weaponHolder;
    Ref<GameObject> hatHolder;
    Ref<GameObject> shieldHolder;
    bool zombie = false;
    bool killInstantly = false;
    Ref<GameObject> hatOfChoice;
    Ref<Weapon> weaponOfChoice;
    Ref<GameObject> shieldOfChoice;
    float shootInterval = 5;
    float shootStartDelay = 0;
    float randomShootChance = 1;
    float nextShotTime = -1;
    float damageCooldown = 0.3f;
    float lastDamageTime = 0;
    Ref<FeedbackPlayer> PunchAttackFeedback;
    Ref<FeedbackPlayer> DieFeedback;
    Ref<FeedbackPlayer> JumpFeedback;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider& other) override;

    void OnGrab() override;
    void OnRelease() override;
    void die();
    void LooseShield();
    void makeRagdoll();
    void freezeRagdoll();
    void fixRotation();
    void shoot();
    void resetAttack();
    void changeLayerAfterDeath();
    void afterDeath();
    void PlayAttackFeedback();
    void LooseWeapon();
    void revive();

    // Where the enemy walks: a waypoint first, then the player's side of the level.
    Vector3 TargetPoint();

    // A held enemy hangs by its shoulders: this far above its feet, the point the beam holds.
    static constexpr float kHoldHeight = 1.35f;
    // A thrown body turns head over heels about its middle until it lands.
    static constexpr float kTumbleHeight = 0.9f;
    static constexpr float kTumbleDegPerSecond = 420;
    Vector3 BeamPoint() const override;

protected:
    void OnImpact(const Collision& collision) override;

private:
    // Every collider below the enemy that is not on the root: the ragdoll's bones and attachments.
    std::vector<Collider*> BoneColliders() const;
    bool AnimatorOn() const;
    // Turns the model about the hold point as the swing says (eased back upright once let go).
    void PoseSwing();

    BodySwing swing_;
    Ref<GameObject> model_;                 // the animated model below the root
    Vector3 modelRestPosition_{0.0f};
    Quaternion modelRestRotation_ = kIdentityRotation;
    Quaternion tilt_ = kIdentityRotation;   // in the root's frame
    Vector3 modelOffset_{0.0f};             // the model's place below the root while tilted
    bool tilted_ = false;
    bool dyingByThrow_ = false; // set while a collision decides whether the player's throw kills
};

} // namespace gh::game
