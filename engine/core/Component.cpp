/*
 * Forwards a component's requests to the world it reaches through its owning game object, which
 * keeps the timers and routines. The accessors and forwarding calls dereference that owner
 * unchecked, so they need an attached component; SetEnabled and isActiveAndEnabled also cope with
 * none.
 */
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/Routine.h"

namespace gh {

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }
const Time& Component::time() const { return gameObject_->world().time; }

void Component::SetEnabled(bool enabled)
{
    // Setting the same value again does nothing, so the world is not asked to activate twice.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an owner, or once destruction is pending, the flag is stored but the world is not
    // told.
    if (!gameObject_ || destroyPending()) return;
    if (enabled)
        world().ActivateComponent(*this);
    else
        world().DeactivateComponent(*this);
}

bool Component::isActiveAndEnabled() const
{
    return enabled_ && gameObject_ && !destroyPending() && gameObject_->activeInHierarchy();
}

void Component::Invoke(std::string name, std::function<void()> fn, float delaySeconds)
{
    // The final 0 is the repeat interval, making this a single call.
    world().AddInvoke(*this, std::move(name), std::move(fn), delaySeconds, 0);
}

void Component::InvokeRepeating(std::string name, std::function<void()> fn, float delaySeconds, float repeatSeconds)
{
    world().AddInvoke(*this, std::move(name), std::move(fn), delaySeconds, repeatSeconds);
}

void Component::CancelInvoke() { world().CancelInvokes(*this, {}, true); }
void Component::CancelInvoke(std::string_view name) { world().CancelInvokes(*this, name, false); }
bool Component::IsInvoking(std::string_view name) const { return world().HasInvoke(*this, name, false); }
bool Component::IsInvoking() const { return world().HasInvoke(*this, {}, true); }

RoutineId Component::StartCoroutine(Routine routine) { return world().StartRoutine(*this, std::move(routine)); }
void Component::StopCoroutine(RoutineId id) { world().StopRoutine(id); }
void Component::StopAllCoroutines() { world().StopRoutines(*this); }

} // namespace gh
