/*
 * Collects coins and keys when something tagged "CanGrab" enters their trigger. Both Collect
 * methods keep one order: guard, mark as collected, effect, log, hit report, credit, destroy. The
 * coin credits the current level's payout, while the key goes through the GameManager.
 */
#include "engine/anim/FeedbackPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"
#include "game/play/HitFeedback.h"
#include "game/core/Level.h"
#include "game/play/LevelCoin.h"
#include "game/play/LevelKey.h"

namespace gh::game {

GH_REFLECT(LevelCoin) { t.Field("pickupFxPrefab", &LevelCoin::pickupFxPrefab); }
GH_REFLECT(LevelKey) { t.Field("pickupFxPrefab", &LevelKey::pickupFxPrefab); }

void LevelCoin::OnTriggerEnter(Collider& other) { Collect(other.gameObject()); }

void LevelCoin::Collect(GameObject& other)
{
    // Several colliders of one thrown body can enter in one step, before the coin goes at the frame's end.
    if (collected || !other.CompareTag("CanGrab") || destroyPending()) return;
    // Set before anything else runs, so a second collider entering finds the pickup taken and
    // cannot pay twice.
    collected = true;
    if (pickupFxPrefab)
        if (GameObject* fx = Instantiate(*pickupFxPrefab, transform().position(), kIdentityRotation))
            if (auto* feedback = fx->GetComponentInChildren<FeedbackPlayer>()) feedback->Initialization(gameObject());
    Log::Info("PICKUP COIN!");
    world().Sub<HitFeedback>().Report(HitKind::Pickup, transform().position());
    // With no manager or no level the coin is still used up, only nothing is paid.
    if (GameManager* gm = GameManager::Instance.get(); gm && gm->level) gm->level->coinsValue += kCoinValue;
    world().Destroy(gameObject());
}

void LevelKey::OnTriggerEnter(Collider& other) { Collect(other.gameObject()); }

void LevelKey::Collect(GameObject& other)
{
    if (collected || !other.CompareTag("CanGrab") || destroyPending()) return;
    collected = true;
    if (pickupFxPrefab) Instantiate(*pickupFxPrefab, transform().position(), kIdentityRotation);
    Log::Info("PICKUP KEY!");
    world().Sub<HitFeedback>().Report(HitKind::Pickup, transform().position());
    // Needs only the manager; unlike the coin it does not look for a level.
    if (GameManager* gm = GameManager::Instance.get()) gm->pickupKey();
    world().Destroy(gameObject());
}

} // namespace gh::game
