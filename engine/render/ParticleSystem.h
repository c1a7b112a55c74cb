// CPU particles: bursts and a steady emission rate from a cone, a sphere or a point; each particle has a
// lifetime, speed, size and colour drawn from ranges, grows or shrinks and fades over its life, and
// falls with a share of gravity. Drawn as camera-facing soft discs (or squares for confetti); particles too faint to change a pixel
// are not drawn.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/DrawList.h"
#include <cstdint>
#include <vector>

namespace gh {

struct ParticleBurst {
    static constexpr bool kIsRecord = true;
    float time = 0; // seconds into each cycle
    int count = 10;
};

enum class ParticleShape { Cone, Sphere, Point };
enum class ParticleLook { Soft, Square };

class ParticleSystem : public Drawable {
public:
    // Main.
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    Vector2 startLifetime{1.0f, 1.0f}; // [min, max] seconds
    Vector2 startSpeed{5.0f, 5.0f};
    Vector2 startSize{0.2f, 0.2f};
    Vector2 startRotation{0.0f, 0.0f}; // degrees
    Vector2 spinSpeed{0.0f, 0.0f};     // degrees per second
    Color startColor{1.0f};
    Color startColorB{1.0f};           // each particle picks a colour between startColor and this
    float gravityModifier = 0.0f;
    float drag = 0.0f;                 // share of speed lost per second
    int maxParticles = 500;
    bool worldSpace = true;            // false: particles move with the object
    // Emission.
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    // Shape: a cone opening along the object's +Z, a sphere, or a point.
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;          // cone half-angle, degrees
    float shapeRadius = 0.1f;
    // Over the lifetime: size multiplier from start to end, colour tint from start to end.
    Vector2 sizeOverLifetime{1.0f, 1.0f};
    Color colorOverLifetimeStart{1.0f};
    Color colorOverLifetimeEnd{1.0f, 1.0f, 1.0f, 0.0f};
    // Looks.
    ParticleLook look = ParticleLook::Soft;
    bool additive = false;
    int sortingOrder = 0;
    // At most this share of the view's height across, however near the camera (0: no limit), so a puff
    // drifting into the lens does not cover the screen.
    float maxScreenSize = 0.5f;
    // Soft particles that may be drawn at half resolution when they cover much of the view (big smoke
    // and fire); small sparks stay sharp.
    bool lowResolution = false;

    void Play();
    // Stops emitting; with `clear` the living particles go too.
    void Stop(bool clear = false);
    void Emit(int count);
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return int(particles_.size()); }
    float playbackTime() const { return cycleTime_; }

    void Awake() override;
    void Update() override;
    void CollectDraws(DrawList& out) override;
    // Advances the simulation by `dt` seconds (Update does this with the frame's delta time).
    void Simulate(float dt);

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        Color color;
        float size, rotation, spin;
        float age, lifetime;
    };
    const std::vector<Particle>& particles() const { return particles_; }

private:
    // Particles draw from their world's "particles" stream, so effects never shift the game's numbers.
    float Rand01();
    float RandRange(const Vector2& r) { return r.x + (r.y - r.x) * Rand01(); }
    void Spawn();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float emitAccumulator_ = 0;
    Random* rng_ = nullptr;
};

} // namespace gh
