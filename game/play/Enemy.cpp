/*
 * Runs an enemy from its setup to its frozen corpse. Start swaps the chosen hat, weapon and shield
 * templates for the enemy's own copies and switches the bones' physics off; Update then steers,
 * aims and attacks while the game is Playing. The gun takes over through OnGrab and OnRelease, and
 * a later impact ends the fall. Impacts and dropping out of the level lead into die(), which sheds
 * the weapon and either destroys the object or passes it to makeRagdoll and then freezeRagdoll.
 * Flags such as isAlive, isGrabbed and isFalling gate these steps, so the order in which they
 * change matters.
 */
#include "game/play/Enemy.h"
#include "engine/anim/Animator.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameManager.h"
#include "game/play/EnemyHealthBar.h"
#include "game/play/EnemyRules.h"
#include "game/play/Gun.h"
#include "game/play/HitFeedback.h"
#include "game/play/InGameUIMarker.h"
#include "game/play/Player.h"
#include <glm/gtx/quaternion.hpp>

namespace gh::game {

namespace {
// Goal of an enemy without a waypoint; revive() faces the same x and z.
constexpr Vector3 kPlayerSide{0, 2, -5};

State CurrentState()
{
    GameManager* gm = GameManager::Instance.get();
    return gm ? gm->currentState() : State::Menu;
}

// Yaw-only rotation: the target is moved to the height of `from`, so the body never pitches. When
// both points coincide there is no direction to look along, and world forward stands in.
Quaternion FacingAway(const Vector3& from, Vector3 to, float extraYawDeg)
{
    to.y = from.y;
    Vector3 dir = to - from;
    if (SqrMagnitude(dir) < 1e-8f) dir = Vec3::forward;
    return LookRotation(dir) * Euler(0, extraYawDeg, 0);
}
} // namespace

bool Enemy::AnimatorOn() const { return animator && animator->enabled(); }

// Compares owning objects rather than colliders, so several colliders on the root would all be
// left out. The list is gathered afresh on each call and follows whatever hangs below the root at
// that moment.
std::vector<Collider*> Enemy::BoneColliders() const
{
    std::vector<Collider*> out;
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>())
        if (&c->gameObject() != &gameObject()) out.push_back(c);
    return out;
}

void Enemy::Start()
{
    animator = gameObject().GetComponentInChildren<Animator>();
    // The swing turns the animated model, never the root that carries the body and its collider.
    if (animator && &animator->gameObject() != &gameObject()) {
        model_ = &animator->gameObject();
        // The rest pose must be taken before the first swing, because PoseSwing builds its poses
        // on it and eases back to it.
        modelRestPosition_ = model_->transform().localPosition();
        modelRestRotation_ = model_->transform().localRotation();
        modelOffset_ = modelRestPosition_;
    }
    body = gameObject().GetComponent<Rigidbody>();
    // Rotation is locked on all axes for the first second, until fixRotation frees the yaw.
    if (body) body->constraints = RigidbodyConstraints::FreezeRotation;
    gameObject().layer = world().layers().NameToLayer("Enemy");
    if (AnimatorOn()) {
        animator->SetFloat("RunSpeed", runSpeed);
        animator->SetFloat("Offset", world().random.value());
        animator->SetBool("isZombie", zombie);
    }
    // Runs before the hat, weapon and shield are instantiated, so their colliders keep their own
    // state here. Colliders that start disabled are passed over together with their bodies.
    for (Collider* c : BoneColliders()) {
        if (!c->enabled()) continue;
        c->SetEnabled(false);
        if (auto* rb = c->gameObject().GetComponent<Rigidbody>()) {
            rb->isKinematic = true;
            rb->detectCollisions = false;
        }
    }
    if (hatOfChoice && hatHolder) hatOfChoice = Instantiate(*hatOfChoice, &hatHolder->transform());
    if (weaponOfChoice && weaponHolder) {
        weaponOfChoice = Instantiate(*weaponOfChoice, &weaponHolder->transform());
        // Only a weapon that is a Gun makes a shooter. A shooter stands still, since Update walks
        // only with a runSpeed above 0; other weapons just select the melee animation.
        if (Gun* g = dynamic_cast<Gun*>(weaponOfChoice.get())) {
            gun = g;
            runSpeed = 0;
            isShooter = true;
            Log::Info("GOT GUN!!");
            if (WarningUIMarker) {
                WarningUIMarker = Instantiate(*WarningUIMarker);
                WarningUIMarker->target = &gameObject();
                WarningUIMarker->gameObject().SetActive(false);
            }
        } else if (animator) {
            animator->SetBool("Melee", true);
        }
    }
    if (shieldOfChoice && shieldHolder) {
        shieldOfChoice = Instantiate(*shieldOfChoice, &shieldHolder->transform());
        if (auto* s = shieldOfChoice->GetComponent<Shield>()) s->enemy = this;
        if (animator) animator->SetBool("Shield", true);
    }
    // Enemies with a single hit point stay at one and get no bar. With 10 levels and levelIndex
    // 25, two passes are complete, so an enemy of 3 hit points starts with 5.
    if (hitPoints > 1) {
        if (GameManager* gm = GameManager::Instance.get()) {
            int extra = EnemyRules::ExtraHitPoints(gm->levelIndex, int(gm->Levels.size()));
            hitPoints += extra;
            Log::Info("EXTRA HITPOINTS:" + std::to_string(extra));
        }
        if (HealthBar) {
            HealthBar = Instantiate(*HealthBar);
            HealthBar->enemy = this;
        }
    }
    Invoke("fixRotation", [this] { fixRotation(); }, 1.0f);
}

