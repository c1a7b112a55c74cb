// Particle emission, lifetime and motion, and trails, simulated headless.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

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
        ps->startLifetime = {5, 5};
        ps->Play();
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
    EXPECT_EQ(ps->particleCount(), 12);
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
    EXPECT_GT(ps->particles()[0].position.y, 2.5f);
}

TEST(ParticleSystem, PlayOnAwakeFromATemplateAndDrawsOneQuadPerParticle)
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
    EXPECT_EQ(ps->particleCount(), 7);
    for (auto& p : ps->particles()) {
        EXPECT_GE(p.lifetime, 2.0f);
        EXPECT_LE(p.lifetime, 3.0f);
    }
    DrawList list;
    world.Sub<DrawableRegistry>().Collect(list);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].vertices.size(), 28u);
    EXPECT_EQ(list.items[0].indices.size(), 42u);
    EXPECT_EQ(list.items[0].blend, BlendMode::Additive);
}

TEST(TrailRenderer, RecordsMovementAndForgetsOldPoints)
{
    World world;
    GameObject* go = world.CreateObject("Bullet");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.2f;
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i < 6; ++i) {
        go->transform().SetPosition(Vector3(float(i) * 0.5f, 0, 0));
        world.Frame(1.0f / 60);
    }
    EXPECT_EQ(trail->positionCount(), 6);
    DrawList list;
    world.Sub<DrawableRegistry>().Collect(list);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].vertices.size(), 12u);
    EXPECT_EQ(list.items[0].indices.size(), 30u);
    // Standing still for longer than `time` leaves only the head.
    for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60);
    EXPECT_EQ(trail->positionCount(), 1);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

} // namespace
} // namespace gh
