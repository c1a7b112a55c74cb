#include "game/play/Explosion.h"
#include "game/play/HitFeedback.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/play/DemolishBuildingPart.h"
#include "game/play/Effects.h"
#include "game/play/Enemy.h"
#include <unordered_set>

namespace gh::game {

GH_REFLECT(Explosion)
{
    t.Field("radius", &Explosion::radius);
    t.Field("force", &Explosion::force);
    t.Field("exploded", &Explosion::exploded);
    t.Method("Explode", &Explosion::Explode);
}

GH_REFLECT(Explosive)
{
    t.Field("triggerForce", &Explosive::triggerForce);
    t.Field("ExplosionPrefab", &Explosive::ExplosionPrefab);
    t.Field("forceAndRadiusMultiplier", &Explosive::forceAndRadiusMultiplier);
    t.Field("exploded", &Explosive::exploded);
}

// The centre of the push sits below the blast, so bodies are thrown up and out.
static constexpr float kPushCentreDrop = 1.5f;

void Explosion::Start()
{
    // The effect is drawn at the blast's size (a charged or upgraded blast is scaled up when it is made).
    PlayEffectAtScale(gameObject(), transform().lossyScale().x);
    Explode();
}

void Explosion::Explode()
{
    // One blast per explosion, however often it is asked for.
    if (exploded) return;
    exploded = true;
    const Vector3 centre = transform().position();
    world().Sub<HitFeedback>().Report(HitKind::Explosion, centre, radius);
    std::unordered_set<Rigidbody*> pushed;
    for (Collider* c : Physics::OverlapSphere(world(), centre, radius)) {
        GameObject& o = c->gameObject();
        Rigidbody* rb = o.GetComponent<Rigidbody>();
        // A body with several colliders is pushed once.
        if (!rb || !pushed.insert(rb).second) continue;
        rb->WakeUp();
        if (auto* part = o.GetComponent<DemolishBuildingPart>()) {
            Vector3 d = o.transform().position() - centre;
            d.z = 0;
            if (Magnitude(d) < radius / 1.5f) part->ActivatePart();
        }
        if (auto* enemy = o.GetComponent<Enemy>()) {
            enemy->noSleep = true;
            if (Distance(o.transform().position(), centre) < radius * 0.5f) {
                if (enemy->hitPoints > 1) enemy->hitPoints -= 1;
                else if (!enemy->shieldOfChoice) enemy->die();
            }
        }
        rb->AddExplosionForce(force, centre - Vector3(0, kPushCentreDrop, 0), radius, 0, ForceMode::Force);
    }
}

void Explosive::OnCollisionEnter(const Collision& collision)
{
    if (Magnitude(collision.relativeVelocity) > triggerForce) Detonate();
}

GameObject* Explosive::Detonate()
{
    // Several contacts in one step, or a second one before the prop goes at the frame's end: one blast.
    if (exploded) return nullptr;
    exploded = true;
    GameObject* blast = nullptr;
    if (ExplosionPrefab) {
        blast = Instantiate(*ExplosionPrefab, transform().position(), kIdentityRotation);
        if (blast) {
            blast->transform().SetLocalScale(blast->transform().localScale() * forceAndRadiusMultiplier);
            if (auto* e = blast->GetComponent<Explosion>()) {
                e->radius *= forceAndRadiusMultiplier;
                e->force *= forceAndRadiusMultiplier;
            }
        }
    }
    world().Destroy(gameObject());
    return blast;
}

} // namespace gh::game
