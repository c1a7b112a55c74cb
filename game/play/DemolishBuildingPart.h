// One block of a building that breaks into parts. A building stands without physics: each part is a
// kinematic body until struck hard enough, caught in a blast, or left hanging once parts beneath it have
// fallen; then it drops, and the gun can grab it as ammunition. The parts of one building share a
// grandparent, the building.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace gh {
class Collider;
class Rigidbody;
} // namespace gh

namespace gh::game {

class DemolishBuildingPart : public Component {
public:
    Ref<Rigidbody> rb;
    bool isActivated = false;
    float activationForce = 0.1f;
    bool autoFallDetection = false;
    float nextCheckTime = 0;
    Ref<Collider> coll;

    static constexpr float kProbeLength = 1.25f;
    static constexpr float kCheckInterval = 0.15f;

    void Awake() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

    void ActivatePart();
    // The loosened parts of this part's building.
    int LoosenedNeighbours() const;
    // Whether anything lies within the probe's length straight below the part.
    bool Supported() const;
};

} // namespace gh::game
