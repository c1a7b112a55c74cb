// The basket challenge's level: an ordinary level (its enemies, spawners and recounts) whose object
// carries the hoop's trigger sphere. An enemy falling down through the hoop scores one point, once per
// run, and only while the run is being played.
#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/core/Level.h"
#include <cstdint>
#include <vector>

namespace gh {
class Collider;
class FeedbackPlayer;
class ParticleSystem;
} // namespace gh

namespace gh::game {

class BasketChallengeLevel : public Level {
public:
    int32_t score = 0;
    std::vector<Ref<GameObject>> scoredObjects;
    Ref<ParticleSystem> scoreFX;
    Ref<FeedbackPlayer> spawnFeedback;

    // Faster than this downwards (units per second) to count.
    static constexpr float kMinFallSpeed = 2.5f;
    // Above the sphere's centre by this share of its radius to count.
    static constexpr double kMinHeightShare = 0.3;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void AddScore();
    bool HasScored(const GameObject& enemy) const;
};

} // namespace gh::game
