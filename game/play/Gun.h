// Guns held by shooter enemies or fixed in the level, and the timer that fires a gun on its own.
#pragma once
#include "game/play/Grabbable.h"

namespace gh::game {

class Gun : public Weapon {
public:
    Ref<GameObject> bulletSpawnPoint;
    Ref<GameObject> BulletPrefab;
    Ref<GameObject> ShootFX;
    float BulletSpeed = 5;
    bool AlwaysMiss = false;
    bool autoDebugShoot = false;
    Ref<FeedbackPlayer> shootFeedback;

    void Start() override;
    void Shoot();
};

class GunAutoShoot : public Component {
public:
    float shootInterval = 5;
    float shootStartDelay = 0;
    float randomShootChance = 1;
    bool active = true;
    float nextShotTime = -1;
    Ref<Gun> gun;

    void Start() override;
    void Update() override;
};

} // namespace gh::game
