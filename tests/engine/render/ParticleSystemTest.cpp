// Particle emission, lifetime and motion, and trails, simulated headless.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

// Gives each test a stopped, empty system whose particles live exactly one second. Stop(true) has
// to follow AddComponent, because waking up already starts play with the default settings; tests
// set their own fields afterwards and then call Play or Emit.
ParticleSystem* MakeSystem(World& world)
{
    GameObject* go = world.CreateObject("FX");
    auto* ps = go->AddComponent<ParticleSystem>(); // awakes at once, playing by default
    ps->Stop(true);
    ps->startLifetime = {1.0f, 1.0f};
    return ps;
}

TEST(ParticleSystem, EmissionRateAndBurstsCountParticles)
{
    struct Case {
        const char* name;
        float rate;
        std::vector<ParticleBurst> bursts;
        float seconds;
        int expected;
    };
    const Case cases[] = {
        {"rate only", 20, {}, 0.5f, 10},
        {"burst at start", 0, {{0.0f, 15}}, 0.1f, 15},
        {"burst later, not yet due", 0, {{0.3f, 8}}, 0.2f, 0},
        {"burst later, due", 0, {{0.3f, 8}}, 0.4f, 8},
        {"rate and burst", 10, {{0.0f, 5}}, 0.5f, 10},
    };
    for (const Case& c : cases) {
        World world;
        ParticleSystem* ps = MakeSystem(world);
        ps->rateOverTime = c.rate;
        ps->bursts = c.bursts;
        // Five seconds outlast the longest run here, so no particle dies and the live count equals
        // the number emitted: the last case gives 5 from the burst plus 10 * 0.5 from the rate.
        ps->startLifetime = {5, 5};
        ps->Play();
        // Rounded, not cut off: a float quotient just below 40 would otherwise lose a step and
        // shift when a burst falls due.
        int steps = int(std::lround(c.seconds / 0.01f));
        for (int i = 0; i < steps; ++i) ps->Simulate(0.01f);
        EXPECT_EQ(ps->particleCount(), c.expected) << c.name;
    }
}

TEST(ParticleSystem, ParticlesDieAndAOneShotStopsPlaying)
{
    World world;
    ParticleSystem* ps = MakeSystem(world);
    ps->loop = false;
    ps->duration = 0.5f;
    ps->rateOverTime = 0;
    ps->bursts = {{0.0f, 12}};
    ps->startLifetime = {0.8f, 0.8f};
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    // Play itself emits a burst set at time 0, before any Simulate call.
    EXPECT_EQ(ps->particleCount(), 12);
    // Seventy steps reach 0.7 s, between the 0.5 s duration and the 0.8 s lifetime, so emission
    // has ended while the particles remain. The twenty steps further down reach 0.9 s and outlive
    // them.
    for (int i = 0; i < 70; ++i) ps->Simulate(0.01f);
    EXPECT_EQ(ps->particleCount(), 12) << "still alive at 0.7 s";
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "playing while particles live";
    for (int i = 0; i < 20; ++i) ps->Simulate(0.01f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST(ParticleSystem, EmitStopClearAndMaxParticles)
{
    World world;
    ParticleSystem* ps = MakeSystem(world);
    ps->maxParticles = 30;
    ps->Emit(50);
    EXPECT_EQ(ps->particleCount(), 30);
    EXPECT_FALSE(ps->isPlaying()) << "Emit does not start the system";
    // The system is already at its limit of 30, so Play cannot add particles and the count after
    // Stop shows only what Stop does.
    ps->Play();
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 30) << "Stop lets particles live out";
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystem, GravityAndConeDirection)
{
    World world;
    ParticleSystem* ps = MakeSystem(world);
    ps->transform().SetEulerAngles(Vector3(-90, 0, 0)); // the cone opens upwards
    // With no angle and no radius the cone shrinks to a single line, so the whole start speed of
    // 10 goes into y.
    ps->shapeAngle = 0;
    ps->shapeRadius = 0;
    ps->startSpeed = {10, 10};
    ps->gravityModifier = 1;
    ps->Emit(1);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_NEAR(ps->particles()[0].velocity.y, 10.0f, 1e-3f);
    for (int i = 0; i < 50; ++i) ps->Simulate(0.01f);
    // After 0.5 s: v = 10 - 9.81 * 0.5.
    EXPECT_NEAR(ps->particles()[0].velocity.y, 10.0f - 9.81f * 0.5f, 0.01f);
    // Exact motion would give 10 * 0.5 - 0.5 * 9.81 * 0.25, about 3.77; the loose bound does not
    // depend on how Simulate orders its speed and position updates.
    EXPECT_GT(ps->particles()[0].position.y, 2.5f);
}

TEST(ParticleSystem, PlayOnAwakeFromATemplateAndDrawsOneDiscPerParticle)
{
    World world;
    LoadContext ctx(&world, "fx.json");
    Json doc = Json::parse(R"({"name": "Sparks", "components": [{"type": "ParticleSystem", "rateOverTime": 0,
        "bursts": [{"time": 0, "count": 7}], "startLifetime": [2, 3], "additive": true}]})");
    GameObject* tmpl = world.Sub<TemplateLibrary>().Add("templates/sparks", doc, ctx);
    ASSERT_TRUE(tmpl) << ctx.Summary();
    GameObject* copy = Instantiate(*tmpl);
    auto* ps = copy->GetComponent<ParticleSystem>();
    ASSERT_TRUE(ps);
    EXPECT_TRUE(ps->isPlaying());
    // The burst at time 0 is there as soon as the copy is made, with no frame run.
    EXPECT_EQ(ps->particleCount(), 7);
    for (auto& p : ps->particles()) {
        EXPECT_GE(p.lifetime, 2.0f);
        EXPECT_LE(p.lifetime, 3.0f);
    }
    DrawList list;
    world.Sub<DrawableRegistry>().Collect(list);
    // One item holds all seven particles, and the template, which lives in the same world, adds
    // none of its own.
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].vertices.size(), 7u * 8u) << "an eight-sided outline each";
    // Eight corners make a fan of six triangles, which is 18 indices per particle.
    EXPECT_EQ(list.items[0].indices.size(), 7u * 18u);
    EXPECT_EQ(list.items[0].blend, BlendMode::Additive);
}

