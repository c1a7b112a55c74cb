#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"
#include "game/play/Level.h"
#include "game/play/LevelCoin.h"
#include "game/play/LevelKey.h"

namespace gh::game {

GH_REFLECT(LevelCoin) { t.Field("pickupFxPrefab", &LevelCoin::pickupFxPrefab); }
GH_REFLECT(LevelKey) { t.Field("pickupFxPrefab", &LevelKey::pickupFxPrefab); }

namespace {
// A pickup's effect outlives the pickup, then goes by itself.
constexpr float kPickupFxSeconds = 2.0f;

void SpawnPickupFx(GameObject* prefab, const Vector3& at)
{
    if (!prefab) return;
    if (GameObject* fx = Instantiate(*prefab, at, kIdentityRotation)) fx->world().Destroy(*fx, kPickupFxSeconds);
}
} // namespace

void LevelCoin::OnTriggerEnter(Collider& other) { Collect(other.gameObject()); }

void LevelCoin::Collect(GameObject& other)
{
    if (!other.CompareTag("CanGrab") || destroyPending()) return;
    SpawnPickupFx(pickupFxPrefab.get(), transform().position());
    Log::Info("PICKUP COIN!");
    if (GameManager* gm = GameManager::Instance.get(); gm && gm->level) gm->level->coinsValue += kCoinValue;
    world().Destroy(gameObject());
}

void LevelKey::OnTriggerEnter(Collider& other) { Collect(other.gameObject()); }

void LevelKey::Collect(GameObject& other)
{
    if (!other.CompareTag("CanGrab") || destroyPending()) return;
    SpawnPickupFx(pickupFxPrefab.get(), transform().position());
    Log::Info("PICKUP KEY!");
    if (GameManager* gm = GameManager::Instance.get()) gm->pickupKey();
    world().Destroy(gameObject());
}

} // namespace gh::game
