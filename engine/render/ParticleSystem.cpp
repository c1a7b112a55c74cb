/*
 * Simulates particles on the CPU and turns them into one batch of camera-facing polygons per
 * system. Play, Emit and Simulate create particles through Spawn, which enforces the cap; Simulate
 * then ages, moves and removes them, and CollectDraws reads what is left. Positions and velocities
 * are in world or object space depending on worldSpace, so these steps have to agree on that flag.
 * playing_ lasts until the final particles have faded, while emitting_ covers only the time in
 * which the clock releases new ones.
 */
#include "engine/render/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include <array>
#include <span>

GH_ENUM_NAMES(gh::ParticleShape, {{gh::ParticleShape::Cone, "Cone"}, {gh::ParticleShape::Sphere, "Sphere"}, {gh::ParticleShape::Point, "Point"}});
GH_ENUM_NAMES(gh::ParticleLook, {{gh::ParticleLook::Soft, "Soft"}, {gh::ParticleLook::Square, "Square"}});

namespace gh {

GH_REFLECT(ParticleBurst)
{
    t.Field("time", &ParticleBurst::time);
    t.Field("count", &ParticleBurst::count);
}

GH_REFLECT(ParticleSystem)
{
    t.Field("duration", &ParticleSystem::duration);
    t.Field("loop", &ParticleSystem::loop);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("startRotation", &ParticleSystem::startRotation);
    t.Field("spinSpeed", &ParticleSystem::spinSpeed);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("startColorB", &ParticleSystem::startColorB);
    t.Field("gravityModifier", &ParticleSystem::gravityModifier);
    t.Field("drag", &ParticleSystem::drag);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("worldSpace", &ParticleSystem::worldSpace);
    t.Field("rateOverTime", &ParticleSystem::rateOverTime);
    t.Field("bursts", &ParticleSystem::bursts);
    t.Field("shape", &ParticleSystem::shape);
    t.Field("shapeAngle", &ParticleSystem::shapeAngle);
    t.Field("shapeRadius", &ParticleSystem::shapeRadius);
    t.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
    t.Field("colorOverLifetimeStart", &ParticleSystem::colorOverLifetimeStart);
    t.Field("colorOverLifetimeEnd", &ParticleSystem::colorOverLifetimeEnd);
    t.Field("look", &ParticleSystem::look);
    t.Field("additive", &ParticleSystem::additive);
    t.Field("sortingOrder", &ParticleSystem::sortingOrder);
    t.Field("maxScreenSize", &ParticleSystem::maxScreenSize);
    t.Field("lowResolution", &ParticleSystem::lowResolution);
    t.Method("Play", &ParticleSystem::Play);
    t.Method("Emit", &ParticleSystem::Emit);
}

namespace {
constexpr float kGravity = 9.81f;

// Built on the first call and shared by all soft particle systems afterwards, so it must stay
// unchanged.
std::shared_ptr<const Image> SoftDisc()
{
    static std::shared_ptr<const Image> img = [] {
        auto i = std::make_shared<Image>();
        i->width = i->height = 32;
        i->channels = 1;
        i->pixels.resize(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Offsets are taken at texel centres, in half-widths from the middle. Opacity is
                // then full up to distance 0.6, about half at 0.8 and zero from 1 outwards.
                float dx = (float(x) + 0.5f) / 16.0f - 1.0f, dy = (float(y) + 0.5f) / 16.0f - 1.0f;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = Clamp01((1.0f - d) * 2.5f); // a solid middle with a soft rim
                i->pixels[size_t(y * 32 + x)] = uint8_t(std::lround(a * 255.0f));
            }
        return i;
    }();
    return img;
}

// The disc's picture is zero outside its inscribed circle, so an eight-sided outline around that
// circle (and the texel and a half that filtering spreads its rim over) draws every pixel the square
// would and a tenth fewer of them. Corners in texture space, wound as the square is; the corner cuts
// lie 1 + 1.5/16 half-widths from the middle.
constexpr float kCut = 1.0f - 1.09375f * 0.70710678f;
// kCut is about 0.227, so the edge from (kCut, 0) to (0, kCut) lies 1.094 half-widths from the
// middle, just outside the soft rim.
const std::array<Vector2, 8> kDiscOutline{{{kCut, 0}, {0, kCut}, {0, 1 - kCut}, {kCut, 1},
                                           {1 - kCut, 1}, {1, 1 - kCut}, {1, kCut}, {1 - kCut, 0}}};
// Six triangles that share corner 0, which covers the outline because it is convex. Changing the
// number of corners means changing this list too.
const std::array<uint32_t, 18> kDiscFan{{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 7}};
const std::array<Vector2, 4> kSquareOutline{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
const std::array<uint32_t, 6> kSquareFan{{0, 1, 2, 0, 2, 3}};
// Below half a step of an 8-bit channel a particle changes no pixel.
constexpr float kFaintest = 0.5f / 255.0f;
} // namespace

// The stream is looked up on first use and its pointer kept, which relies on the world leaving it
// in place for this component's life.
float ParticleSystem::Rand01()
{
    if (!rng_) rng_ = &world().Stream("particles");
    return rng_->value();
}

void ParticleSystem::Awake()
{
    if (playOnAwake) Play();
}

void ParticleSystem::Play()
{
    // Only a start from rest rewinds the clock and fires the opening bursts. Simulate looks for
    // burst times strictly after the clock, so it would miss those at 0.
    if (!playing_) {
        cycleTime_ = 0;
        emitAccumulator_ = 0;
        // Bursts at time 0 fire at once.
        for (auto& b : bursts)
            if (b.time <= 0) for (int i = 0; i < b.count; ++i) Spawn();
    }
    playing_ = true;
    emitting_ = true;
}

void ParticleSystem::Stop(bool clear)
{
    playing_ = false;
    emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count)
{
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn()
{
    // At the cap a new particle is dropped rather than replacing an old one; a negative cap counts
    // as zero.
    if (int(particles_.size()) >= std::max(0, maxParticles)) return;
    Particle p;
    // A shape value from outside the enumeration (bad content) emits from a point, forwards.
    Vector3 dir = Vec3::forward, pos(0.0f);
    switch (shape) {
    case ParticleShape::Cone: {
        float a = 2 * kPi * Rand01();
        float cosMax = std::cos(std::clamp(shapeAngle, 0.0f, 90.0f) * kDeg2Rad);
        // Picking the cosine evenly, not the angle, spreads directions evenly over the cone's
        // solid angle. With shapeAngle 60, cosMax is 0.5 and a random 0.5 gives c = 0.75, about 41
        // degrees off the axis.
        float c = 1.0f - Rand01() * (1.0f - cosMax), s = std::sqrt(std::max(0.0f, 1 - c * c));
        dir = Vector3(s * std::cos(a), s * std::sin(a), c);
        // The square root keeps the density even over the disc. The position reuses angle `a`, so
        // particles lean outwards from where they start.
        float r = shapeRadius * std::sqrt(Rand01());
        pos = Vector3(std::cos(a) * r, std::sin(a) * r, 0);
        break;
    }
    case ParticleShape::Sphere: {
        float z = Rand01() * 2 - 1, a = 2 * kPi * Rand01(), s = std::sqrt(std::max(0.0f, 1 - z * z));
        dir = Vector3(s * std::cos(a), s * std::sin(a), z);
        // An even z gives even directions over the sphere, and the cube root fills its volume
        // without crowding the centre.
        pos = dir * (shapeRadius * std::cbrt(Rand01()));
        break;
    }
    case ParticleShape::Point:
        dir = Vec3::forward;
        pos = Vector3(0.0f);
        break;
    }
    // World-space particles stay behind when the object moves; the others are carried along by the
    // model matrix in CollectDraws.
    if (worldSpace) {
        const Transform& t = transform();
        p.position = t.TransformPoint(pos);
        p.velocity = t.TransformDirection(dir) * RandRange(startSpeed);
    } else {
        p.position = pos;
        p.velocity = dir * RandRange(startSpeed);
    }
    // One random number blends all channels, so colours lie between the two ends and never mix
    // channels separately.
    p.color = glm::mix(startColor, startColorB, Rand01());
    p.size = RandRange(startSize);
    p.rotation = RandRange(startRotation);
    p.spin = RandRange(spinSpeed);
    p.age = 0;
    // The lower limit keeps the age fraction in CollectDraws from dividing by zero.
    p.lifetime = std::max(0.001f, RandRange(startLifetime));
    particles_.push_back(p);
}

void ParticleSystem::Update() { Simulate(Component::time().deltaTime); }

// Particles from Emit move and age even when the system is not playing, because only emission
// depends on the flags. New ones are spawned first and so take part in the same step.
void ParticleSystem::Simulate(float dt)
{
    if (dt <= 0) return;
    if (playing_ && emitting_) {
        float before = cycleTime_, after = cycleTime_ + dt;
        float len = std::max(0.001f, duration);
        for (auto& b : bursts)
            if (b.time > before && b.time <= std::min(after, len)) for (int i = 0; i < b.count; ++i) Spawn();
        emitAccumulator_ += std::max(0.0f, rateOverTime) * dt;
        // The fraction carries over: at 20 per second and steps of 0.016 s, 0.32 is added each
        // time, so the fourth step reaches 1.28, spawns one and keeps 0.28.
        int n = int(emitAccumulator_ + 1e-4f); // 0.2 added fifty times is 9.9999...

        emitAccumulator_ -= float(n);
        for (int i = 0; i < n; ++i) Spawn();
        cycleTime_ = after;
        if (cycleTime_ >= len) {
            if (loop) {
                // The step is split at the wrap. With duration 1, a step from 0.9 to 1.2 first
                // fires bursts up to 1.0, then those from 0 to 0.2 here.
                cycleTime_ = std::fmod(cycleTime_, len);
                for (auto& b : bursts)
                    if (b.time <= cycleTime_) for (int i = 0; i < b.count; ++i) Spawn();
            } else {
                emitting_ = false;
            }
        }
    }
    Vector3 g = Vector3(0, -kGravity * gravityModifier, 0);
    // Object-space velocities need gravity in the object's axes, so that it still pulls down in
    // the world when the object is tilted.
    if (!worldSpace) g = glm::inverse(transform().rotation()) * g;
    // Stops at zero so that strong drag halts a particle instead of reversing it: drag 20 over 0.1
    // s would otherwise give -1.
    float keep = std::max(0.0f, 1.0f - drag * dt);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Survivors keep their order, so overlapping particles blend in the same sequence from frame
    // to frame.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // A finished one-shot returns to rest here, which lets the next Play start from the beginning.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::CollectDraws(DrawList& out)
{
    if (particles_.empty()) return;
    Camera* cam = Camera::main(world());
    Quaternion face = cam ? cam->transform().rotation() : kIdentityRotation;
    Vector3 right = face * Vec3::right, up = face * Vec3::up;
    Vector3 eye = cam ? cam->transform().position() : Vector3(0.0f), forward = face * Vec3::forward;
    // Half the view's height in world units one unit ahead (perspective) or anywhere (orthographic).
    float viewHalf = !cam ? 0.0f : cam->orthographic ? cam->orthographicSize : std::tan(cam->fieldOfView * 0.5f * kDeg2Rad);
    bool soft = look == ParticleLook::Soft;
    DrawItem item;
    item.texture = soft ? SoftDisc() : nullptr;
    item.blend = additive ? BlendMode::Additive : BlendMode::Alpha;
    item.depthTest = true;
    item.depthWrite = false;
    item.sortingOrder = sortingOrder;
    item.layer = gameObject().layer;
    item.lowResolution = lowResolution && soft;
    if (!worldSpace) item.model = transform().localToWorldMatrix();
    Matrix4 toLocal = worldSpace ? Matrix4(1.0f) : glm::inverse(item.model);
    // The model matrix will be applied to these axes later, so its inverse is applied first. On an
    // object scaled by 2 they are half as long, which keeps particle sizes in world units.
    Vector3 r = Vector3(toLocal * Vector4(right, 0)), u = Vector3(toLocal * Vector4(up, 0));
    std::span<const Vector2> outline = soft ? std::span<const Vector2>(kDiscOutline) : std::span<const Vector2>(kSquareOutline);
    std::span<const uint32_t> fan = soft ? std::span<const uint32_t>(kDiscFan) : std::span<const uint32_t>(kSquareFan);
    item.vertices.reserve(particles_.size() * outline.size());
    item.indices.reserve(particles_.size() * fan.size());
    for (auto& p : particles_) {
        float t = Clamp01(p.age / p.lifetime);
        Color c = p.color * glm::mix(colorOverLifetimeStart, colorOverLifetimeEnd, t);
        // A particle that changes no pixel still costs the rasteriser its whole area: a fading smoke puff
        // is at its largest when it is all but gone.
        if (c.a * std::max({c.r, c.g, c.b, additive ? 0.0f : 1.0f}) < kFaintest) continue;
        // Halved because the corners run from -1 to 1 around the centre.
        float size = p.size * LerpUnclamped(sizeOverLifetime.x, sizeOverLifetime.y, t) * 0.5f;
        if (cam && maxScreenSize > 0) {
            Vector3 at = worldSpace ? p.position : Vector3(item.model * Vector4(p.position, 1));
            // Behind the camera the distance would be negative and the size limit with it, which
            // would flip the polygon.
            float depth = cam->orthographic ? 1.0f : std::max(glm::dot(at - eye, forward), 1e-3f);
            // Caps the full size at maxScreenSize of the view height. At 60 degrees and depth 2
            // the view is about 2.31 high, so 0.5 allows a half size of 0.577.
            size = std::min(size, maxScreenSize * viewHalf * depth);
        }
        float a = p.rotation * kDeg2Rad, ca = std::cos(a), sa = std::sin(a);
        Vector3 rr = (r * ca + u * sa) * size, uu = (u * ca - r * sa) * size;
        uint32_t base = uint32_t(item.vertices.size());
        for (const Vector2& o : outline)
            item.vertices.push_back({p.position + rr * (o.x * 2 - 1) + uu * (o.y * 2 - 1), o, c});
        for (uint32_t i : fan) item.indices.push_back(base + i);
    }
    // Every particle may have been skipped as too faint, and then no empty item is added.
    if (!item.indices.empty()) out.Add(std::move(item));
}

} // namespace gh