// The outline drawn for a soft particle must hold every texel of the disc picture that has any ink,
// or the rim would be cut; and it must leave out the square's empty corners.
TEST(ParticleSystem, TheSoftOutlineHoldsAllOfTheDiscAndLeavesTheCorners)
{
    World world;
    ParticleSystem* ps = MakeSystem(world);
    ps->startSize = {2.0f, 2.0f};
    ps->Emit(1);
    DrawList list;
    ps->CollectDraws(list);
    ASSERT_EQ(list.items.size(), 1u);
    const DrawItem& item = list.items[0];
    ASSERT_TRUE(item.texture);
    const Image& disc = *item.texture;
    ASSERT_EQ(disc.channels, 1);
    std::vector<Vector2> uv;
    for (const DrawVertex& v : item.vertices) uv.push_back(v.uv);
    ASSERT_EQ(uv.size(), 8u);
    // Inside a convex outline: the same side of every edge.
    auto inside = [&](Vector2 p) {
        int sign = 0;
        for (size_t i = 0; i < uv.size(); ++i) {
            Vector2 a = uv[i], b = uv[(i + 1) % uv.size()];
            // The cross product's sign tells on which side of the edge from a to b the point lies.
            // Points within the small tolerance count as on the edge and are skipped, since
            // clamped corners may fall exactly on the outline.
            float c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            int s = c > 1e-6f ? 1 : c < -1e-6f ? -1 : 0;
            if (s == 0) continue;
            if (sign == 0) sign = s;
            else if (s != sign) return false;
        }
        return true;
    };
    int inked = 0;
    for (int y = 0; y < disc.height; ++y)
        for (int x = 0; x < disc.width; ++x) {
            if (disc.pixels[size_t(y * disc.width + x)] == 0) continue;
            ++inked;
            // Filtering spreads a texel's ink up to the next texel's middle on every side.
            for (float dx : {-0.5f, 1.5f})
                for (float dy : {-0.5f, 1.5f}) {
                    Vector2 corner((float(x) + dx) / float(disc.width), (float(y) + dy) / float(disc.height));
                    // Border texels would reach past the picture, where there is nothing to draw:
                    // at x = 0 the left corner is -0.5 / width and becomes 0.
                    corner = glm::clamp(corner, Vector2(0.0f), Vector2(1.0f));
                    EXPECT_TRUE(inside(corner)) << "texel " << x << "," << y << " has ink outside the outline";
                }
        }
    // Without this an empty picture would pass, as the loop above would check nothing.
    EXPECT_GT(inked, 500);
    EXPECT_FALSE(inside({0.05f, 0.05f}));
    EXPECT_FALSE(inside({0.95f, 0.95f}));
}

