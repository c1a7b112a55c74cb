// Base of everything that lives in a world (objects, components, assets) and `Ref<T>`, the reference
// that reads as null once its target has been destroyed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace gh {

class Object;

// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct ObjectHandle {
    Object* target = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t instanceId() const { return instanceId_; }
    const std::shared_ptr<ObjectHandle>& handle() const { return handle_; }
    // True from Destroy() until the end of the frame, when the object really goes.
    bool destroyPending() const { return destroyPending_; }

protected:
    friend class World;
    friend class Scene;
    void MarkDestroyPending() { destroyPending_ = true; }
    // Every Ref to this object reads as null from now on.
    void ReleaseHandle() { handle_->target = nullptr; }

private:
    std::shared_ptr<ObjectHandle> handle_;
    uint64_t instanceId_;
    bool destroyPending_ = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target)
    {
        if (target) handle_ = static_cast<const Object*>(target)->handle();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const
    {
        if (!handle_ || !handle_->target) return nullptr;
        return static_cast<T*>(handle_->target);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    void reset() { handle_.reset(); }

private:
    std::shared_ptr<ObjectHandle> handle_;
};

} // namespace gh
