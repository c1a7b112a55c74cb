/*
 * Creates bullets and times shots: Gun::Shoot spawns a bullet, passes on its speed and miss
 * setting and plays the effects, while GunAutoShoot calls Shoot on a timer during play.
 */
#include "game/play/Gun.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"
#include "game/play/Bullet.h"
#include "game/play/Effects.h"

namespace gh::game {

void Gun::Start()
{
    if (autoDebugShoot) InvokeRepeating("Shoot", [this] { Shoot(); }, 1.0f, 1.0f);
}

void Gun::Shoot()
{
    if (!BulletPrefab) return;
    Transform& muzzle = bulletSpawnPoint ? bulletSpawnPoint->transform() : transform();
    // The bullet starts 0.3 units against the muzzle's forward axis: a muzzle at z = 2 with
    // forward +z spawns it at z = 1.7.
    Vector3 at = muzzle.position() - 0.3f * muzzle.forward();
    GameObject* copy = Instantiate(*BulletPrefab, at, kIdentityRotation);
    if (!copy) return;
    if (auto* b = copy->GetComponent<Bullet>()) {
        // The flag is only ever raised, so a prefab that already has it set keeps it.
        if (AlwaysMiss) b->AlwaysMiss = true;
        b->Speed = BulletSpeed;
    }
    RestartEffect(ShootFX.get());
    if (shootFeedback) shootFeedback->PlayFeedbacks();
}

void GunAutoShoot::Start()
{
    if (!gun) gun = gameObject().GetComponent<Gun>();
}

void GunAutoShoot::Update()
{
    GameManager* gm = GameManager::Instance.get();
    if (!active || !gm || gm->currentState() != State::Playing) return;
    const float now = time().time;
    // -1 means not yet scheduled; the start delay counts from the first active frame in play.
    if (nextShotTime == -1) nextShotTime = now + shootStartDelay;
    // A failed roll leaves nextShotTime alone, so the chance is tried again on the next frame.
    if (now > nextShotTime && world().random.value() < randomShootChance) {
        if (gun) gun->Shoot();
        nextShotTime = now + shootInterval;
    }
}

GH_REFLECT_DERIVED(Gun, Weapon)
{
    t.Field("bulletSpawnPoint", &Gun::bulletSpawnPoint);
    t.Field("BulletPrefab", &Gun::BulletPrefab);
    t.Field("ShootFX", &Gun::ShootFX);
    t.Field("BulletSpeed", &Gun::BulletSpeed);
    t.Field("AlwaysMiss", &Gun::AlwaysMiss);
    t.Field("autoDebugShoot", &Gun::autoDebugShoot);
    t.Field("shootFeedback", &Gun::shootFeedback);
    t.Method("Shoot", &Gun::Shoot);
}

GH_REFLECT(GunAutoShoot)
{
    t.Field("shootInterval", &GunAutoShoot::shootInterval);
    t.Field("shootStartDelay", &GunAutoShoot::shootStartDelay);
    t.Field("randomShootChance", &GunAutoShoot::randomShootChance);
    t.Field("active", &GunAutoShoot::active);
    t.Field("gun", &GunAutoShoot::gun);
}

} // namespace gh::game
