// Spawners and shooters of props placed in a level: the extra spawner keeps a few grabbables around, the
// object spawner makes a counted stream of objects, the object shooter launches one with an impulse
// every interval, and the path shooter sends objects along an authored curve the gun can pluck them from.
#pragma once
#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include <vector>

namespace gh {
class TweenPath;
}

namespace gh::game {

class InGameUIMarker;

class ExtraSpawner : public Component {
public:
    std::vector<Ref<GameObject>> toSpawnPrefabs;
    int32_t minGrabbable = 2;
    float checkRate = 1;
    float nextCheck = 1;

    void Start() override;
    void Update() override;

private:
    bool usable_ = true;
};

class ObjectSpawner : public Component {
public:
    Ref<GameObject> objectPrefab;
    int32_t count = 5;
    int32_t spawnCount = 0;
    float spawnRate = 2;
    float startDelay = 0;
    bool inheritRotation = false;
    bool inheritScale = false;
    float startTime = -1;
    float nextSpawn = -1;

    void Start() override;
    void Update() override;
    void Activate();
    bool activated() const { return startTime != -1; }
};

class ObjectShooter : public Component {
public:
    Ref<GameObject> objectPrefab;
    float force = 1.5f;
    float shootInterval = 1;
    Ref<GameObject> ShootFX;
    float nextShotTime = -1;

    void Update() override;
    GameObject* Shoot();
};

class ObjectShooterPath : public Component {
public:
    Ref<GameObject> objectPrefab;
    float shootInterval = 1;
    float initialDelay = 0;
    int32_t maxObjects = -1;
    Ref<InGameUIMarker> WarningUIMarker;
    int32_t count = 0;
    Ref<GameObject> ShootFX;
    float nextShotTime = -1;
    Ref<TweenPath> path;

    void Start() override;
    void Update() override;
    GameObject* Shoot();
    // The path's waypoints in world space.
    std::vector<Vector3> WorldWaypoints() const;
};

} // namespace gh::game
