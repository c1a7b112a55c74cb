/*
 * Holds small independent components that react to nearness, triggers or collisions. Dangerous and
 * PondFish poll positions each frame, while Water and FreezeAllUntilCollision wait for physics
 * callbacks. Each keeps its state in its own fields, so they can be used apart from one another.
 */
#include "game/play/Hazards.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameManager.h"
#include "game/play/Enemy.h"
#include "game/play/Grabbable.h"
#include "game/play/Player.h"

namespace gh::game {

GH_REFLECT(Dangerous)
{
    t.Field("radius", &Dangerous::radius);
    t.Field("mainCamera", &Dangerous::mainCamera);
    t.Field("isHit", &Dangerous::isHit);
}

GH_REFLECT(Water) { t.Field("SplashFXPrefab", &Water::SplashFXPrefab); }

GH_REFLECT(PondFish)
{
    t.Field("splash", &PondFish::splash);
    t.Field("splashThresholdDown", &PondFish::splashThresholdDown);
    t.Field("splashThresholdUp", &PondFish::splashThresholdUp);
    t.Field("fish", &PondFish::fish);
    t.Field("oldYPos", &PondFish::oldYPos);
    t.Field("coolDownTimer", &PondFish::coolDownTimer);
    t.Method("Splash", &PondFish::Splash);
}

GH_REFLECT(FreezeAllUntilCollision) {}

void Dangerous::Update()
{
    if (isHit) return;
    GameManager* gm = GameManager::Instance.get();
    Player* player = gm ? dynamic_cast<Player*>(gm->player.get()) : nullptr;
    if (!player) return;
    // The distance runs to the player's body point, not the player object's origin. Once isHit is
    // set the early return above ends the checks, so the 100 is dealt a single time.
    if (Distance(transform().position(), Player::BodyPoint(world())) < radius) {
        player->Hit(100);
        isHit = true;
    }
}

bool Water::Splashes(const GameObject& other)
{
    // Tested first, so an enemy that is also a grabbable or carries the tag still makes no splash.
    if (other.GetComponent<Enemy>()) return false;
    return other.GetComponent<Grabbable>() || other.CompareTag("MakeSplash");
}

void Water::OnTriggerEnter(Collider& other)
{
    if (!SplashFXPrefab) return;
    // A body's collider may sit on a child: the body's object is what fell in.
    GameObject* o = &other.gameObject();
    if (Rigidbody* rb = other.attachedRigidbody()) o = &rb->gameObject();
    if (!Splashes(*o)) return;
    auto* water = gameObject().GetComponent<Collider>();
    // With a collider on the water, the splash lands on its bounds at the point nearest the body;
    // without one, at the body's own position.
    Vector3 at = water ? water->ClosestPointOnBounds(o->transform().position()) : o->transform().position();
    Instantiate(*SplashFXPrefab, at, kIdentityRotation);
}

void PondFish::Start()
{
    // Seeds the last height, so the first Update compares against where the fish really is and not
    // against 0.
    if (fish) oldYPos = fish->transform().position().y;
}

void PondFish::Update()
{
    coolDownTimer -= time().deltaTime;
    if (!fish) return;
    float y = fish->transform().position().y;
    // A lower height than last frame means falling; an unchanged height counts as rising.
    float threshold = oldYPos > y ? splashThresholdDown : splashThresholdUp;
    // The band is slightly uneven: a threshold of 1.0 accepts heights between 0.99 and 1.02. The
    // fish may stay inside it for several frames, and the cooldown keeps those from each starting
    // a splash.
    if (y > threshold - 0.01f && y < threshold + 0.02f && coolDownTimer <= 0) Splash();
    oldYPos = y;
}

void PondFish::Splash()
{
    coolDownTimer = kCoolDown;
    splashes += 1;
    if (splash) splash->Play();
}

void FreezeAllUntilCollision::Awake()
{
    if (auto* rb = gameObject().GetComponent<Rigidbody>()) rb->constraints = RigidbodyConstraints::FreezeAll;
}

void FreezeAllUntilCollision::OnCollisionEnter(const Collision&)
{
    // Clears all constraints, including any the body had before Awake froze it. Destroying just
    // this component afterwards leaves the prop in place and lets later collisions pass without
    // effect.
    if (auto* rb = gameObject().GetComponent<Rigidbody>()) rb->constraints = RigidbodyConstraints::None;
    world().Destroy(this);
}

} // namespace gh::game
