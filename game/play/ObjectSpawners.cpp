/*
 * Creates objects from templates on timers. ExtraSpawner tops up the grabbables whenever too few
 * are active, ObjectSpawner places a limited number under the level, ObjectShooter fires objects
 * along its up direction, and ObjectShooterPath sends them along a path until they are grabbed.
 * The two shooters fire on their own only while the game is in play, and ObjectSpawner waits for
 * play unless Activate is called earlier. Each timer restarts from the current time, so a long
 * frame causes no burst of catch-up spawns.
 */
#include "game/play/ObjectSpawners.h"
#include "engine/anim/TweenAnimation.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"
#include "game/play/Effects.h"
#include "game/play/InGameUIMarker.h"
#include "game/core/Level.h"
#include <cmath>

namespace gh::game {

GH_REFLECT(ExtraSpawner)
{
    t.Field("toSpawnPrefabs", &ExtraSpawner::toSpawnPrefabs);
    t.Field("minGrabbable", &ExtraSpawner::minGrabbable);
    t.Field("checkRate", &ExtraSpawner::checkRate);
    t.Field("nextCheck", &ExtraSpawner::nextCheck);
}

GH_REFLECT(ObjectSpawner)
{
    t.Field("objectPrefab", &ObjectSpawner::objectPrefab);
    t.Field("count", &ObjectSpawner::count);
    t.Field("spawnCount", &ObjectSpawner::spawnCount);
    t.Field("spawnRate", &ObjectSpawner::spawnRate);
    t.Field("startDelay", &ObjectSpawner::startDelay);
    t.Field("inheritRotation", &ObjectSpawner::inheritRotation);
    t.Field("inheritScale", &ObjectSpawner::inheritScale);
    t.Field("startTime", &ObjectSpawner::startTime);
    t.Field("nextSpawn", &ObjectSpawner::nextSpawn);
    t.Method("Activate", &ObjectSpawner::Activate);
}

GH_REFLECT(ObjectShooter)
{
    t.Field("objectPrefab", &ObjectShooter::objectPrefab);
    t.Field("force", &ObjectShooter::force);
    t.Field("shootInterval", &ObjectShooter::shootInterval);
    t.Field("ShootFX", &ObjectShooter::ShootFX);
    t.Field("nextShotTime", &ObjectShooter::nextShotTime);
    t.Method("Shoot", &ObjectShooter::Shoot);
}

GH_REFLECT(ObjectShooterPath)
{
    t.Field("objectPrefab", &ObjectShooterPath::objectPrefab);
    t.Field("shootInterval", &ObjectShooterPath::shootInterval);
    t.Field("initialDelay", &ObjectShooterPath::initialDelay);
    t.Field("maxObjects", &ObjectShooterPath::maxObjects);
    t.Field("WarningUIMarker", &ObjectShooterPath::WarningUIMarker);
    t.Field("count", &ObjectShooterPath::count);
    t.Field("ShootFX", &ObjectShooterPath::ShootFX);
    t.Field("nextShotTime", &ObjectShooterPath::nextShotTime);
    t.Method("Shoot", &ObjectShooterPath::Shoot);
}

namespace {

bool Playing()
{
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->currentState() == State::Playing;
}

Transform* LevelTransform()
{
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->level ? &gm->level->transform() : nullptr;
}

// Uniform over all orientations (a random unit quaternion).
Quaternion RandomRotation(Random& r)
{
    // The square roots keep the spread even and the length at 1: u1 = 0.25 gives a = 0.866 and b =
    // 0.5, whose squares add up to 1. The normalize only removes rounding error.
    float u1 = r.value(), u2 = r.value() * 6.2831853f, u3 = r.value() * 6.2831853f;
    float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return glm::normalize(Quaternion(a * std::cos(u2), a * std::sin(u2), b * std::sin(u3), b * std::cos(u3)));
}

} // namespace

// ---- extra spawner ----

void ExtraSpawner::Start()
{
    nextCheck = time().time + checkRate;
    usable_ = false;
    // One filled slot is enough. It also proves that the list is not empty, which the random pick
    // in Update relies on.
    for (auto& p : toSpawnPrefabs)
        if (p) usable_ = true;
    if (!usable_) Log::Warning("ExtraSpawner " + gameObject().name + ": no templates to spawn; it stays idle");
}

void ExtraSpawner::Update()
{
    const float now = time().time;
    if (!usable_ || now <= nextCheck) return;
    nextCheck = now + checkRate;
    int grabbable = 0;
    for (GameObject* o : world().FindGameObjectsWithTag("CanGrab"))
        if (o->activeInHierarchy()) grabbable += 1;
    // The limit itself still spawns: with minGrabbable at 3, three active grabbables bring one
    // more and four bring none. At most one object comes per check.
    if (grabbable > minGrabbable) return;
    Random& r = world().Stream("spawners");
    const Ref<GameObject>& pick = toSpawnPrefabs[size_t(r.Range(0, int(toSpawnPrefabs.size())))];
    // An empty slot may be picked even in a usable list; this turn is then skipped until the next
    // check.
    if (!pick) return;
    float dx = r.Range(-0.1f, 0.1f), dz = r.Range(-0.1f, 0.1f);
    Vector3 at = transform().position() + Vector3(dx, 0, dz);
    Instantiate(*pick, at, pick->transform().rotation());
}

// ---- object spawner ----

void ObjectSpawner::Start()
{
    if (Playing()) Activate();
}

void ObjectSpawner::Activate()
{
    // Start, Update and callers by name can all get here; only the first call sets the schedule,
    // so a later one cannot delay it.
    if (activated()) return;
    startTime = time().time;
    // The first object waits for the delay and one full interval: started at 10 with a delay of 1
    // and a rate of 2, it comes just after 13.
    nextSpawn = startTime + spawnRate + startDelay;
}

void ObjectSpawner::Update()
{
    if (!activated() && Playing()) Activate();
    const float now = time().time;
    if (!activated() || spawnCount >= count || now <= nextSpawn) return;
    // Counted and rescheduled before the template check, so a missing template uses up its turns
    // instead of being retried every frame.
    spawnCount += 1;
    nextSpawn = now + spawnRate;
    if (!objectPrefab) return;
    Quaternion rot = inheritRotation ? transform().rotation() : objectPrefab->transform().rotation();
    GameObject* o = Instantiate(*objectPrefab, transform().position(), rot, LevelTransform());
    if (o && inheritScale) o->transform().SetLocalScale(transform().localScale());
}

// ---- object shooter ----

void ObjectShooter::Update()
{
    if (!Playing()) return;
    const float now = time().time;
    // -1 means not scheduled yet. It is replaced in the first frame of play, so time spent before
    // play does not count towards the first shot.
    if (nextShotTime == -1) nextShotTime = now + shootInterval;
    if (now > nextShotTime) Shoot();
}

GameObject* ObjectShooter::Shoot()
{
    // Rescheduled first, so a missing template is tried once per interval, and a direct call also
    // pushes back the next automatic shot.
    nextShotTime = time().time + shootInterval;
    if (!objectPrefab) return nullptr;
    GameObject* o = Instantiate(*objectPrefab, transform().position(), RandomRotation(world().Stream("spawners")));
    // The push follows the shooter's own up axis; the random rotation only changes how the object
    // is turned.
    if (o)
        if (auto* rb = o->GetComponent<Rigidbody>()) rb->AddForce(force * transform().up(), ForceMode::Impulse);
    RestartEffect(ShootFX.get());
    return o;
}

// ---- path shooter ----

void ObjectShooterPath::Start()
{
    if (!path) path = gameObject().GetComponent<TweenPath>();
    if (!path) Log::Warning("ObjectShooterPath " + gameObject().name + ": no path to send objects along");
    // The field starts as a template and is replaced by this shooter's own copy, so setting the
    // target and switching it off leave the template alone.
    if (WarningUIMarker) {
        WarningUIMarker = Instantiate(*WarningUIMarker);
        if (WarningUIMarker) {
            WarningUIMarker->target = &gameObject();
            WarningUIMarker->gameObject().SetActive(false);
        }
    }
}

std::vector<Vector3> ObjectShooterPath::WorldWaypoints() const
{
    std::vector<Vector3> out;
    if (!path) return out;
    // Local points are read in the frame of the path's parent, not of the path object itself: with
    // an unrotated, unscaled parent at (10, 0, 0), the point (1, 2, 0) becomes (11, 2, 0). Without
    // a parent they are used unchanged.
    const Transform* frame = path->isLocal ? path->transform().parent() : nullptr;
    for (const Vector3& p : path->waypoints) {
        Vector3 w = frame ? frame->TransformPoint(p) : p;
        if (path->isRelative) w += transform().position();
        out.push_back(w);
    }
    return out;
}

void ObjectShooterPath::Update()
{
    if (!Playing()) return;
    const float now = time().time;
    if (nextShotTime == -1) nextShotTime = now + initialDelay;
    if (now > nextShotTime) Shoot();
}

GameObject* ObjectShooterPath::Shoot()
{
    // -1 means no limit. The count covers shots fired, not objects still alive, so destroying one
    // does not free a place.
    if (maxObjects != -1 && count >= maxObjects) return nullptr;
    if (WarningUIMarker) WarningUIMarker->Warn();
    GameObject* o = objectPrefab ? Instantiate(*objectPrefab, transform().position(), RandomRotation(world().Stream("spawners"))) : nullptr;
    if (o) {
        Rigidbody* rb = o->GetComponent<Rigidbody>();
        // The freeze keeps physics from pulling the object off its path, and it is also the mark
        // the tween's update watches: once the constraints read None, the tween is killed. Without
        // it the tween would end at its first update.
        if (rb) rb->constraints = RigidbodyConstraints::FreezeAll;
        std::vector<Vector3> points = WorldWaypoints();
        if (!points.empty() && path) {
            // The callback outlives this call, so it holds Refs and tests them, as the object or
            // its body may be gone by then.
            Ref<Rigidbody> body = rb;
            Ref<GameObject> object = o;
            // Being speed based, the tween takes path->duration as a speed rather than a time. Its
            // target must stay the object, because the callback's Kill finds the tween by it.
            Tween::Path(o->transform(), points, path->duration, PathType::CatmullRom, PathMode::Full3D, 10)
                .SetSpeedBased()
                .SetEase(path->ease)
                .SetTarget(*o)
                .OnUpdate([body, object] {
                    // A grab clears the freeze: the object leaves its path and stays with the gun.
                    if (body && object && body->constraints == RigidbodyConstraints::None)
                        object->world().Sub<Tweens>().Kill(*object);
                });
        }
    }
    RestartEffect(ShootFX.get());
    count += 1;
    nextShotTime = time().time + shootInterval;
    return o;
}

} // namespace gh::game
