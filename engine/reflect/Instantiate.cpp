/*
 * Copies an object tree in two passes. CopyTree first builds the objects and their components,
 * noting each original and its copy in the context's map and each component pair in a list.
 * InstantiateTree then walks that list and copies the fields, by which time the map covers the
 * whole tree and a reference to an object further down can be pointed at its copy. The component
 * form copies the whole owning object, then looks for the matching component in the result.
 */
#include "engine/reflect/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

namespace gh {

namespace {

// typeid of plain references: the operands have no call in them.
bool SameType(const Object& a, const Object& b) { return typeid(a) == typeid(b); }

// Recursive, parent before children, so a child is created under a copy that already exists.
GameObject* CopyTree(World& world, const GameObject& src, Transform* parent, CopyContext& ctx,
                     std::vector<std::pair<const Component*, Component*>>& pairs)
{
    GameObject* go = world.CreateObject(src.name, parent);
    go->tag = src.tag;
    go->layer = src.layer;
    if (!src.activeSelf()) go->SetActive(false);
    Transform& t = go->transform();
    t.SetLocalPosition(src.transform().localPosition());
    t.SetLocalRotation(src.transform().localRotation());
    t.SetLocalScale(src.transform().localScale());
    ctx.map[&src] = go;
    for (auto& c : src.components()) {
        if (c->destroyPending()) continue;
        const TypeInfo* info = TypeRegistry::Of(*c);
        // Such a component is logged and left out while the rest is still copied. It never enters
        // pairs, which is why the field pass can use its type info without a null check.
        if (!info || !info->createComponent) {
            const Component& unknown = *c;
            Log::Error("cannot copy component " + std::string(typeid(unknown).name()) + " of \"" + src.name + "\": its type is not registered");
            continue;
        }
        std::unique_ptr<Component> copy = info->createComponent();
        // Set before AddComponent, so the component is already in its final enabled state when it
        // is attached.
        copy->SetEnabled(c->enabled());
        Component* raw = go->AddComponent(std::move(copy));
        ctx.map[c.get()] = raw;
        pairs.emplace_back(c.get(), raw);
    }
    for (Transform* ch : src.transform().children()) {
        if (ch->gameObject().destroyPending()) continue;
        CopyTree(world, ch->gameObject(), &t, ctx, pairs);
    }
    return go;
}

} // namespace

namespace {
GameObject* InstantiateTree(const GameObject& original, Transform* parent, const Vector3* position, const Quaternion* rotation)
{
    World& world = original.world();
    CopyContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject* root = nullptr;
    {
        World::AwakeBatch batch(world);
        root = CopyTree(world, original, parent, ctx, pairs);
        // This must follow CopyTree, which gave the root the original's local position and
        // rotation. Each value passed in replaces its own part; the scale stays the original's.
        if (position) root->transform().SetPosition(*position);
        if (rotation) root->transform().SetRotation(*rotation);
        // The copy is live even when its template sits under the library's inactive root.
        for (auto& pair : pairs) {
            const Component* src = pair.first;
            Component* dst = pair.second;
            const TypeInfo* info = TypeRegistry::Of(*src);
            info->ForEachField([&](const FieldBase& f) { f.Copy(static_cast<Object*>(dst), static_cast<const Object*>(src), ctx); });
        }
    }
    return root;
}
} // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent) { return InstantiateTree(original, parent, nullptr, nullptr); }

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation, Transform* parent)
{
    return InstantiateTree(original, parent, &position, &rotation);
}

namespace detail {
Component* InstantiateComponent(const Component& original, const Vector3* position, const Quaternion* rotation, Transform* parent)
{
    const GameObject& src = original.gameObject();
    // A position without a rotation means the identity rotation; with no position the original's
    // pose is kept and a rotation is not looked at.
    GameObject* copy = position ? Instantiate(src, *position, rotation ? *rotation : kIdentityRotation, parent) : Instantiate(src, parent);
    if (!copy) return nullptr;
    // The nth component of its type on the original is the nth of that type on the copy.
    size_t nth = 0;
    for (auto& c : src.components()) {
        if (c.get() == &original) break;
        if (SameType(*c, original)) ++nth;
    }
    // The type test comes first, so nth drops only at a component of that type: starting from 1,
    // the first match lowers it to 0 and the second is returned.
    for (auto& c : copy->components())
        if (SameType(*c, original) && nth-- == 0) return c.get();
    // Reached, for example, when the component's type is not registered and CopyTree left it out.
    return nullptr;
}
} // namespace detail

} // namespace gh
