// What a level keeps books on, as small bases the content components take on beside their own:
//   class Enemy : public Grabbable, public CountedEnemy { ... };      // also SpecialEnemy
//   class EnemySpawner : public Component, public CountedSpawner { ... };
//   class Grabbable : public Component, public SpawnAnnounced { ... };
//   class Player : public Component, public PlayerLife { ... };
//   class GravityGunPointer : public Component, public ShootingGun { ... };
//   class LevelCoin : public Component, public CoinPickup { ... };      // also KeyPickup
// The level finds them below its root by these bases, so it needs none of their headers.
#pragma once
#include "engine/core/EventList.h"
#include <cstdint>

namespace gh {
class GameObject;
}

namespace gh::game {

class HandSkin;

// An enemy the level counts: one per object, dying once.
class CountedEnemy {
public:
    virtual ~CountedEnemy() = default;
    EventList<> OnDie; // invoked once at death
    bool isAlive = false;
};

// A stream of `count` enemies, each death reported through `OnDie`. A negative count never runs out
// (the basket challenge): the level counts nothing for it, so no total can ever be reached through it.
class CountedSpawner {
public:
    virtual ~CountedSpawner() = default;
    EventList<> OnDie;
    int32_t count = 5;
    float startDelay = 0;
    bool endless() const { return count < 0; }
    // Play has begun: the stream starts (the level scene calls it when the state becomes Playing).
    virtual void Activate() {}
    // Enemies are still to come from it: the level is not won while one is.
    virtual bool stillToSpawn() const { return false; }
};

// A grabbable in a later wave: it gets a spawn effect when its wave opens, unless it is an inner part.
class SpawnAnnounced {
public:
    virtual ~SpawnAnnounced() = default;
    bool innerPart = false;
};

// A thing the hand may hold: a player item in the hand is not swapped for its upgraded record.
class Holdable {
public:
    virtual ~Holdable() = default;
    virtual bool held() const = 0;
};

// The level's coin and key pickups, shown or hidden by the player's progress when the level wakes.
class CoinPickup {
public:
    virtual ~CoinPickup() = default;
};
class KeyPickup {
public:
    virtual ~KeyPickup() = default;
};

// The player as the game core sees it.
class PlayerLife {
public:
    virtual ~PlayerLife() = default;
    bool isDead = false;
    // The gravity gun's effect for an ability upgrade.
    virtual void showUpgradeAbilityFX() {}
    // Dresses the hand in a skin.
    virtual void setSkin(HandSkin*) {}
    // Where bought items (bombs) are stacked, or none.
    virtual GameObject* itemSpawnPoint() const { return nullptr; }
};

// The player's gun as the level scene sees it: it may shoot only while a level can be played.
class ShootingGun {
public:
    virtual ~ShootingGun() = default;
    virtual void SetCanShoot(bool canShoot) = 0;
};

} // namespace gh::game
