// Brings a dead ragdoll to rest for good. Bullet's tangled ragdolls jitter for ever on their own,
// so a pile of them would cost more physics time with every kill. While enabled, the bodies below
// this object are damped and allowed to sleep early; once every one has stayed slower than
// `stillSpeed` for `stillSeconds` (or `maxSeconds` have passed) they are frozen: put to sleep and
// made kinematic, so they still block rays and bodies but cost nothing to step.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include <vector>

namespace gh {

class Rigidbody;

class RagdollSettler : public Component {
public:
    float settleDrag = 0.2f;
    float settleAngularDrag = 1.5f;
    float settleSleepThreshold = 0.05f;
    float stillSpeed = 0.25f;   // units per second, for every bone
    float stillSeconds = 0.5f;
    float maxSeconds = 8.0f;    // frozen by then whatever it does
    EventList<> OnSettled;

    bool isFrozen() const { return frozen_; }
    // Freezes now.
    void Freeze();
    // Gives the bones their own settings back and lets them move again.
    void Release();

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    struct Saved {
        Ref<Rigidbody> body;
        float drag, angularDrag, sleepThreshold;
        bool isKinematic;
    };
    std::vector<Saved> saved_;
    float stillFor_ = 0;
    float elapsed_ = 0;
    bool frozen_ = false;
};

} // namespace gh