void Enemy::fixRotation()
{
    // Yaw stays free for steering, while the locked X and Z axes keep the body from toppling.
    if (body) body->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
}

// Reaching the waypoint, within 0.35 units with height included, clears it for good. That call
// still returns the waypoint; the next one returns the player's side.
Vector3 Enemy::TargetPoint()
{
    if (!preTarget) return kPlayerSide;
    Vector3 t = preTarget->transform().position();
    if (Distance(transform().position(), t) < 0.35f) preTarget = nullptr;
    return t;
}

void Enemy::Update()
{
    GameManager* gm = GameManager::Instance.get();
    const float now = time().time;
    const float dt = time().deltaTime;
    // Asked once per frame and shared by steering and aiming, because the call itself can drop the
    // waypoint.
    Vector3 T = TargetPoint();
    bool stepped = false;
    if (isAlive && CurrentState() == State::Playing) {
        stepped = true;
        if (isShooter) {
            // -1 means no shot is scheduled yet, so the start delay counts from the first Playing
            // frame rather than from Start.
            if (nextShotTime == -1) {
                if (animator) animator->SetTrigger("Gun");
                nextShotTime = now + shootStartDelay;
            }
            if (now > nextShotTime) {
                // The die is cast once per interval, and a failed roll or a held enemy still waits
                // the full interval. With an interval of 5 seconds and a chance of 0.5, a shot
                // comes every 10 seconds on average. The half second before shoot() is the warning
                // time, and a grab within it cancels the shot.
                if (!isGrabbed && !isFalling && world().random.value() < randomShootChance) {
                    Invoke("shoot", [this] { shoot(); }, 0.5f);
                    if (WarningUIMarker) WarningUIMarker->Warn();
                    if (flySpeed == 0 && body) body->AddForce(Vector3(0, 2.5f, 0), ForceMode::Impulse);
                }
                nextShotTime = now + shootInterval;
            }
        }
        Vector3 pos = transform().position();
        // Held or thrown, the body tumbles freely: no facing the player, no walking in mid-air.
        const bool airborne = isGrabbed || isFalling;
        if (airborne) {
            // Nothing to steer: the throw or the fall carries the body.
        } else if (isAttacking) {
            Player* player = gm ? dynamic_cast<Player*>(gm->player.get()) : nullptr;
            if (player) player->Hit(4);
            // Slows the walk by a fixed step per frame, so a runSpeed of 1 is used up after about
            // 50 frames of attacking.
            if (runSpeed > 0.01f) runSpeed -= 0.02f;
            // Once the player is dead the enemy turns aside gradually, to 140 degrees instead of
            // the 180 used for walking. With turnSpeed 2 and a 0.02 second frame, it covers 8
            // percent of the remaining turn.
            if (player && player->isDead)
                transform().SetRotation(Slerp(transform().rotation(), FacingAway(pos, T, 140), turnSpeed * 2 * dt));
        } else {
            transform().SetRotation(FacingAway(pos, T, 180));
            if (AnimatorOn()) animator->SetFloat("RunSpeed", runSpeed);
        }
        // The walking yaw of 180 degrees points the root's back at the target, so a step along
        // local back goes towards it. Changing one without the other would send enemies away from
        // the player.
        if (runSpeed > 0 && !airborne) transform().Translate(Vec3::back * (dt * runSpeed), Space::Self);
    } else {
        // Reached when the enemy is dead or the game is not Playing. Clearing the flag first means
        // the delayed reset is queued once, not on every following frame.
        if (isAttacking) {
            isAttacking = false;
            Invoke("resetAttack", [this] { resetAttack(); }, 2.0f);
        }
        if (AnimatorOn()) animator->SetFloat("RunSpeed", 0);
    }
    if (isShooter && gun) {
        Transform& g = gun->transform();
        Vector3 aim = T;
        // While the enemy acts, the gun aims level with the enemy's root; otherwise it points at
        // the target's real height.
        if (stepped) aim.y = transform().position().y;
        Vector3 dir = aim - g.position();
        if (SqrMagnitude(dir) > 1e-8f) g.SetRotation(LookRotation(dir));
    }
    // The grab flag is cleared first because die() refuses a held enemy. If the grace period after
    // a grab turns this call down, the next frame tries again while the enemy is still below -1.
    if (transform().position().y < -1) {
        isGrabbed = false;
        die();
    }
}

