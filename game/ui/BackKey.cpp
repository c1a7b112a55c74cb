/*
 * Keeps a list of back-key handlers in the order they were enabled and offers an Escape press to
 * the newest first, until one reports that it closed something. Buttons join and leave through
 * their enable and disable calls.
 */
#include "game/ui/BackKey.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/ui/SimpleButton.h"

namespace gh::game {

GH_REFLECT(BackKeyButton) {}

// Removing first keeps one entry per handler and makes a re-added one the newest.
void BackKey::Add(Component& owner, BackHandler& handler)
{
    Remove(handler);
    entries_.push_back({Ref<Component>(&owner), &handler});
}

void BackKey::Remove(const BackHandler& handler)
{
    std::erase_if(entries_, [&](const Entry& e) { return e.handler == &handler; });
}

bool BackKey::Back()
{
    // Handlers are held as plain pointers, so entries whose owner is gone must go before any call.
    std::erase_if(entries_, [](const Entry& e) { return !e.owner; });
    // A handler may open or close others: walk a copy, newest first.
    std::vector<Entry> order = entries_;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!it->owner || !it->owner->isActiveAndEnabled()) continue;
        if (it->handler->OnBack()) return true;
    }
    return false;
}

void BackKey::Update(World& world)
{
    if (world.Sub<Input>().GetKeyDown(KeyCode::Escape)) Back();
}

void BackKeyButton::OnEnable() { world().Sub<BackKey>().Add(*this, *this); }
void BackKeyButton::OnDisable() { world().Sub<BackKey>().Remove(*this); }

bool BackKeyButton::OnBack()
{
    SimpleButton* button = gameObject().GetComponent<SimpleButton>();
    // False passes the key on to the next older handler.
    if (!button || !gameObject().activeInHierarchy()) return false;
    button->OnTouch();
    return true;
}

} // namespace gh::game
