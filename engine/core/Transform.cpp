/*
 * Works out world poses from local ones by walking up the parent chain, and keeps the object tree
 * in order. World getters compute a value on first read and cache it with a bit in `cached_`.
 * World setters convert into the parent's space and store through the local setters, whose Touch()
 * raises the stamp and clears the caches of the whole subtree. The caches are mutable, so const
 * getters write to them too. Changes to the tree are also passed on to the world, the scene and
 * the game object.
 */
#include "engine/core/Transform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include <algorithm>

namespace gh {

void Transform::Invalidate()
{
    // Holds because Revalidate() marks the ancestors whenever a value is kept, so nothing below an
    // invalid transform can hold a cache.
    if (!valid_) return; // its descendants are invalid already
    valid_ = false;
    cached_ = 0;
    for (Transform* c : children_) c->Invalidate();
}

void Transform::Revalidate() const
{
    // Stops at the first valid transform, as its ancestors are valid already. Without marking
    // them, a later change to an ancestor would stop there and leave stale values below.
    for (const Transform* t = this; t && !t->valid_; t = t->parent_) t->valid_ = true;
}

Vector3 Transform::position() const
{
    if (!Cached(kWorldPosition)) {
        worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
        Keep(kWorldPosition);
    }
    return worldPosition_;
}

Quaternion Transform::rotation() const
{
    if (!Cached(kWorldRotation)) {
        worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
        Keep(kWorldRotation);
    }
    return worldRotation_;
}

Vector3 Transform::lossyScale() const
{
    if (!Cached(kWorldScale)) {
        // Multiplies per axis and ignores rotation: parent (2, 1, 1) and local (3, 1, 1) give (6,
        // 1, 1).
        worldScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
        Keep(kWorldScale);
    }
    return worldScale_;
}

void Transform::SetPosition(const Vector3& p)
{
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q)
{
    // The world rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q)
{
    SetPosition(p);
    SetRotation(q);
}

Matrix4 Transform::localToWorldMatrix() const
{
    if (!Cached(kWorldMatrix)) {
        Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                        glm::scale(Matrix4(1.0f), localScale_);
        worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        Keep(kWorldMatrix);
    }
    return worldMatrix_;
}

Vector3 Transform::TransformPoint(const Vector3& p) const
{
    Vector3 local = localPosition_ + localRotation_ * (localScale_ * p);
    return parent_ ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const
{
    // Undoes the outermost ancestor first, then translation, rotation and scale here, the reverse
    // of TransformPoint(). An axis with zero scale can't be undone and gives 0.
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 v = glm::inverse(localRotation_) * (inParent - localPosition_);
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

Vector3 Transform::TransformVector(const Vector3& v) const
{
    Vector3 local = localRotation_ * (localScale_ * v);
    return parent_ ? parent_->TransformVector(local) : local;
}

void Transform::Translate(const Vector3& delta, Space relativeTo)
{
    // A Self delta is turned by the world rotation but not scaled, so its length stays in world
    // units.
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDeg, Space relativeTo)
{
    Quaternion q = Euler(eulerDeg);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angleDeg)
{
    Quaternion q = glm::angleAxis(angleDeg * kDeg2Rad, Normalized(axis));
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp)
{
    Vector3 d = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
    if (SqrMagnitude(d) < 1e-12f) return;
    SetRotation(LookRotation(d, worldUp));
}

Transform& Transform::root()
{
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::DetachFromParent()
{
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
    Invalidate();
    gameObject_->world().HierarchyChanged();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    if (newParent == parent_) return;
    // A cycle would hang every walk of the tree.
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) return;
    // Read before detaching, while the old parent still counts.
    Vector3 p = position();
    Quaternion r = rotation();
    Vector3 s = lossyScale();
    Scene* oldScene = gameObject_->scene();
    DetachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    // A former root skips the Invalidate() in DetachFromParent(), so its caches are dropped here.
    Invalidate();
    gameObject_->world().HierarchyChanged();
    Scene* targetScene = newParent ? newParent->gameObject().scene() : oldScene;
    if (oldScene) oldScene->OnReparented(*gameObject_, targetScene);
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(r);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3(1.0f);
        // World scale 6 under a parent of scale 2 becomes local 3. Under a zero scale the world
        // value is taken as it is.
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        SetLocalScale({safeDiv(s.x, ps.x), safeDiv(s.y, ps.y), safeDiv(s.z, ps.z)});
    }
    // Raises the stamp even when the local pose is kept and no setter has run.
    Touch();
    gameObject_->OnHierarchyChanged();
}

Transform* Transform::GetChild(int index) const
{
    return index >= 0 && index < int(children_.size()) ? children_[size_t(index)] : nullptr;
}

int Transform::GetSiblingIndex() const
{
    if (!parent_) return gameObject_->scene() ? gameObject_->scene()->RootIndex(*gameObject_) : 0;
    auto& sib = parent_->children_;
    return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index)
{
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The index counts after removal: moving A to 1 in A, B, C gives B, A, C. The clamp also lets
    // SetAsLastSibling() pass the full child count.
    index = std::clamp(index, 0, int(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling()
{
    if (parent_) SetSiblingIndex(int(parent_->children_.size()));
}

Transform* Transform::Find(std::string_view path) const
{
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty parts are skipped, so "Rig//Hips" equals "Rig/Hips" and an empty path returns this
        // transform.
        if (part.empty()) continue;
        const Transform* next = nullptr;
        // The first child with the name wins. Later ones of the same name aren't tried if the rest
        // of the path fails.
        for (Transform* c : cur->children_)
            if (c->gameObject().name == part) { next = c; break; }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::FindDeep(std::string_view name) const
{
    for (Transform* c : children_) {
        if (c->gameObject().name == name) return c;
        if (Transform* found = c->FindDeep(name)) return found;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const
{
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

std::string Transform::PathFromRoot() const
{
    std::string path;
    // Builds from the leaf upwards, putting each name in front. A root gives an empty string.
    for (const Transform* t = this; t && t->parent_; t = t->parent_)
        path = t->gameObject().name + (path.empty() ? "" : "/" + path);
    return path;
}

uint64_t Transform::changeStamp() const
{
    if (!Cached(kWorldStamp)) {
        // Sums the local stamps up the chain. Three untouched levels give 1 + 1 + 1 = 3, and one
        // change to the root makes it 4 for the lowest.
        worldStamp_ = localStamp_ + (parent_ ? parent_->changeStamp() : 0);
        Keep(kWorldStamp);
    }
    return worldStamp_;
}

} // namespace gh