// The offset passes through the root's transform, so the hold point moves along when the root
// leans.
Vector3 Enemy::BeamPoint() const { return transform().TransformPoint(Vector3(0, kHoldHeight, 0)); }

void Enemy::FixedUpdate()
{
    // The swing is simulated at the fixed physics step and only turned into a pose in LateUpdate.
    if (isGrabbed && model_) swing_.Step(BeamPoint(), world().Sub<PhysicsWorld>().gravity(), time().fixedDeltaTime);
    if (!body) return;
    if (noSleep) body->WakeUp();
    // Puts a standing enemy to sleep once it has almost stopped, so small leftover motion cannot
    // make it creep. Walkers, bouncers, flyers and held or falling enemies must stay awake, and
    // noSleep opts out entirely.
    if (runSpeed == 0 && !isGrabbed && !isFalling && !noSleep && Magnitude(body->velocity()) <= 0.15f && bounceSpeed == 0
        && flySpeed == 0 && !body->isKinematic) {
        body->SetVelocity(Vec3::zero);
        body->SetAngularVelocity(Vec3::zero);
        body->Sleep();
    }
    // Lift is a multiple of gravity that swings by 0.3 either way every 1.2 seconds. A flySpeed of
    // 1 gives between 0.7 and 1.3 times gravity, so the flyer bobs around its height.
    if (flySpeed != 0) {
        float a = std::sin(2 * time().time * kPi / 1.2f);
        body->AddForce(-(flySpeed + 0.3f * a) * Physics::gravity(world()), ForceMode::Acceleration);
    }
}

void Enemy::LateUpdate() { PoseSwing(); }

