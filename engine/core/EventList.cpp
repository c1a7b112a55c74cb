#include "engine/core/EventList.h"
#include "engine/core/World.h"

namespace gh {
namespace {
World* WorldOf(Object& target)
{
    if (auto* go = dynamic_cast<GameObject*>(&target)) return &go->world();
    if (auto* c = dynamic_cast<Component*>(&target)) return &c->world();
    return nullptr;
}
} // namespace

void EventListBase::InvokeWiredCalls() const
{
    // A copy: a call may change this list (a template's event rewired, an object destroyed).
    auto calls = wiredCalls;
    for (auto& c : calls) {
        Object* target = c.target ? c.target->target : nullptr;
        if (!target) continue;
        World* world = WorldOf(*target);
        if (world && world->setup().callWired) world->setup().callWired(c);
    }
}

} // namespace gh
