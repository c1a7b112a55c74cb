/*
 * Owns the objects of one scene in numbered slots and passes them between scenes. Adopt gives an
 * object a slot and a back pointer, Release empties the slot, and OnReparented chains the two to
 * move a subtree. The slot number stored in an object must match its place in objects_, so
 * CompactSlots renumbers.
 */
#include "engine/core/Scene.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include <algorithm>

namespace gh {

// Defined here because destroying the unique_ptr members needs GameObject to be a complete type.
Scene::~Scene() = default;

GameObject* Scene::Find(std::string_view nameOrPath) const
{
    size_t slash = nameOrPath.find('/');
    std::string_view rootName = nameOrPath.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name != rootName || r->destroyPending()) continue;
        if (slash == std::string_view::npos) return r;
        // A root that lacks the rest of the path does not end the search: another root of the same
        // name gets its turn.
        if (Transform* t = r->transform().Find(nameOrPath.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

GameObject& Scene::Adopt(std::unique_ptr<GameObject> object, bool asRoot)
{
    GameObject& ref = *object;
    ref.scene_ = this;
    ref.sceneSlot_ = objects_.size();
    objects_.push_back(std::move(object));
    if (asRoot) roots_.push_back(&ref);
    return ref;
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object)
{
    std::erase(roots_, &object);
    size_t slot = object.sceneSlot_;
    // A slot number that does not lead back to this object yields null.
    if (slot >= objects_.size() || objects_[slot].get() != &object) return nullptr;
    std::unique_ptr<GameObject> out = std::move(objects_[slot]);
    ++freeSlots_;
    out->scene_ = nullptr;
    // With 100 slots, 64 empty ones are too few; the 65th triggers compaction.
    if (freeSlots_ > 64 && freeSlots_ * 2 > objects_.size()) CompactSlots();
    return out;
}

void Scene::CompactSlots()
{
    std::erase(objects_, nullptr);
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneSlot_ = i;
    freeSlots_ = 0;
}

void Scene::OnReparented(GameObject& object, Scene* target)
{
    // Root list follows the parent link; ownership follows the parent's scene.
    bool isRoot = object.transform().parent() == nullptr;
    std::erase(roots_, &object);
    if (target == this || !target) {
        if (isRoot) roots_.push_back(&object);
        return;
    }
    std::vector<GameObject*> subtree;
    std::vector<Transform*> stack{&object.transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        subtree.push_back(&t->gameObject());
        for (Transform* c : t->children()) stack.push_back(c);
    }
    for (GameObject* g : subtree) {
        auto owned = Release(g == &object ? object : *g);
        if (owned) target->Adopt(std::move(owned), g == &object && isRoot);
    }
}

int Scene::RootIndex(const GameObject& object) const
{
    auto it = std::find(roots_.begin(), roots_.end(), &object);
    return int(it - roots_.begin());
}

} // namespace gh
