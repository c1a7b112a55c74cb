// A scene: the objects loaded together under one name and unloaded together.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

class GameObject;
class World;

class Scene {
public:
    Scene(World& world, std::string name) : world_(&world), name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    World& world() const { return *world_; }
    const std::vector<GameObject*>& rootObjects() const { return roots_; }
    size_t objectCount() const { return objects_.size() - freeSlots_; }
    // A root object by name, or an object by path from a root ("Canvas/Panel/Button").
    GameObject* Find(std::string_view nameOrPath) const;

private:
    friend class World;
    friend class Transform;
    friend class GameObject;
    GameObject& Adopt(std::unique_ptr<GameObject> object, bool asRoot);
    std::unique_ptr<GameObject> Release(GameObject& object);
    void OnReparented(GameObject& object, Scene* target);
    int RootIndex(const GameObject& object) const;
    void CompactSlots();

    World* world_;
    std::string name_;
    // In creation order (finds by name return the oldest). A released object leaves an empty slot,
    // squeezed out now and then, so unloading a big scene is not quadratic.
    std::vector<std::unique_ptr<GameObject>> objects_;
    size_t freeSlots_ = 0;
    std::vector<GameObject*> roots_;
};

} // namespace gh
