// The player: the camera and the hand. Takes hits from punches, bullets and dangerous things, dies with
// a small physical collapse, gives a thumbs-up on a win and wears the chosen hand skin.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/core/LevelContracts.h"

namespace gh {
class FeedbackPlayer;
class GameObject;
class World;
} // namespace gh

namespace gh::game {

class GravityGunPointer;
class HandSkin;

class Player : public Component, public PlayerLife {
public:
    int32_t health = 100;
    Ref<GravityGunPointer> gravityGun;
    Ref<GameObject> damageIndicator;
    Ref<GameObject> playerItemSpawn;
    Ref<HandSkin> handSkin;
    Ref<FeedbackPlayer> OnGetHitFeedback;
    Ref<FeedbackPlayer> ObjectHitFeedback;

    void Start() override;
    void Hit(int32_t power);
    void Die();
    void setSkin(HandSkin* skin) override;
    GameObject* itemSpawnPoint() const override { return playerItemSpawn.get(); }
    void UpdateSkin();
    void onState();
    void showUpgradeAbilityFX() override;

    // Where bullets and dangerous things aim: 1 unit below the main camera.
    static Vector3 BodyPoint(World& world);
};

} // namespace gh::game
