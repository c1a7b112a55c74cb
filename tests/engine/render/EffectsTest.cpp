// Big soft effects drawn at half resolution: the same picture as at full resolution, hidden behind
// what stands in front of them, and only when they cover enough of the view to be worth it.
#include "RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include <cmath>

namespace gh {
namespace {

class Effects : public test::RenderFixture {
protected:
    // A camera looking along +Z; a wall on the left 3 units ahead; a cloud of smoke puffs 6 units
    // ahead behind it, across the middle of the view.
    void BuildScene(float puffSize)
    {
        OpenWindow();
        RenderSettings& rs = world->Sub<RenderSettings>();
        rs.skyTop = Color(0.9f, 0.6f, 0.3f, 1);
        rs.skyBottom = Color(0.2f, 0.4f, 0.9f, 1);
        rs.fog = false;
        GameObject* cam = world->CreateObject("Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>()->fieldOfView = 60;
        world->CreateObject("Sun")->AddComponent<Light>()->intensity = 0.6f;
        GameObject* wall = SpawnMesh(*world, "Wall", Primitives::Cube(), {-1.2f, 0, 3}, Color(0.3f, 0.7f, 0.3f, 1));
        wall->transform().SetLocalScale({1.6f, 6, 0.2f});

        GameObject* fx = world->CreateObject("Smoke");
        fx->transform().SetPosition({0, 0, 6});
        smoke = fx->AddComponent<ParticleSystem>();
        smoke->Stop(true);
        smoke->startSpeed = {0, 0};
        smoke->startLifetime = {100, 100};
        smoke->startSize = {puffSize, puffSize};
        smoke->startColor = smoke->startColorB = Color(0.2f, 0.2f, 0.25f, 0.5f);
        smoke->colorOverLifetimeEnd = Color(1, 1, 1, 1);
        smoke->shape = ParticleShape::Sphere;
        smoke->shapeRadius = 1.5f;
        smoke->maxScreenSize = 0;
        smoke->Play();
        smoke->Emit(12);
    }
    PassCounters Pass(RenderPass p) { return world->Sub<GraphicsDevice>().stats().passes[int(p)]; }
    ParticleSystem* smoke = nullptr;
};

TEST_F(Effects, HalfResolutionLooksTheSameAndHidesBehindTheWall)
{
    BuildScene(4.0f);
    world->Sub<GraphicsDevice>().SetCountPixels(true);
    smoke->lowResolution = false;
    world->RunFrames(2);
    EXPECT_EQ(Pass(RenderPass::Effects).drawCalls, 0);
    int64_t fullPixels = Pass(RenderPass::Unlit).pixels;
    EXPECT_GT(fullPixels, 180 * 320 / 2) << "the fixture's smoke covers much of the view";
    Image full = Capture();

    smoke->lowResolution = true;
    world->RunFrames(2);
    EXPECT_EQ(Pass(RenderPass::Effects).drawCalls, 2) << "the puffs in one draw, laid over in another";
    EXPECT_LT(Pass(RenderPass::Effects).pixels, fullPixels) << "a quarter of the puffs' pixels and the laying over cost less";
    Image half = Capture();

    ASSERT_EQ(full.width, half.width);
    double sum = 0;
    int far = 0;
    for (size_t i = 0; i < full.pixels.size(); ++i) {
        int d = std::abs(int(full.pixels[i]) - int(half.pixels[i]));
        sum += d;
        if (d > 24) ++far;
    }
    EXPECT_LT(sum / double(full.pixels.size()), 1.5) << "mean difference per channel, of 255";
    EXPECT_LT(far, int(full.pixels.size() / 200)) << "channels far off (edges only)";
    // Well inside the wall (left of the view, middle height), the smoke behind it does not show.
    for (int y : {120, 160, 200})
        for (int x : {10, 25}) ExpectColor(Pixel(half, x, y), Pixel(full, x, y), 1.5f / 255.0f, "wall " + std::to_string(x) + "," + std::to_string(y));
    // And where the smoke is, it is there at half resolution too.
    Color sky = Pixel(full, 170, 5), puff = Pixel(half, 120, 160);
    EXPECT_GT(std::fabs(puff.b - sky.b) + std::fabs(puff.r - sky.r), 0.1f);
}

TEST_F(Effects, SmallEffectsStayAtFullResolution)
{
    BuildScene(0.3f);
    smoke->lowResolution = true;
    world->RunFrames(2);
    EXPECT_EQ(Pass(RenderPass::Effects).drawCalls, 0);
    EXPECT_GE(Pass(RenderPass::Unlit).drawCalls, 1);
}

} // namespace
} // namespace gh
