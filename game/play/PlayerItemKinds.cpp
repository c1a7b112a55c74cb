/*
 * Drives the items the player grabs, all of them by watching isGrabbed every frame. Bomb and buzz
 * saw first join the game core's record and then size themselves by level. A held bomb gets its
 * fuse lit, while a released saw leaves physics and moves itself along the gun's direction.
 */
#include "game/play/PlayerItemKinds.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"
#include "game/play/Explosion.h"
#include "game/play/Grabbable.h"
#include "game/play/GravityGunPointer.h"
#include "game/play/Player.h"
#include <cstdio>

namespace gh::game {

GH_REFLECT_DERIVED(PlayerItemBomb, PlayerItem)
{
    t.Field("FuseParticles", &PlayerItemBomb::FuseParticles);
    t.Field("grabbable", &PlayerItemBomb::grabbable);
    t.Field("explosive", &PlayerItemBomb::explosive);
}
GH_REFLECT_DERIVED(PlayerItemBuzzSaw, PlayerItem)
{
    t.Field("grabbable", &PlayerItemBuzzSaw::grabbable);
    t.Field("inner", &PlayerItemBuzzSaw::inner);
    t.Field("rigidBody", &PlayerItemBuzzSaw::rigidBody);
    t.Field("hasBeenPickedUp", &PlayerItemBuzzSaw::hasBeenPickedUp);
    t.Field("isStuck", &PlayerItemBuzzSaw::isStuck);
    t.Field("dir", &PlayerItemBuzzSaw::dir);
}
GH_REFLECT(SmallPlayerBomb)
{
    t.Field("FuseParticles", &SmallPlayerBomb::FuseParticles);
    t.Field("grabbable", &SmallPlayerBomb::grabbable);
    t.Field("bombObject", &SmallPlayerBomb::bombObject);
}

void LightFuseWhenHeld(const Grabbable* grabbable, GameObject* fuse)
{
    if (grabbable && grabbable->isGrabbed && fuse && !fuse->activeSelf()) fuse->SetActive(true);
}

// ---- bomb ----

void PlayerItemBomb::Start()
{
    // Comes first because it can change level, which the sizes below are worked out from.
    JoinCore();
    grabbable = gameObject().GetComponent<Grabbable>();
    explosive = gameObject().GetComponent<Explosive>();
    float s = ScaleFor(level);
    transform().SetLocalScale(Vector3(s));
    if (!explosive || !explosive->ExplosionPrefab) return;
    // The template itself: every blast made from it from now on is this bomb's size.
    GameObject& blast = *explosive->ExplosionPrefab;
    // At level 2 the bomb's scale is 0.57, the force 134, the radius 1.3 and the blast's scale
    // 0.855.
    float force = ForceFor(level);
    if (auto* e = blast.GetComponent<Explosion>()) {
        e->force = force;
        e->radius = RadiusFor(level);
    }
    blast.transform().SetLocalScale(Vector3(1.5f * s));
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(force));
    Log::Info(std::string("EXPLOSIVE:") + text);
}

void PlayerItemBomb::Update() { LightFuseWhenHeld(grabbable.get(), FuseParticles.get()); }

// ---- buzz saw ----

void PlayerItemBuzzSaw::Start()
{
    JoinCore();
    grabbable = gameObject().GetComponent<Grabbable>();
    rigidBody = gameObject().GetComponent<Rigidbody>();
    // Each level adds a tenth of the base size: level 3 gives 1.3.
    float s = float(level) * 0.1f + 1;
    transform().SetLocalScale(Vector3(s));
}

void PlayerItemBuzzSaw::Update()
{
    const float dt = time().deltaTime;
    const bool held = grabbable && grabbable->isGrabbed;
    // An untouched saw does nothing; hasBeenPickedUp is what separates it from a thrown one.
    if (!held && !hasBeenPickedUp) return;
    if (held) {
        // Held, the blade spins twice as fast as in flight.
        if (inner) inner->transform().Rotate(Vector3(0, kSpinDegreesPerSecond * dt, 0), Space::Self);
        hasBeenPickedUp = true;
    } else {
        // Kinematic, so that forces and gravity do not disturb the position steps below.
        if (rigidBody) rigidBody->isKinematic = true;
        // Without the tag the flying saw no longer counts as grabbable in searches such as
        // ExtraSpawner's.
        if (gameObject().CompareTag("CanGrab")) gameObject().tag = "Untagged";
        // The direction is taken once, on the first free frame, so turning the gun later does not
        // steer the saw. If the gun can't be found, dir stays zero and the saw hovers and tries
        // again next frame.
        if (dir == Vector3(0.0f)) {
            GameManager* gm = GameManager::Instance.get();
            Player* player = gm ? dynamic_cast<Player*>(gm->player.get()) : nullptr;
            if (player && player->gravityGun && player->gravityGun->FloatPoint)
                dir = player->gravityGun->FloatPoint->transform().forward();
        }
        // Added once per frame: with a dir of unit length, 60 frames carry the saw 4.8 units.
        transform().SetPosition(transform().position() + kStepPerFrame * dir);
        Log::Info("ALLALAAL");
    }
    if (inner) inner->transform().Rotate(Vector3(0, kSpinDegreesPerSecond * dt, 0), Space::Self);
}

// ---- small bomb ----

void SmallPlayerBomb::Start()
{
    grabbable = gameObject().GetComponent<Grabbable>();
    if (bombObject) {
        bombObject->SetActive(false);
        // The delayed call holds its own reference and tests it, as the bomb may be gone by then.
        Ref<GameObject> shown = bombObject;
        Invoke("showBomb", [shown] {
            if (shown) shown->SetActive(true);
        }, kShowDelay);
    }
}

void SmallPlayerBomb::Update() { LightFuseWhenHeld(grabbable.get(), FuseParticles.get()); }

} // namespace gh::game
