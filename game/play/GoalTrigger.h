// A target zone that celebrates every object entering it with an effect, re-arming after a short pause.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace gh {
class Collider;
class FeedbackPlayer;
class ParticleSystem;
} // namespace gh

namespace gh::game {

class goalTrigger : public Component {
public:
    Ref<Collider> colliderObject;
    Ref<ParticleSystem> FX;
    bool hasEntered = false;
    bool canTrigger = true;
    float counter = 0;
    Ref<FeedbackPlayer> spawnFeedback;
    int triggers = 0; // effects played

    static constexpr float kRearmSeconds = 0.6f;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
};

} // namespace gh::game
