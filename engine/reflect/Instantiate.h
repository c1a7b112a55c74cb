// Copying an object tree (a template or any live object) into the scene.
#pragma once
#include "engine/core/Math.h"

namespace gh {

class GameObject;
class Transform;
class Component;

// Every component field is copied and references inside the tree point at the copies. The copy is awake
// when this returns.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// Copies the object the component sits on and returns the matching component of the copy.
template <class T>
T* Instantiate(const T& originalComponent, Transform* parent = nullptr);
template <class T>
T* Instantiate(const T& originalComponent, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr);

namespace detail {
Component* InstantiateComponent(const Component& original, const Vector3* position, const Quaternion* rotation, Transform* parent);
}

template <class T>
T* Instantiate(const T& originalComponent, Transform* parent)
{
    return static_cast<T*>(detail::InstantiateComponent(originalComponent, nullptr, nullptr, parent));
}
template <class T>
T* Instantiate(const T& originalComponent, const Vector3& position, const Quaternion& rotation, Transform* parent)
{
    return static_cast<T*>(detail::InstantiateComponent(originalComponent, &position, &rotation, parent));
}

} // namespace gh