// Poses only the model, leaving the root and its collider to the physics. tilt_ and modelOffset_
// carry over between frames and between the three cases, so a throw continues from the hanging
// pose without a jump.
void Enemy::PoseSwing()
{
    // Runs after the animator has posed the limbs; a ragdoll's bones belong to the physics.
    if (!model_ || isRagdoll) return;
    const Quaternion root = transform().rotation();
    const float dt = time().deltaTime;
    if (isGrabbed) {
        // Hangs from the hold point.
        const Vector3 pivot(0, kHoldHeight, 0);
        // Tilt works with world directions; wrapping it in the root's rotation and its inverse
        // restates the same turn in the root's frame, where the model's local pose lives.
        tilt_ = glm::inverse(root) * swing_.Tilt(root * Vec3::down) * root;
        // Rotates the rest position about the hold point. For a model resting at the root's
        // origin, a quarter turn about a horizontal axis puts its feet 1.35 to the side and 1.35
        // up.
        modelOffset_ = pivot + tilt_ * (modelRestPosition_ - pivot);
    } else if (isFalling && body) {
        // Thrown or dropped: head over heels about the middle, along the way it flies.
        Vector3 v = body->velocity();
        v.y = 0;
        // Up crossed with the flight direction gives an axis about which the head tips forwards
        // along the path. Below 0.1 units per second sideways there is no clear direction, so the
        // root's right axis is used.
        Vector3 axis = SqrMagnitude(v) > 0.01f ? glm::cross(Vec3::up, Normalized(v)) : root * Vec3::right;
        Quaternion turn = glm::angleAxis(kTumbleDegPerSecond * kDeg2Rad * dt, Normalized(glm::inverse(root) * axis));
        const Vector3 middle(0, kTumbleHeight, 0);
        // Adds this frame's turn to the pose so far: at 420 degrees per second, a 0.02 second
        // frame adds 8.4 degrees. The offset takes the same turn about the middle, which keeps
        // rotation and position in step.
        tilt_ = turn * tilt_;
        modelOffset_ = middle + turn * (modelOffset_ - middle);
    } else {
        // An upright model is left alone, so this code does not overwrite its local transform
        // every frame.
        if (!tilted_) return;
        // Let go and landed alive: the body rights itself in about a third of a second.
        tilt_ = RotateTowards(tilt_, kIdentityRotation, 540.0f * dt);
        modelOffset_ = MoveTowards(modelOffset_, modelRestPosition_, 4.0f * dt);
    }
    Transform& t = model_->transform();
    t.SetLocalRotation(tilt_ * modelRestRotation_);
    t.SetLocalPosition(modelOffset_);
    // Checked after the pose is written, so the frame that arrives at rest is still applied before
    // the early return takes over.
    tilted_ = Angle(tilt_ * Vec3::up, Vec3::up) > 0.01f || Distance(modelOffset_, modelRestPosition_) > 1e-4f;
}

void Enemy::OnTriggerEnter(Collider& other)
{
    // The attack lasts until Update finds the enemy dead or the game no longer Playing. Meanwhile
    // OnImpact takes no ordinary damage from it.
    if (other.gameObject().CompareTag("Player") && !isAttacking) {
        isAttacking = true;
        if (AnimatorOn()) animator->SetTrigger("Punch");
    }
}

// The order is deliberate: who threw the other object, instant killers, ordinary damage, bouncing,
// and last the end of a fall. The early returns for a killer and for a shield skip everything
// below them.
void Enemy::OnImpact(const Collision& c)
{
    Grabbable::OnImpact(c);
    GameObject* other = c.gameObject;
    // Struck by something the gun let go of: a death now is the player's throw.
    const Grabbable* thrown = other ? other->GetComponent<Grabbable>() : nullptr;
    dyingByThrow_ = thrown && thrown != this && thrown->HasBeenGrabbed() && !thrown->isGrabbed;
    // Clears the flag on every way out, including the early returns, so a later death by falling
    // out of the level is not credited to the throw.
    struct Forget {
        bool& flag;
        ~Forget() { flag = false; }
    } forget{dyingByThrow_};
    // A surface kills either through its component or through a static friction of exactly 0.666,
    // which serves as a marker on the physics material.
    bool killer = (other && other->GetComponent<KillInstantly>())
                  || (c.collider && c.collider->sharedMaterial && c.collider->sharedMaterial->staticFriction == 0.666f);
    // An enemy with more hit points left goes on to the ordinary damage test instead.
    // killInstantly has to be set before die(), which reads it to choose destruction over a
    // ragdoll.
    if (killer && hitPoints <= 1) {
        killInstantly = true;
        die();
        return;
    }
    const float now = time().time;
    float threshold = EnemyRules::DamageThreshold(transform().localScale().x, flySpeed);
    // The speed must exceed the threshold. At a relative speed of 12 an enemy of normal scale is
    // unharmed, one with an x scale of 4 loses a hit point, and a flyer of normal scale does too.
    if (now - lastDamageTime > damageCooldown && !isAttacking && Magnitude(c.relativeVelocity) > threshold
        && !(other && other->CompareTag("NoDamage"))) {
        // The shield takes the blow and stops the body. Returning before lastDamageTime is stamped
        // means a blocked hit starts no cooldown.
        if (shieldOfChoice) {
            if (body) {
                body->SetVelocity(Vec3::zero);
                body->SetAngularVelocity(Vec3::zero);
            }
            return;
        }
        if (isAlive) {
            hitPoints -= 1;
            // Tested with <= because an enemy stunned by a throw lives on with 0 hit points, and
            // its next hard hit brings it to -1.
            if (hitPoints <= 0) {
                die();
                if (GameManager* gm = GameManager::Instance.get()) gm->Haptic(HapticPreset::HeavyImpact);
            }
        }
        lastDamageTime = now;
    }
    // Only a floor-like contact bounces, so walls do not launch the enemy. The vertical speed is
    // replaced rather than added to, which keeps each jump equally high.
    if (bounceSpeed > 0 && !isGrabbed && !isFalling && !c.contacts.empty() && c.contacts[0].normal.y >= EnemyRules::kBounceNormalY
        && body) {
        Vector3 v = body->velocity();
        body->SetVelocity(Vector3(v.x, bounceSpeed, v.z));
        if (animator) {
            animator->SetTrigger("Jump");
            animator->Play("Jump", 0.0f);
        }
        if (JumpFeedback) JumpFeedback->PlayFeedbacks();
    }
    // Landing calls die() whatever the impact speed or remaining hit points. If die() declines
    // because the grab was too recent, the cleared flag and the running trigger let the enemy walk
    // on; if the damage step already killed it, the call does nothing.
    if (isFalling) {
        isFalling = false;
        if (AnimatorOn()) {
            animator->ResetTrigger("Falling");
            animator->SetTrigger("Running");
        }
        if (GameManager* gm = GameManager::Instance.get()) gm->Haptic(HapticPreset::HeavyImpact);
        dyingByThrow_ = true;
        die();
    }
}

