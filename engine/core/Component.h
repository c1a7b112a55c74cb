// Behaviour attached to a game object, with the engine's lifecycle steps, delayed calls and routines.
#pragma once
#include "engine/core/Object.h"
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace gh {

class GameObject;
class Transform;
class World;
class Routine;
class Collider;
struct Collision;
struct Time;

using RoutineId = uint64_t;

// The contact callbacks a component's type overrides: the physics step gathers and delivers a contact
// only where some component hears it.
enum ContactCallback : uint8_t {
    kCollisionEnter = 1,
    kCollisionStay = 2,
    kCollisionExit = 4,
    kTriggerEnter = 8,
    kTriggerStay = 16,
    kTriggerExit = 32,
    kCollisionCallbacks = kCollisionEnter | kCollisionStay | kCollisionExit,
    kTriggerCallbacks = kTriggerEnter | kTriggerStay | kTriggerExit,
    kAllContactCallbacks = kCollisionCallbacks | kTriggerCallbacks,
};

class Component;
struct ComponentMaker;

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

    // The contact callbacks this component overrides; all of them when it was made without its type known.
    uint8_t contactCallbacks() const { return contactCallbacks_; }

private:
    friend struct ComponentMaker;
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
    uint8_t contactCallbacks_ = kAllContactCallbacks;
};

// The contact callbacks T overrides. A member found in Component is not overridden; one T (or a class
// between) declares is, and so is one declared out of reach here (a private override).
template <class T>
constexpr uint8_t ContactCallbacksOf()
{
    uint8_t m = 0;
#define GH_CONTACT_CALLBACK(f, bit)                                                      \
    if constexpr (!requires { &T::f; }) m |= bit;                                        \
    else if constexpr (!std::is_same_v<decltype(&T::f), decltype(&Component::f)>) m |= bit;
    GH_CONTACT_CALLBACK(OnCollisionEnter, kCollisionEnter)
    GH_CONTACT_CALLBACK(OnCollisionStay, kCollisionStay)
    GH_CONTACT_CALLBACK(OnCollisionExit, kCollisionExit)
    GH_CONTACT_CALLBACK(OnTriggerEnter, kTriggerEnter)
    GH_CONTACT_CALLBACK(OnTriggerStay, kTriggerStay)
    GH_CONTACT_CALLBACK(OnTriggerExit, kTriggerExit)
#undef GH_CONTACT_CALLBACK
    return m;
}

struct ComponentMaker {
    template <class T, class... A>
    static std::unique_ptr<T> Make(A&&... args)
    {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        static_cast<Component&>(*c).contactCallbacks_ = ContactCallbacksOf<T>();
        return c;
    }
};

// A new component of type T that knows which contact callbacks it overrides.
template <class T, class... A>
std::unique_ptr<T> MakeComponent(A&&... args)
{
    return ComponentMaker::Make<T>(std::forward<A>(args)...);
}

} // namespace gh
