/*
 * Moves a kinematic bullet by script until something stops it, then hands it to physics. `Start`
 * fixes the direction once, and `FixedUpdate` casts a ray over the coming step before moving, so a
 * fast bullet does not skip thin colliders. A hit, a grab or an impact goes through `StopFlying`,
 * whose `isHit` ends the scripted flight and the damage check for good.
 */
#include "game/play/Bullet.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/TrailRenderer.h"
#include "game/core/GameManager.h"
#include "game/play/Player.h"

namespace gh::game {

Vector3 Bullet::AimPoint(const Vector3& cam, float randomX, float randomY, bool alwaysMiss)
{
    Vector3 aim(cam.x + randomX, cam.y + randomY - 0.5f, cam.z);
    // Pushes a near aim outwards to at least 0.5 from the camera's x: an offset of -0.3 becomes
    // -0.8, and exactly 0 becomes 0.5.
    if (alwaysMiss && std::fabs(aim.x - cam.x) < 0.75f) aim.x += aim.x < cam.x ? -0.5f : 0.5f;
    return aim;
}

void Bullet::Start()
{
    body = gameObject().GetComponent<Rigidbody>();
    if (body) body->isKinematic = true;
    startTime = time().time;
    mainCamera = Camera::main(world());
    if (!mainCamera) return;
    float rx = world().random.Range(-1.0f, 1.0f);
    float ry = world().random.Range(-1.0f, 0.0f);
    Vector3 aim = AimPoint(mainCamera->transform().position(), rx, ry, AlwaysMiss);
    Vector3 away = transform().position() - aim;
    // Forward points away from the aim, which is why the flight direction in `FixedUpdate` is
    // minus forward.
    if (SqrMagnitude(away) > 1e-8f) transform().SetRotation(LookRotation(away));
}

void Bullet::StopFlying()
{
    if (body) {
        body->isKinematic = false;
        body->detectCollisions = true;
        // It drops or hangs where it stopped: the flight was the script's, not the body's.
        body->SetVelocity(Vec3::zero);
    }
    isHit = true;
    if (auto* trail = gameObject().GetComponentInChildren<TrailRenderer>()) trail->emitting = false;
}

void Bullet::FixedUpdate()
{
    const float dt = time().fixedDeltaTime;
    if (!isHit) {
        Vector3 dir = -transform().forward();
        Vector3 from = transform().position() + dir * 0.5f;
        // Trigger volumes (the player's reach, water) never stop a bullet.
        auto hits = Physics::RaycastAll(world(), Ray(from, dir), Speed * dt, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
        for (const RaycastHit& hit : hits) {
            StopFlying();
            transform().SetPosition(hit.point);
            if (hit.collider)
                if (auto* rb = hit.collider->gameObject().GetComponent<Rigidbody>())
                    rb->AddForceAtPosition(dir * (2 * Speed), hit.point, ForceMode::Impulse);
        }
        if (!isHit) {
            transform().SetPosition(transform().position() + dir * (Speed * dt));
            // The player is found by distance, not by collider, and only in a step whose ray hit
            // nothing.
            if (Distance(transform().position(), Player::BodyPoint(world())) < 0.5f) {
                GameManager* gm = GameManager::Instance.get();
                if (auto* player = gm ? dynamic_cast<Player*>(gm->player.get()) : nullptr) player->Hit(BULLET_DAMAGE);
                world().Destroy(gameObject());
                return;
            }
        }
    }
    if (time().time > startTime + MaxLifeSeconds) world().Destroy(gameObject());
    // Holding the bullet keeps restarting its life, so `MaxLifeSeconds` counts from the release.
    if (isGrabbed) startTime = time().time;
}

void Bullet::OnGrab()
{
    StopFlying();
    Grabbable::OnGrab();
}

void Bullet::OnImpact(const Collision& collision)
{
    Grabbable::OnImpact(collision);
    // Stopping again would zero the velocity of a bullet already thrown or falling.
    if (!isHit) StopFlying();
}

GH_REFLECT_DERIVED(Bullet, Grabbable)
{
    t.Field("Speed", &Bullet::Speed);
    t.Field("MaxLifeSeconds", &Bullet::MaxLifeSeconds);
    t.Field("AlwaysMiss", &Bullet::AlwaysMiss);
    t.Field("isHit", &Bullet::isHit);
}

} // namespace gh::game
