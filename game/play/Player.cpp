/*
 * Runs the player's life from placement at the origin to death or victory. Start hooks the player
 * to the GameManager, whose state changes then reach onState; hits lower health until Die switches
 * the gun off and hands the camera and the hand to physics. The gun, its aim line and the other
 * linked objects are optional, so each use checks for null first.
 */
#include "game/play/Player.h"
#include "game/art/HandSkinArt.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/shapes/ShapeLine.h"
#include "game/core/GameManager.h"
#include "game/art/HandSkin.h"
#include "game/play/GravityGunPointer.h"

namespace gh::game {

Vector3 Player::BodyPoint(World& world)
{
    // Without a main camera the result is a fixed point 1 unit above the origin, so callers still
    // get a usable position.
    Camera* cam = Camera::main(world);
    return cam ? cam->transform().position() - Vector3(0, 1, 0) : Vector3(0, 1, 0);
}

void Player::Start()
{
    // The pose is reset before the manager learns of this player.
    transform().SetPositionAndRotation(Vec3::zero, kIdentityRotation);
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->player = this;
        gm->OnStateChange.AddListener(this, [this](auto&&...) { onState(); });
    }
}

void Player::onState()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || gm->currentState() != State::Win || !gravityGun) return;
    if (gravityGun->AimLine) gravityGun->AimLine->SetEnabled(false);
    gravityGun->ThumbsUp();
}

void Player::showUpgradeAbilityFX()
{
    if (gravityGun) gravityGun->showUpgradeAbilityFX();
}

void Player::Hit(int32_t power)
{
    if (isDead) return;
    // From health 100 a hit of 30 leaves 70 and plays the feedback, while a hit of 20 is taken
    // silently because the test is for more than 20.
    if (health > 0) health -= power;
    if (power > 20 && OnGetHitFeedback) OnGetHitFeedback->PlayFeedbacks();
    if (health <= 0) Die();
}

void Player::Die()
{
    GameManager* gm = GameManager::Instance.get();
    // A won level cannot be lost: this returns before isDead is set, even if health has already
    // run out.
    if (gm && gm->currentState() == State::Win) return;
    if (OnGetHitFeedback) OnGetHitFeedback->PlayFeedbacks();
    isDead = true;
    if (gravityGun) {
        gravityGun->Release();
        if (gravityGun->AimLine) gravityGun->AimLine->SetEnabled(false);
        gravityGun->SetEnabled(false);
    }
    if (damageIndicator) damageIndicator->SetActive(true);

    if (Camera* cam = Camera::main(world())) {
        GameObject& c = cam->gameObject();
        if (!c.GetComponent<Collider>()) c.AddComponent<BoxCollider>();
        Rigidbody* rb = c.GetComponent<Rigidbody>();
        if (!rb) rb = c.AddComponent<Rigidbody>();
        // Leaves only vertical movement and rotation about Z free, so the camera drops in place.
        rb->constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ
                          | RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY;
        rb->AddTorque(Vector3(0.2f, 1, 0));
    }
    if (gravityGun && gravityGun->LookAt) {
        for (Transform* child : gravityGun->LookAt->transform().children()) {
            GameObject& hand = child->gameObject();
            // Only the first child with this exact name gets a body; the break below ends the
            // search there.
            if (hand.name != "hand") continue;
            auto* box = hand.AddComponent<BoxCollider>();
            box->size = Vector3(0.22f, 0.05f, 0.11f);
            auto* rb = hand.AddComponent<Rigidbody>();
            rb->AddTorque(Vector3(1.5f, -0.2f, 0.6f));
            rb->AddForce(Vector3(0.3f, 0.2f, 1.2f), ForceMode::Impulse);
            break;
        }
    }
}

void Player::setSkin(HandSkin* skin)
{
    handSkin = skin;
    UpdateSkin();
}

void Player::UpdateSkin()
{
    if (!handSkin) {
        // The skin may be unset, for instance after setSkin(nullptr), and the hand then keeps its
        // present look.
        Log::Warning("No HandSkin set on Player");
        return;
    }
    Log::Info("NEW SKIN SET ON PLAYER: " + handSkin->id);
    if (!gravityGun) return;
    DressHand(handSkin.get(), gravityGun->handMesh.get(), gravityGun->sleeveMesh.get());
}

GH_REFLECT(Player)
{
    t.Field("health", &Player::health);
    // isDead is inherited, so its member pointer has the base class's type and is cast to
    // Player's.
    t.Field("isDead", static_cast<bool Player::*>(&Player::isDead));
    t.Field("gravityGun", &Player::gravityGun);
    t.Field("damageIndicator", &Player::damageIndicator);
    t.Field("playerItemSpawn", &Player::playerItemSpawn);
    t.Field("handSkin", &Player::handSkin);
    t.Field("OnGetHitFeedback", &Player::OnGetHitFeedback);
    t.Field("ObjectHitFeedback", &Player::ObjectHitFeedback);
    t.Method("Die", &Player::Die);
    t.Method("UpdateSkin", &Player::UpdateSkin);
}

} // namespace gh::game
