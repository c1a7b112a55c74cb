// The world around a level, built by code for a theme, for template files:
//   {"type": "LevelEnvironment", "kind": "harbor"}
// Each kind has its ground (or sea), a far background hazed towards the sky and a few moving details.
// It is scenery only: no colliders, in the layer the gun's beam skips, casting no shadows, its still
// parts merged into a few meshes. When it starts it also stands the level's roofs and buildings on
// foundations reaching down to its ground, in the kind's own style.
#pragma once
#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include <string>
#include <vector>

namespace gh::game {

class LevelEnvironment : public Component {
public:
    std::string kind = "harbor";
    void Awake() override;
    void Start() override;

    static const std::vector<std::string>& Kinds();
    // Top of the kind's ground or water; 0 for an unknown kind.
    static float GroundHeight(const std::string& kind);
    // Where levels are played as the player's camera sees them (from the camera to past the last
    // enemy): scenery above the ground stays out of it.
    static Bounds PlayBox();
    // The names of the parts built below the environment's object.
    static constexpr const char* kStill = "Still";
    static constexpr const char* kGlow = "Glow";
    static constexpr const char* kFoundations = "Foundations";

private:
    bool built_ = false;
};

// Moves a scenery part for ever: a sine bob and rock about its start, a steady turn about its own Y,
// and a drift that starts over after `driftLength` units (placed where the jump is out of sight).
class SceneryMotion : public Component {
public:
    Vector3 bob{0.0f};   // units at the peak of the sine
    Vector3 rock{0.0f};  // degrees at the peak, about X, Y, Z
    float periodSeconds = 4;
    float phase = 0;     // fraction of a period
    float spin = 0;      // degrees per second about the part's Y
    Vector3 drift{0.0f}; // units per second
    float driftLength = 0;

    void Start() override;
    void Update() override;
    // The part's local position and rotation `seconds` after it started.
    Vector3 PositionAt(float seconds) const;
    Quaternion RotationAt(float seconds) const;

private:
    Vector3 startPosition_{0.0f};
    Quaternion startRotation_{1, 0, 0, 0};
    float startTime_ = 0;
};

} // namespace gh::game
