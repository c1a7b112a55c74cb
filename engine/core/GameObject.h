// A thing in a scene: a name, a tag, a layer, an active switch, a transform and its components.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

class Component;
class Scene;
class World;

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T, class... A>
    T* AddComponent(A&&... args)
    {
        auto c = MakeComponent<T>(std::forward<A>(args)...);
        T* raw = c.get();
        AddComponent(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const
    {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) out.push_back(t);
        return out;
    }
    // Depth first, this object included; inactive objects only with `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const
    {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The contact callbacks some component of this object overrides (ContactCallback bits).
    uint8_t contactCallbacks() const { return contactCallbacks_; }

private:
    friend class World;
    friend class Scene;
    friend class Transform;
    friend class Component;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const
    {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) out.push_back(t);
        for (Transform* ch : transform_.children()) ch->gameObject().CollectInChildren(out, includeInactive);
    }
    // Runs OnEnable/OnDisable on this subtree to match the new hierarchy state.
    void OnHierarchyChanged();
    void RemoveComponent(Component* c);

    World* world_;
    Scene* scene_ = nullptr;
    size_t sceneSlot_ = 0; // index in the scene's object list
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    uint8_t contactCallbacks_ = 0;
    mutable bool activeInHierarchy_ = true;
    mutable uint64_t activeEpoch_ = 0; // the world's hierarchy epoch activeInHierarchy_ was worked out in
};

// Shows or hides an object a screen may not have been given, or that is already gone.
inline void ShowIfPresent(GameObject* o, bool on)
{
    if (o) o->SetActive(on);
}
inline void ShowIfPresent(const Ref<GameObject>& o, bool on) { ShowIfPresent(o.get(), on); }
// The same for the object that holds a component.
inline void ShowIfPresent(Component* c, bool on)
{
    if (c) c->gameObject().SetActive(on);
}
template <class T>
    requires std::derived_from<T, Component>
void ShowIfPresent(const Ref<T>& c, bool on)
{
    ShowIfPresent(static_cast<Component*>(c.get()), on);
}

} // namespace gh