void Enemy::OnGrab()
{
    isAlive = true;
    // Drops a queued shot or attack reset, and also a pending fixRotation, which would otherwise
    // lock the axes again while the enemy hangs.
    CancelInvoke();
    if (body) body->constraints = RigidbodyConstraints::None;
    if (AnimatorOn()) {
        animator->SetFloat("RunSpeed", 1);
        animator->SetTrigger("Falling");
    }
    if (isShooter && WarningUIMarker) WarningUIMarker->gameObject().SetActive(false);
    preTarget = nullptr;
    // Must come before flySpeed is zeroed, since flySpeed is what tells that this was a flyer.
    // Without lift and drag it falls like the others once released.
    if (flySpeed != 0 && body) body->drag = 0;
    bounceSpeed = 0;
    flySpeed = 0;
    if (model_) {
        // Starts the swing from the current hold point and body direction, so no motion is left
        // over from an earlier grab.
        swing_.Reset(BeamPoint(), transform().rotation() * Vec3::down);
        tilted_ = true;
    }
    Grabbable::OnGrab();
}

// From here Update neither steers nor walks the enemy until an impact in OnImpact clears
// isFalling.
void Enemy::OnRelease()
{
    Grabbable::OnRelease();
    isFalling = true;
    isGrabbed = false;
    CancelInvoke();
}

void Enemy::die()
{
    // Several paths can call this for the same death, and the isAlive test makes the repeats
    // harmless.
    if (!isAlive || isGrabbed) return;
    hitPoints = 0;
    // A throw that lands right after its grab only stuns: the next hard knock kills.
    if (HasBeenGrabbed() && time().time - grabbedTime < EnemyRules::kGrabGraceSeconds) return;
    isAlive = false;
    if (isShooter && WarningUIMarker) WarningUIMarker->gameObject().SetActive(false);

    // Comes before the object is destroyed or made a ragdoll: detached, the weapon outlives its
    // owner and is not among the bones that freezeRagdoll strips. One with a Rigidbody becomes
    // ammunition for the gun; without one it stays in the hand.
    if (weaponOfChoice && weaponHolder && weaponHolder->transform().childCount() > 0) {
        GameObject& w = weaponOfChoice->gameObject();
        if (auto* rb = w.GetComponent<Rigidbody>()) {
            w.transform().SetParent(nullptr, true);
            if (auto* col = w.GetComponent<Collider>()) col->SetEnabled(true);
            rb->isKinematic = false;
            rb->detectCollisions = true;
            if (!w.GetComponent<Grabbable>()) w.AddComponent<Grabbable>();
            w.tag = "CanGrab";
            weaponOfChoice = nullptr;
            gun = nullptr;
            isShooter = false;
            if (animator) animator->SetBool("Melee", false);
        }
    }

    if (killInstantly) {
        if (InstantKillEffect) Instantiate(*InstantKillEffect, transform().position(), kIdentityRotation);
        world().Destroy(gameObject());
    } else {
        if (body) body->constraints = RigidbodyConstraints::None;
        makeRagdoll();
        gameObject().tag = "Untagged";
        if (characterMesh && deadMaterial) {
            // The body is made of parts: every part that looks like the body turns dead with it.
            const Material* look = characterMesh->sharedMaterial.get();
            for (Renderer* r : gameObject().GetComponentsInChildren<Renderer>())
                if (r == characterMesh.get() || (look && r->sharedMaterial.get() == look)) {
                    r->SetMaterial(deadMaterial.get());
                    r->color = Color(1.0f);
                }
        }
        afterDeath();
    }
    Invoke("changeLayerAfterDeath", [this] { changeLayerAfterDeath(); }, 0.5f);
    if (DieFeedback) DieFeedback->PlayFeedbacks();
    // Has to run while OnImpact still holds dyingByThrow_; deaths reached from Update report
    // false.
    world().Sub<HitFeedback>().Report(HitKind::Kill, transform().position(), 1, dyingByThrow_);
    OnDie.Invoke();
}

