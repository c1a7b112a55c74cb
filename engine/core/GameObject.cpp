#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include <algorithm>

namespace gh {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const
{
    // Asked for every component several times a frame; kept until any activity or parent changes.
    const uint64_t epoch = world_->hierarchyEpoch();
    if (activeEpoch_ == epoch) return activeInHierarchy_;
    bool active = true;
    for (const Transform* t = &transform_; t && active; t = t->parent())
        if (!t->gameObject().activeSelf_) active = false;
    activeInHierarchy_ = active;
    activeEpoch_ = epoch;
    return active;
}

void GameObject::SetActive(bool active)
{
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->HierarchyChanged();
    OnHierarchyChanged();
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component)
{
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    world_->RegisterComponent(*c);
    return c;
}

void GameObject::OnHierarchyChanged()
{
    bool active = activeInHierarchy();
    // Copy: OnEnable may add components.
    std::vector<Component*> list;
    list.reserve(components_.size());
    for (auto& c : components_) list.push_back(c.get());
    for (Component* c : list) {
        if (c->destroyPending()) continue;
        if (active) {
            world_->ActivateComponent(*c);
        } else {
            world_->DeactivateComponent(*c);
            // Routines end with their object's activity, at once: switching it back on in the same
            // frame must not revive them.
            world_->StopRoutines(*c);
        }
    }
    auto children = transform_.children();
    for (Transform* ch : children) ch->gameObject().OnHierarchyChanged();
}

void GameObject::RemoveComponent(Component* c)
{
    auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
    if (it != components_.end()) components_.erase(it);
}

} // namespace gh
