// Position, rotation and scale of a game object, relative to its parent, and the tree of objects.
#pragma once
#include "engine/core/Math.h"
#include <string_view>
#include <vector>

namespace gh {

class GameObject;

enum class Space { World, Self };

class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *gameObject_; }

    // Local pose.
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) { localPosition_ = p; Touch(); }
    void SetLocalRotation(const Quaternion& q) { localRotation_ = glm::normalize(q); Touch(); }
    void SetLocalScale(const Vector3& s) { localScale_ = s; Touch(); }
    Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& deg) { SetLocalRotation(Euler(deg)); }

    // World pose.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& deg) { SetRotation(Euler(deg)); }

    Vector3 forward() const { return rotation() * Vec3::forward; }
    Vector3 right() const { return rotation() * Vec3::right; }
    Vector3 up() const { return rotation() * Vec3::up; }
    void SetForward(const Vector3& f) { SetRotation(LookRotation(f, Vec3::up)); }

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDeg, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angleDeg);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vec3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vec3::up) { LookAt(target.position(), worldUp); }

    // Tree.
    Transform* parent() const { return parent_; }
    Transform& root();
    // Reparents; with `worldPositionStays` the world pose is kept, else the local pose. A parent in
    // another scene moves this object to that scene.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // Finds a descendant by a "/"-separated path of child names, e.g. "Rig/Hips/Spine".
    Transform* Find(std::string_view path) const;
    // Finds a descendant at any depth by name (depth first).
    Transform* FindDeep(std::string_view name) const;
    bool IsChildOf(const Transform& other) const;
    // Path of names from the root, without the root's own name.
    std::string PathFromRoot() const;

    // Bumped by every change of this transform or an ancestor; readers compare stamps.
    uint64_t changeStamp() const;

private:
    friend class GameObject;
    friend class Scene;
    friend class World;
    void Touch()
    {
        ++localStamp_;
        Invalidate();
    }
    // Forgets the cached world values of this transform and its descendants.
    void Invalidate();
    // Marks this transform and its ancestors as holding caches again.
    void Revalidate() const;
    void DetachFromParent();

    // World values, each kept until this transform, an ancestor or the parent changes. Worked out the
    // same way as without the cache, so cached and fresh values are the same bits.
    enum CachedValue : uint8_t { kWorldRotation = 1, kWorldPosition = 2, kWorldMatrix = 4, kWorldScale = 8, kWorldStamp = 16 };
    bool Cached(CachedValue v) const { return (cached_ & v) != 0; }
    void Keep(CachedValue v) const
    {
        Revalidate();
        cached_ = uint8_t(cached_ | v);
    }

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1.0f};
    uint64_t localStamp_ = 1;
    mutable Matrix4 worldMatrix_{1.0f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable Vector3 worldPosition_{0.0f};
    mutable Vector3 worldScale_{1.0f};
    mutable uint64_t worldStamp_ = 0;
    mutable uint8_t cached_ = 0;
    // False once this transform or an ancestor changed, until a cached value is kept again. A valid
    // transform's parent is valid, so a change stops at the first descendant already invalid.
    mutable bool valid_ = false;
};

} // namespace gh