void Enemy::afterDeath()
{
    if (AnimatorOn()) animator->SetFloat("RunSpeed", 0.1f);
}

// Hands the body over from one capsule to the bones. The shield is detached first so that the bone
// loop, and later freezeRagdoll, do not treat it as part of the body.
void Enemy::makeRagdoll()
{
    if (isRagdoll) return;
    if (shieldOfChoice) {
        GameObject& s = *shieldOfChoice;
        s.transform().SetParent(nullptr, true);
        Rigidbody* rb = s.GetComponent<Rigidbody>();
        if (!rb) rb = s.AddComponent<Rigidbody>();
        rb->isKinematic = false;
        // A dropped shield falls onto the ground rather than through it.
        if (auto* col = s.GetComponent<Collider>()) col->SetEnabled(true);
        rb->detectCollisions = true;
    }
    if (animator) animator->SetEnabled(false);
    // Read before the root turns kinematic and given to each bone, so the corpse keeps flying the
    // way the enemy was moving.
    Vector3 v = body ? body->velocity() : Vec3::zero;
    for (Collider* c : BoneColliders()) {
        c->SetEnabled(true);
        if (auto* rb = c->gameObject().GetComponent<Rigidbody>()) {
            rb->isKinematic = false;
            rb->SetVelocity(v);
            rb->detectCollisions = true;
        }
    }
    // The root's capsule encloses the bones and would push against them once their colliders are
    // on.
    if (auto* capsule = gameObject().GetComponent<CapsuleCollider>()) capsule->SetEnabled(false);
    if (body) body->isKinematic = true;
    isRagdoll = true;
    Invoke("freezeRagdoll", [this] { freezeRagdoll(); }, 3.0f);
}

void Enemy::freezeRagdoll()
{
    if (!isRagdoll || isFreezed) return;
    float headY = ragdollHeadBody ? ragdollHeadBody->transform().position().y : transform().position().y;
    float headSpeed = ragdollHeadBody ? Magnitude(ragdollHeadBody->velocity()) : 0.0f;
    // A head still moving faster than 1 puts the freeze off by a second at a time, unless it has
    // dropped to -10 or lower. Without a head body the speed counts as 0 and the first call
    // freezes.
    if (headSpeed > 1 && headY > -10) {
        Invoke("freezeRagdoll", [this] { freezeRagdoll(); }, 1.0f);
        return;
    }
    for (Collider* c : BoneColliders()) {
        GameObject& bone = c->gameObject();
        // The joint goes before the body it is attached to, because it cannot exist without one.
        if (auto* j = bone.GetComponent<CharacterJoint>()) world().Destroy(j);
        if (auto* rb = bone.GetComponent<Rigidbody>()) world().Destroy(rb);
        world().Destroy(c);
    }
    isFreezed = true;
    if (headY <= -10) world().Destroy(gameObject());
}

void Enemy::changeLayerAfterDeath()
{
    gameObject().layer = world().layers().NameToLayer("DeadEnemy");
}

// With the reference gone, OnImpact lets hits through again. The speed is raised to at least 1:
// 0.5 becomes 1, while 3 stays 3.
void Enemy::LooseShield()
{
    if (!shieldOfChoice) return;
    shieldOfChoice->layer = 0;
    shieldOfChoice = nullptr;
    if (animator) animator->SetBool("Shield", false);
    if (runSpeed < 1) runSpeed = 1;
}