TEST(ParticleSystem, FaintParticlesAreNotDrawnAndNearOnesAreKeptToAShareOfTheView)
{
    World world;
    GameObject* cam = world.CreateObject("Camera");
    // The size limit is a share of the main camera's view, and that camera is found by this tag.
    cam->tag = "MainCamera";
    Camera* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 60;
    ParticleSystem* ps = MakeSystem(world);
    ps->startSpeed = {0, 0};
    ps->colorOverLifetimeEnd = Color(1, 1, 1, 0);
    ps->startLifetime = {1.0f, 1.0f};
    ps->Emit(3);
    // The particles are still alive here, so the empty list comes from their faintness: 0.0005 is
    // far below 1/255, the smallest step of an 8-bit channel.
    ps->Simulate(0.9995f); // all but gone: alpha 0.0005 of 1
    DrawList faint;
    ps->CollectDraws(faint);
    EXPECT_TRUE(faint.items.empty()) << "nothing to draw when no particle would change a pixel";

    // A puff two units wide one unit ahead of the lens: at 60 degrees the view there is 1.15 units tall.
    ps->Clear();
    ps->startSize = {2.0f, 2.0f};
    ps->transform().SetPosition({0, 0, 1});
    ps->Emit(1);
    // Twice the tangent of half the field of view, at distance 1: about 1.155. A share of 0.5 then
    // limits the puff to about 0.577, and 0.25 to about 0.289.
    float viewHeight = 2 * std::tan(30.0f * kDeg2Rad);
    // One emitted particle serves all three limits, because the limit is applied when draws are
    // collected and leaves the particle's own size alone. Zero turns it off.
    for (float share : {0.5f, 0.25f, 0.0f}) {
        ps->maxScreenSize = share;
        DrawList near;
        ps->CollectDraws(near);
        ASSERT_EQ(near.items.size(), 1u);
        // The camera is not turned, so the outline's extent in y is the puff's drawn height.
        float top = -1e9f, bottom = 1e9f;
        for (const DrawVertex& v : near.items[0].vertices) {
            top = std::max(top, v.position.y);
            bottom = std::min(bottom, v.position.y);
        }
        float across = top - bottom;
        if (share > 0) EXPECT_NEAR(across, share * viewHeight, 1e-3f) << "limit " << share;
        else EXPECT_NEAR(across, 2.0f, 1e-3f) << "no limit";
    }
}

TEST(TrailRenderer, RecordsMovementAndForgetsOldPoints)
{
    World world;
    GameObject* go = world.CreateObject("Bullet");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.2f;
    trail->minVertexDistance = 0.1f;
    // Each step of 0.5 exceeds the minimum distance of 0.1, and six frames take 0.1 s, less than
    // the trail's 0.2 s, so every position is recorded and none has expired.
    for (int i = 0; i < 6; ++i) {
        go->transform().SetPosition(Vector3(float(i) * 0.5f, 0, 0));
        world.Frame(1.0f / 60);
    }
    EXPECT_EQ(trail->positionCount(), 6);
    DrawList list;
    world.Sub<DrawableRegistry>().Collect(list);
    ASSERT_EQ(list.items.size(), 1u);
    // Two vertices per point, and two triangles for each of the five stretches between points: 5 *
    // 6 = 30 indices.
    EXPECT_EQ(list.items[0].vertices.size(), 12u);
    EXPECT_EQ(list.items[0].indices.size(), 30u);
    // Standing still for longer than `time` leaves only the head.
    for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60);
    EXPECT_EQ(trail->positionCount(), 1);
    // Unlike ageing, which keeps the head, Clear removes that point too.
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

} // namespace
} // namespace gh
