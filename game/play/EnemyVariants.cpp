/*
 * Runs machines that need hard hits to destroy, and changes an enemy's walking speed after a
 * delay. A collision goes through TakeImpact, which filters it and takes off one hit point; Die
 * ends the machine, and Update calls it when the points ran out by another route. The helicopter
 * waits on a paused tween, flies to its placed height once play starts, and sheds its parts on
 * death before handing over to the base Die. That base Die sets isDead, which both versions check
 * first, so an override must not set the flag itself.
 */
#include "game/play/EnemyVariants.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/anim/TweenAnimation.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameManager.h"
#include "game/play/Enemy.h"
#include "game/play/EnemyHealthBar.h"
#include "game/play/EnemyRules.h"
#include "game/play/Gun.h"
#include "game/play/Movers.h"

namespace gh::game {

GH_REFLECT(SpecialEnemy)
{
    t.Field("hitPoints", &SpecialEnemy::hitPoints);
    t.Field("isDead", &SpecialEnemy::isDead);
    t.Field("HealthBar", &SpecialEnemy::HealthBar);
    t.Field("baseMesh", &SpecialEnemy::baseMesh);
    // isAlive is inherited, so its member pointer has the base's type; the cast makes it a
    // SpecialEnemy member pointer. The same goes for OnDie.
    t.Field("isAlive", static_cast<bool SpecialEnemy::*>(&SpecialEnemy::isAlive));
    t.Field("damageCooldown", &SpecialEnemy::damageCooldown);
    t.Field("lastDamageTime", &SpecialEnemy::lastDamageTime);
    t.Field("OnDie", static_cast<EventList<> SpecialEnemy::*>(&SpecialEnemy::OnDie));
    t.Field("loopingSoundFeedback", &SpecialEnemy::loopingSoundFeedback);
    t.Method("Die", &SpecialEnemy::Die);
}

GH_REFLECT_DERIVED(HelicopterEnemy, SpecialEnemy)
{
    t.Field("wingLeft", &HelicopterEnemy::wingLeft);
    t.Field("wingRight", &HelicopterEnemy::wingRight);
    t.Field("propellerBig", &HelicopterEnemy::propellerBig);
    t.Field("propellerSmall", &HelicopterEnemy::propellerSmall);
    t.Field("startYOffset", &HelicopterEnemy::startYOffset);
    t.Field("crash", &HelicopterEnemy::crash);
    t.Field("activated", &HelicopterEnemy::activated);
}

GH_REFLECT(EnemyChange)
{
    t.Field("enemy", &EnemyChange::enemy);
    t.Field("delay", &EnemyChange::delay);
    t.Field("runSpeed", &EnemyChange::runSpeed);
    t.Field("startTime", &EnemyChange::startTime);
    t.Method("DoIt", &EnemyChange::DoIt);
    t.Method("Activate", &EnemyChange::Activate);
}

// ---- special enemy ----

void SpecialEnemy::Start()
{
    isAlive = true;
    // An enemy placed with one hit point stays at one and gets no bar.
    if (hitPoints < 2) return;
    if (GameManager* gm = GameManager::Instance.get()) {
        int extra = EnemyRules::ExtraHitPoints(gm->levelIndex, int(gm->Levels.size()));
        hitPoints += extra;
        Log::Info("EXTRA HITPOINTS:" + std::to_string(extra));
    }
    if (HealthBar) {
        // HealthBar holds the template until here and this enemy's own copy afterwards.
        HealthBar = Instantiate(*HealthBar);
        if (HealthBar) HealthBar->specialEnemy = this;
    }
}

void SpecialEnemy::Update()
{
    // Hit points lost elsewhere (a blast, a script) end it too.
    if (!isDead && hitPoints <= 0) Die();
}

void SpecialEnemy::OnCollisionEnter(const Collision& collision)
{
    TakeImpact(Magnitude(collision.relativeVelocity), collision.gameObject);
}

// Takes at most one hit point per cooldown. With the defaults, a hit at 10.0 s makes impacts
// before 10.3 s pass without effect, and a speed of exactly 8 does not count.
void SpecialEnemy::TakeImpact(float relativeSpeed, const GameObject* other)
{
    const float now = time().time;
    if (now < lastDamageTime + damageCooldown) return;
    if (relativeSpeed <= kDamageSpeed || (other && other->CompareTag("NoDamage")) || isDead) return;
    hitPoints -= 1;
    if (hitPoints <= 0) {
        Die();
        if (GameManager* gm = GameManager::Instance.get()) gm->Haptic(HapticPreset::HeavyImpact);
    }
    // Only a counted hit restarts the cooldown; a weak bump returns earlier and leaves it alone.
    lastDamageTime = now;
}

void SpecialEnemy::Die()
{
    if (isDead) return;
    // Set before OnDie runs, so a listener that calls Die again returns at once.
    isDead = true;
    isAlive = false;
    OnDie.Invoke();
    if (loopingSoundFeedback) loopingSoundFeedback->StopFeedbacks();
}

// ---- helicopter ----

void HelicopterEnemy::Start()
{
    SpecialEnemy::Start();
    Transform& t = transform();
    // Read before the move below, since the flight must end here. startYOffset is used as a world
    // height, not added to the placed one: placed at 4 with the default 15, the machine flies from
    // 15 to 4 in two seconds.
    placedY_ = t.position().y;
    Vector3 p = t.position();
    t.SetPosition(Vector3(p.x, startYOffset, p.z));
    Ref<HelicopterEnemy> self = this;
    startTween = Tween::MoveY(t, placedY_, kFlyInSeconds)
                     .SetEase(Ease::OutQuad)
                     .OnComplete([self] {
                         // Hovering starts only if the machine is still there and alive when the
                         // flight ends.
                         if (!self || self->isDead) return;
                         if (auto* hover = self->gameObject().GetComponent<SineMove>()) hover->SetEnabled(true);
                     });
    startTween.Pause();
}

void HelicopterEnemy::Update()
{
    SpecialEnemy::Update();
    if (activated || !InPlay()) return;
    activated = true;
    world().Sub<Tweens>().Play(transform());
    if (auto* anim = gameObject().GetComponent<TweenAnimation>()) anim->Play();
}

void HelicopterEnemy::Die()
{
    if (isDead) return;
    // The body goes with everything drawn on it; the crash effect takes its place.
    if (baseMesh)
        for (Renderer* r : baseMesh->gameObject().GetComponentsInChildren<Renderer>()) r->SetEnabled(false);
    for (GunAutoShoot* g : gameObject().GetComponentsInChildren<GunAutoShoot>()) g->SetEnabled(false);
    // This also turns off colliders on parts still attached, so the loop over the parts has to
    // come later to turn theirs on again.
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>())
        if (c->enabled()) c->SetEnabled(false);
    if (auto* hover = gameObject().GetComponent<SineMove>()) world().Destroy(hover);
    if (auto* anim = gameObject().GetComponent<TweenAnimation>()) world().Destroy(anim);
    world().Sub<Tweens>().Kill(transform());
    if (auto* rb = gameObject().GetComponent<Rigidbody>()) world().Destroy(rb);
    Random& r = world().random;
    for (GameObject* part : {wingRight.get(), wingLeft.get(), propellerBig.get(), propellerSmall.get()}) {
        if (!part) continue;
        // The parts leave the machine and fall on their own, landing on whatever is below.
        part->transform().SetParent(nullptr, true);
        if (auto* rotor = part->GetComponent<Rotator>()) world().Destroy(rotor);
        auto* rb = part->GetComponent<Rigidbody>();
        if (!rb) rb = part->AddComponent<Rigidbody>();
        rb->mass = 0.5f;
        rb->isKinematic = false;
        for (Collider* c : part->GetComponentsInChildren<Collider>(true)) c->SetEnabled(true);
        // Drawn into named values first, because C++ leaves the order of evaluating call arguments
        // open. The y range starts at 1, so a part leaves upwards.
        float vx = r.Range(-2.0f, 2.0f), vy = r.Range(1.0f, 3.0f), vz = r.Range(-1.0f, 1.0f);
        rb->SetVelocity(Vector3(vx, vy, vz));
        float wx = r.Range(-6.0f, 6.0f), wy = r.Range(-6.0f, 6.0f), wz = r.Range(-6.0f, 6.0f);
        rb->SetAngularVelocity(Vector3(wx, wy, wz));
        part->AddComponent<AutoDestroy>()->maxLifeSeconds = 8;
    }
    if (crash) crash->SetActive(true);
    SpecialEnemy::Die();
}

// ---- delayed speed change ----

void EnemyChange::Awake()
{
    if (!enemy) enemy = gameObject().GetComponent<Enemy>();
}

void EnemyChange::Update()
{
    if (!InPlay()) return;
    const float now = time().time;
    // -1 marks a clock not yet started, so time before play does not count: with play from 12 s
    // and a delay of 5, the speed changes on the first update after 17 s.
    if (startTime == -1) startTime = now;
    if (now > startTime + delay) DoIt();
}

void EnemyChange::DoIt()
{
    if (enemy) enemy->runSpeed = runSpeed;
    // Disabling stops further updates, so the timed change happens once; a direct DoIt call before
    // the delay is over replaces it.
    SetEnabled(false);
}

} // namespace gh::game