void Enemy::LooseWeapon()
{
    // A shot already queued by Update still arrives in shoot(), which does nothing without a gun.
    gun = nullptr;
    if (isShooter) {
        isShooter = false;
        if (animator) {
            animator->ResetTrigger("Gun");
            animator->SetTrigger("Running");
        }
    }
    weaponOfChoice = nullptr;
    if (animator) animator->SetBool("Melee", false);
    if (WarningUIMarker) world().Destroy(WarningUIMarker->gameObject());
}

void Enemy::PlayAttackFeedback()
{
    Log::Info("Play Attack Feedback");
    // A weapon without its own feedback stays silent; the punch feedback is for bare hands only.
    if (weaponOfChoice) {
        if (weaponOfChoice->HitFeedback) weaponOfChoice->HitFeedback->PlayFeedbacks();
    } else if (PunchAttackFeedback) {
        PunchAttackFeedback->PlayFeedbacks();
    }
}

void Enemy::shoot()
{
    if (gun) gun->Shoot();
}

void Enemy::resetAttack()
{
    if (AnimatorOn()) {
        animator->ResetTrigger("Punch");
        animator->SetTrigger("Running");
    }
}

void Enemy::revive()
{
    if (AnimatorOn()) animator->SetFloat("RunSpeed", 1);
    transform().SetRotation(kIdentityRotation);
    isAlive = true;
    if (body) {
        // The same locks as fixRotation, restoring upright walking after OnGrab or die() removed
        // them.
        body->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
        body->SetVelocity(Vec3::zero);
        body->SetAngularVelocity(Vec3::zero);
    }
    Vector3 pos = transform().position();
    transform().SetRotation(FacingAway(pos, Vector3(0, pos.y, -5), 180));
}

GH_REFLECT_DERIVED(Enemy, Grabbable)
{
    t.Field("runSpeed", &Enemy::runSpeed);
    t.Field("turnSpeed", &Enemy::turnSpeed);
    t.Field("bounceSpeed", &Enemy::bounceSpeed);
    t.Field("flySpeed", &Enemy::flySpeed);
    // The member is inherited, so its pointer has the base's type; the cast turns it into an Enemy
    // member pointer, as the other fields have.
    t.Field("OnDie", static_cast<EventList<> Enemy::*>(&Enemy::OnDie));
    t.Field("characterMesh", &Enemy::characterMesh);
    t.Field("deadMaterial", &Enemy::deadMaterial);
    t.Field("isAlive", static_cast<bool Enemy::*>(&Enemy::isAlive));
    t.Field("noSleep", &Enemy::noSleep);
    t.Field("preTarget", &Enemy::preTarget);
    t.Field("hitPoints", &Enemy::hitPoints);
    t.Field("ragdollHeadBody", &Enemy::ragdollHeadBody);
    t.Field("InstantKillEffect", &Enemy::InstantKillEffect);
    t.Field("WarningUIMarker", &Enemy::WarningUIMarker);
    t.Field("HealthBar", &Enemy::HealthBar);
    t.Field("weaponHolder", &Enemy::weaponHolder);
    t.Field("hatHolder", &Enemy::hatHolder);
    t.Field("shieldHolder", &Enemy::shieldHolder);
    t.Field("zombie", &Enemy::zombie);
    t.Field("hatOfChoice", &Enemy::hatOfChoice);
    t.Field("weaponOfChoice", &Enemy::weaponOfChoice);
    t.Field("shieldOfChoice", &Enemy::shieldOfChoice);
    t.Field("shootInterval", &Enemy::shootInterval);
    t.Field("shootStartDelay", &Enemy::shootStartDelay);
    t.Field("randomShootChance", &Enemy::randomShootChance);
    t.Field("damageCooldown", &Enemy::damageCooldown);
    t.Field("PunchAttackFeedback", &Enemy::PunchAttackFeedback);
    t.Field("DieFeedback", &Enemy::DieFeedback);
    t.Field("JumpFeedback", &Enemy::JumpFeedback);
    t.Method("die", &Enemy::die);
    t.Method("LooseShield", &Enemy::LooseShield);
    t.Method("LooseWeapon", &Enemy::LooseWeapon);
    t.Method("PlayAttackFeedback", &Enemy::PlayAttackFeedback);
    t.Method("revive", &Enemy::revive);
}

} // namespace gh::game
