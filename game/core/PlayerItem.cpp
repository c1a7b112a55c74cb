/*
 * Keeps an item's level in step between the core's record and other objects with the same id.
 * JoinCore copies the record's level and listens for changes, after which ReplaceByRecord swaps an
 * outdated object for a fresh copy of the record.
 */
#include "game/core/PlayerItem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/Templates.h"
#include "game/core/GameManager.h"
#include "game/core/LevelContracts.h"
#include "game/services/GameServices.h"
#include <algorithm>

namespace gh::game {

GH_REFLECT(PlayerItem)
{
    t.Field("id", &PlayerItem::id);
    t.Field("level", &PlayerItem::level);
    t.Field("startPrice", &PlayerItem::startPrice);
    t.Method("Upgrade", &PlayerItem::Upgrade);
}

// A start price of 100 at level 3 gives 250; the 64-bit sum is clamped before it is narrowed.
int32_t PlayerItem::getPrice() const
{
    return int32_t(std::clamp<int64_t>(int64_t(startPrice) + 50 * int64_t(level), 0, GameManager::kMaxCount));
}

void PlayerItem::Upgrade()
{
    level += 1;
    world().Sub<GameServices>().analytics().DesignEvent("UI:PowerUp1:Level" + std::to_string(level));
    Save();
}

void PlayerItem::Save() { world().Sub<PlayerPrefs>().SetInt(id, level); }

// Leaves out the item itself, so the record in the core's list does not find itself and try to
// join or replace itself.
PlayerItem* PlayerItem::CoreRecord() const
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return nullptr;
    for (const Ref<PlayerItem>& r : gm->playerItems)
        if (r && r.get() != this && r->id == id) return r.get();
    return nullptr;
}

void PlayerItem::JoinCore()
{
    PlayerItem* record = CoreRecord();
    if (!record) return;
    level = record->level;
    GameManager::Instance->OnPlayerItemChange.AddListener(this, [this] { ReplaceByRecord(); });
}

void PlayerItem::ReplaceByRecord()
{
    PlayerItem* record = CoreRecord();
    // Equal levels mean nothing to swap, so a change to another item leaves this one alone.
    if (!record || record->level == level) return;
    // One in the hand stays as it is; the next level holds the upgraded one.
    if (auto* g = gameObject().GetComponent<Holdable>(); g && g->held()) return;
    Transform& t = transform();
    if (GameObject* copy = Instantiate(record->gameObject(), t.position(), t.rotation(), t.parent())) copy->name = gameObject().name;
    world().Destroy(gameObject());
}

} // namespace gh::game
