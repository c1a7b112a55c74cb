// Behaviour attached to a game object, with the engine's lifecycle steps, delayed calls and routines.
#pragma once
#include "engine/core/Object.h"
#include <functional>
#include <string>
#include <string_view>

namespace gh {

class GameObject;
class Transform;
class World;
class Routine;
class Collider;
struct Collision;
struct Time;

using RoutineId = uint64_t;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    const Time& time() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Lifecycle. Awake: when created on an active object (for a loaded scene or a copied template,
    // after every object of it exists). Start: before the first Update or FixedUpdate.
    virtual void Awake() {}
    virtual void OnEnable() {}
    // The frame stops calling a per-frame step whose default (empty) version ran once, so an override
    // never calls Component's own FixedUpdate, Update or LateUpdate.
    virtual void Start() {}
    virtual void FixedUpdate() { skipSteps_ |= kSkipFixedUpdate; }
    virtual void Update() { skipSteps_ |= kSkipUpdate; }
    virtual void LateUpdate() { skipSteps_ |= kSkipLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationPause(bool) {}

    // Delayed calls by name on the scaled game clock; they run once (or repeatedly with a rate).
    void Invoke(std::string name, std::function<void()> fn, float delaySeconds);
    void InvokeRepeating(std::string name, std::function<void()> fn, float delaySeconds, float repeatSeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    // Waiting routines; they stop when this object is destroyed or deactivated.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // OnEnable has run without a matching OnDisable
    static constexpr uint8_t kSkipFixedUpdate = 1, kSkipUpdate = 2, kSkipLateUpdate = 4;
    uint8_t skipSteps_ = 0; // steps this component does not override
    int64_t registrySerial_ = -1; // order of registration; -1 once gone
    int32_t liveIndex_ = -1; // place in the world's list of awoken components
};

} // namespace gh
