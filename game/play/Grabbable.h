// The grab contract: anything tagged "CanGrab" with a rigid body can be pulled by the gravity gun. A
// Grabbable on it adds the outline, the grab and throw feedback, impact sounds and haptics, and the
// clean-up of things knocked out of the level. Enemies, bullets and shields derive from it.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/core/LevelContracts.h"

namespace gh {
class Outline;
class FeedbackPlayer;
class GameObject;
struct Collision;
} // namespace gh

namespace gh::game {

class Enemy;

// The outline's resting and charged colours (HDR: they glow).
inline constexpr Color kGrabOutlineColor{9.932f, 8.684f, 3.952f, 1.0f};
inline constexpr Color kChargedOutlineColor{17.19f, 15.03f, 6.84f, 1.0f};

class Grabbable : public Component, public SpawnAnnounced, public Holdable {
public:
    bool isGrabbed = false;
    Ref<Outline> outline;
    float grabbedTime = 0; // 0: never grabbed
    bool startAsleep = false;
    Ref<FeedbackPlayer> GrabFeedback;
    Ref<FeedbackPlayer> ThrowFeedback;
    Ref<FeedbackPlayer> LoopingSoundFeedback;
    Ref<FeedbackPlayer> ExtraHitSoundFeedback;

    void Awake() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnDestroy() override;

    virtual void OnGrab();
    virtual void OnRelease();
    // Where the gun's beam meets the held object.
    virtual Vector3 BeamPoint() const;
    bool HasBeenGrabbed() const { return grabbedTime != 0; }
    bool held() const override { return isGrabbed; }
    void smallHaptic();

protected:
    // The reaction to a collision; derived kinds add theirs after calling this.
    virtual void OnImpact(const Collision& collision);
};

// A shield an enemy carries; the gun pulls it off before it can take the enemy.
class Shield : public Grabbable {
public:
    Ref<Enemy> enemy;
    void OnGrab() override;
    void OnRelease() override;
};

// A weapon model an enemy holds; it becomes grabbable when the enemy drops it.
class Weapon : public Component {
public:
    float meleeDamage = 1;
    float range = 1;
    Ref<FeedbackPlayer> HitFeedback;
};

// Marks an object as an instant killer of weak enemies, for good or for `autoRemoveSeconds`.
class KillInstantly : public Component {
public:
    float autoRemoveSeconds = 0;
    // Start, not Awake: code that adds the marker sets its time right after adding it.
    void Start() override;
};

} // namespace gh::game
