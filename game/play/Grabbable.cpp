/*
 * Handles what a carried object does from being picked up to falling out of the level. The gun
 * calls OnGrab and OnRelease, which switch the held flag and the outline and play the feedback,
 * while collisions arrive on their own and go through the virtual OnImpact. A shield frees itself
 * from its enemy before the common grab, and a timed kill marker removes itself.
 */
#include "game/play/Grabbable.h"
#include "game/play/HitFeedback.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Outline.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"
#include "game/services/CorePlatform.h"
#include "game/play/Enemy.h"
#include "game/play/Player.h"

namespace gh::game {

void Grabbable::Awake()
{
    // Finds or adds the outline and overwrites its settings, whatever was set on it before; it
    // stays off until OnGrab.
    if (!outline) outline = gameObject().GetComponent<Outline>();
    if (!outline) outline = gameObject().AddComponent<Outline>();
    outline->mode = OutlineMode::OutlineAll;
    outline->color = kGrabOutlineColor;
    outline->width = 6;
    outline->SetEnabled(false);
    if (startAsleep)
        if (auto* rb = gameObject().GetComponent<Rigidbody>()) rb->Sleep();
}

void Grabbable::Update()
{
    float y = transform().position().y;
    // Without the tag the gun's ray no longer picks the object up, though one already held is not
    // let go by this. Below -20 the object is destroyed.
    if (gameObject().CompareTag("CanGrab") && y < -2) gameObject().tag = "Untagged";
    if (y < -20) world().Destroy(gameObject());
}

void Grabbable::OnCollisionEnter(const Collision& collision)
{
    OnImpact(collision);
}

void Grabbable::OnImpact(const Collision& collision)
{
    float v = Magnitude(collision.relativeVelocity);
    // The thresholds are separate: speed 7 gives sound without haptics, 12 gives both, and 12
    // against a NoHitSound object gives the haptics alone.
    if (v > 10) Invoke("smallHaptic", [this] { smallHaptic(); }, 0.1f);
    if (v > 5 && !(collision.collider && collision.collider->gameObject().CompareTag("NoHitSound"))) {
        GameManager* gm = GameManager::Instance.get();
        Player* player = gm ? dynamic_cast<Player*>(gm->player.get()) : nullptr;
        if (player && player->ObjectHitFeedback) {
            FeedbackPlayer* hit = player->ObjectHitFeedback.get();
            // The player's one hit feedback is shared between objects, so it is moved here before
            // it plays.
            hit->transform().SetPosition(transform().position());
            hit->PlayFeedbacks();
        }
        if (ExtraHitSoundFeedback) ExtraHitSoundFeedback->PlayFeedbacks();
        world().Sub<HitFeedback>().Report(HitKind::Impact, transform().position(), v);
    }
}

void Grabbable::smallHaptic()
{
    if (GameManager* gm = GameManager::Instance.get(); gm && !kIsAndroid) gm->Haptic(HapticPreset::LightImpact);
}

void Grabbable::OnDestroy()
{
    if (LoopingSoundFeedback) LoopingSoundFeedback->StopFeedbacks();
}

void Grabbable::OnGrab()
{
    isGrabbed = true;
    if (outline) outline->SetEnabled(true);
    // Only a body frozen on all axes is freed; partial constraints stay as they are.
    if (auto* rb = gameObject().GetComponent<Rigidbody>(); rb && rb->constraints == RigidbodyConstraints::FreezeAll)
        rb->constraints = RigidbodyConstraints::None;
    grabbedTime = time().time;
    if (GrabFeedback) GrabFeedback->PlayFeedbacks();
}

void Grabbable::OnRelease()
{
    // grabbedTime is kept, so HasBeenGrabbed still answers true after the release.
    isGrabbed = false;
    if (outline) outline->SetEnabled(false);
    if (ThrowFeedback) ThrowFeedback->PlayFeedbacks();
}

Vector3 Grabbable::BeamPoint() const { return transform().position(); }

void Shield::OnGrab()
{
    // Makes the shield a free body when the beam strikes it directly, a case in which the gun's
    // own swap from enemy to shield is not used.
    if (auto* rb = gameObject().GetComponent<Rigidbody>()) rb->isKinematic = false;
    transform().SetParent(nullptr, true);
    if (enemy) enemy->LooseShield();
    Grabbable::OnGrab();
}

void Shield::OnRelease() { Grabbable::OnRelease(); }

void KillInstantly::Start()
{
    // Removes the marker, not the object carrying it; zero or less keeps it for good.
    if (autoRemoveSeconds > 0) world().Destroy(this, autoRemoveSeconds);
}

GH_REFLECT(Grabbable)
{
    t.Field("isGrabbed", &Grabbable::isGrabbed);
    t.Field("outline", &Grabbable::outline);
    t.Field("innerPart", static_cast<bool Grabbable::*>(&Grabbable::innerPart));
    t.Field("grabbedTime", &Grabbable::grabbedTime);
    t.Field("startAsleep", &Grabbable::startAsleep);
    t.Field("GrabFeedback", &Grabbable::GrabFeedback);
    t.Field("ThrowFeedback", &Grabbable::ThrowFeedback);
    t.Field("LoopingSoundFeedback", &Grabbable::LoopingSoundFeedback);
    t.Field("ExtraHitSoundFeedback", &Grabbable::ExtraHitSoundFeedback);
}

GH_REFLECT_DERIVED(Shield, Grabbable)
{
    t.Field("enemy", &Shield::enemy);
}

GH_REFLECT(Weapon)
{
    t.Field("meleeDamage", &Weapon::meleeDamage);
    t.Field("range", &Weapon::range);
    t.Field("HitFeedback", &Weapon::HitFeedback);
}

GH_REFLECT(KillInstantly)
{
    t.Field("autoRemoveSeconds", &KillInstantly::autoRemoveSeconds);
}

} // namespace gh::game
