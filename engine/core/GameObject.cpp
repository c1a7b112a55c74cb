#include "engine/core/GameObject.h"
#include "engine/core/ProgrammerError.h"
#include "engine/core/World.h"
#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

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

namespace {
std::string TypeName(const Component& c)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(c).name();
    std::free(name);
    return out;
}
} // namespace

Component* GameObject::AddComponent(std::unique_ptr<Component> component)
{
    Component* c = component.get();
    c->gameObject_ = this;
    contactCallbacks_ |= c->contactCallbacks();
    components_.push_back(std::move(component));
    if (destroyPending()) {
        // It would wake on an object that is going (its OnDestroy may be running right now): it stays
        // inert, gets no step at all, and goes with the object. The caller still gets a valid pointer.
        c->MarkDestroyPending();
        std::string message = "AddComponent<" + TypeName(*c) + "> on \"" + name + "\", which is being destroyed";
        if (const Component* from = world_->componentInOnDestroy())
            message += ", from " + TypeName(*from) + "::OnDestroy on \"" + from->gameObject().name + "\"";
        ProgrammerErrors::Report(message + ": the component stays inert and goes with the object");
        return c;
    }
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
    if (it == components_.end()) return;
    components_.erase(it);
    contactCallbacks_ = 0;
    for (auto& other : components_) contactCallbacks_ |= other->contactCallbacks();
}

} // namespace gh
