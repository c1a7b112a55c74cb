// Draws known scenes offscreen and checks their pixels.
#include "RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/RenderSettings.h"
#include <stb/stb_image.h>
#include <filesystem>

namespace gh {
namespace {

// A test calls OpenWindow first, because that creates the world, then BuildScene, then runs a
// frame before Capture. The scene's few plain colours let the expected pixels be worked out by
// hand.
class RenderSmoke : public test::RenderFixture {
protected:
    // A camera looking along +Z at a cube 5 units ahead, lit head-on by a white directional light.
    void BuildScene()
    {
        RenderSettings& rs = world->Sub<RenderSettings>();
        rs.skyTop = Color(0.9f, 0.2f, 0.1f, 1);
        rs.skyBottom = Color(0.1f, 0.3f, 0.9f, 1);
        rs.ambientSky = rs.ambientGround = Color(0.2f, 0.2f, 0.2f, 1);
        // With fog on, the distance to the cube would enter the expected colours.
        rs.fog = false;
        GameObject* cam = world->CreateObject("Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>()->fieldOfView = 40;
        GameObject* sun = world->CreateObject("Sun");
        // Ambient 0.2 plus this 0.5 gives the factor 0.7 that the tests multiply the cube's albedo
        // by: red is 0.8 x 0.7 = 0.56.
        sun->AddComponent<Light>()->intensity = 0.5f;
        sun->GetComponent<Light>()->shadows = LightShadows::Hard;
        cube = SpawnMesh(*world, "Cube", Primitives::Cube(), {0, 0, 5}, Color(0.8f, 0.4f, 0.2f, 1));
    }
    GameObject* cube = nullptr;
};

TEST_F(RenderSmoke, GradientSkyAndLitCube)
{
    OpenWindow();
    BuildScene();
    world->Frame(1.0f / 60);
    Image img = Capture();
    // ASSERT rather than EXPECT, since Pixel indexes the buffer unchecked and a smaller image
    // would be read out of bounds.
    ASSERT_EQ(img.width, 180);
    ASSERT_EQ(img.height, 320);
    // The sky runs from the bottom colour at the bottom edge to the top colour at the top edge.
    ExpectColor(Pixel(img, 5, 0), Color(0.9f, 0.2f, 0.1f, 1), 0.02f, "top row");
    // Row 319 is the last of 320 because Pixel counts from the top. Column 5 lies left of the
    // cube, so the sky shows in the rows read here.
    ExpectColor(Pixel(img, 5, 319), Color(0.1f, 0.3f, 0.9f, 1), 0.02f, "bottom row");
    // Halfway, each channel is the mean of the two ends: red (0.9 + 0.1) / 2 = 0.5, green (0.2 +
    // 0.3) / 2 = 0.25, blue 0.5.
    ExpectColor(Pixel(img, 5, 160), Color(0.5f, 0.25f, 0.5f, 1), 0.02f, "middle row");
    // The face towards the camera: albedo x (ambient + light), the light hitting it square on.
    ExpectColor(Pixel(img, 90, 160), Color(0.8f * 0.7f, 0.4f * 0.7f, 0.2f * 0.7f, 1), 0.02f, "cube centre");
}

TEST_F(RenderSmoke, RenderScaleKeepsTheImageAndItsColours)
{
    OpenWindow();
    BuildScene();
    world->Sub<RenderSettings>().renderScale = 0.5f;
    world->Frame(1.0f / 60);
    Image img = Capture();
    ASSERT_EQ(img.width, 180);
    ExpectColor(Pixel(img, 90, 160), Color(0.56f, 0.28f, 0.14f, 1), 0.02f, "cube centre at half scale");
    ExpectColor(Pixel(img, 5, 2), Color(0.9f, 0.2f, 0.1f, 1), 0.03f, "top row at half scale");
}

TEST_F(RenderSmoke, LayersCullingAndTheUiCameraOverlay)
{
    OpenWindow();
    BuildScene();
    // The main camera stops seeing the cube's layer; a depth-clearing UI camera draws a quad on top.
    cube->layer = 3;
    Camera::main(*world)->cullingMask = ~(1u << 3);
    GameObject* ui = world->CreateObject("UI");
    ui->tag = "UICamera";
    // From z -10 this camera faces the quad at the origin. The main camera sits in the quad's own
    // plane, z 0, so although its mask lets layer 5 through, the quad is never in front of it.
    ui->transform().SetPosition({0, 0, -10});
    auto* uic = ui->AddComponent<Camera>();
    uic->orthographic = true;
    // Clearing depth but not colour keeps the main camera's picture and lets the quad win over
    // whatever depth that left behind.
    uic->clearFlags = CameraClearFlags::Depth;
    uic->cullingMask = 1u << 5;
    uic->depth = 1;
    struct Badge : Drawable {
        void CollectDraws(DrawList& out) override
        {
            DrawItem it;
            Color c(0.1f, 0.9f, 0.2f, 1);
            it.vertices = {{{-0.5f, -0.5f, 0}, {0, 0}, c}, {{-0.5f, 0.5f, 0}, {0, 1}, c}, {{0.5f, 0.5f, 0}, {1, 1}, c}, {{0.5f, -0.5f, 0}, {1, 0}, c}};
            it.indices = {0, 1, 2, 0, 2, 3};
            it.layer = 5;
            it.model = transform().localToWorldMatrix();
            out.Add(std::move(it));
        }
    };
    world->CreateObject("Badge")->AddComponent<Badge>()->gameObject().layer = 5;
    world->Frame(1.0f / 60);
    Image img = Capture();
    ExpectColor(Pixel(img, 90, 160), Color(0.1f, 0.9f, 0.2f, 1), 0.02f, "UI quad over the view");
    // Below the quad the cube would be visible, but its layer is culled: sky shows.
    Color beside = Pixel(img, 90, 190);
    // Row 190 has its centre 190.5 / 320 = 0.595 down from the top, so t = 0.405 from bottom
    // colour to top colour; red comes to 0.1 + 0.8 x 0.405 = 0.42.
    float t = 1.0f - 190.5f / 320.0f;
    ExpectColor(beside, glm::mix(Color(0.1f, 0.3f, 0.9f, 1), Color(0.9f, 0.2f, 0.1f, 1), t), 0.02f, "culled cube");
}

TEST_F(RenderSmoke, ATexturedCubeLightsItsTexelsLikeAPlainOne)
{
    // The same albedo as a colour or as a texture gives the same lit face.
    OpenWindow();
    BuildScene();
    auto tex = std::make_shared<Image>();
    tex->width = tex->height = 2;
    tex->channels = 4;
    tex->pixels.assign(16, 0);
    for (int i = 0; i < 4; ++i) {
        // 204, 102 and 51 over 255 are 0.8, 0.4 and 0.2, the cube's plain colour. All four texels
        // are alike, so neither texture coordinates nor filtering can change the result.
        tex->pixels[size_t(i) * 4 + 0] = 204;
        tex->pixels[size_t(i) * 4 + 1] = 102;
        tex->pixels[size_t(i) * 4 + 2] = 51;
        tex->pixels[size_t(i) * 4 + 3] = 255;
    }
    Renderer* r = cube->GetComponent<Renderer>();
    // White leaves the albedo to the texture; the old colour would be multiplied in and darken the
    // face.
    r->color = Color(1.0f);
    r->material().texture = tex;
    world->Frame(1.0f / 60);
    ExpectColor(Pixel(Capture(), 90, 160), Color(0.8f * 0.7f, 0.4f * 0.7f, 0.2f * 0.7f, 1), 0.02f, "textured cube centre");
}

TEST_F(RenderSmoke, CountersPerPassAndUnlitItemsOfOneLookInOneDraw)
{
    OpenWindow();
    BuildScene();
    world->Sub<GraphicsDevice>().SetCountPixels(true);
    // Ten quads of one look, then one additive quad and two more of the first look: three draws in
    // that order, whatever their model matrices.
    struct Quads : Drawable {
        void CollectDraws(DrawList& out) override
        {
            // Items 0 to 9 are alpha, 10 is additive, 11 and 12 are alpha again. Merging 11 and 12
            // into the first run would give two draws but break the blending order, so three is
            // the right count.
            for (int i = 0; i < 13; ++i) {
                DrawItem it;
                Color c(0.1f, 0.9f, 0.2f, 0.5f);
                it.vertices = {{{-0.1f, -0.1f, 0}, {0, 0}, c}, {{-0.1f, 0.1f, 0}, {0, 1}, c}, {{0.1f, 0.1f, 0}, {1, 1}, c}, {{0.1f, -0.1f, 0}, {1, 0}, c}};
                it.indices = {0, 1, 2, 0, 2, 3};
                it.model = glm::translate(Matrix4(1.0f), Vector3(0.3f * float(i) - 2, -1.5f, 4));
                it.blend = i == 10 ? BlendMode::Additive : BlendMode::Alpha;
                out.Add(std::move(it));
            }
        }
    };
    world->CreateObject("Quads")->AddComponent<Quads>();
    world->RunFrames(2);
    const FrameStats& s = world->Sub<GraphicsDevice>().stats();
    auto pass = [&](RenderPass p) { return s.passes[int(p)]; };
    EXPECT_EQ(pass(RenderPass::Shadow).drawCalls, 1) << "the cube casts the one shadow";
    EXPECT_EQ(pass(RenderPass::Sky).drawCalls, 1);
    EXPECT_EQ(pass(RenderPass::Opaque).drawCalls, 1);
    EXPECT_EQ(pass(RenderPass::Unlit).drawCalls, 3);
    EXPECT_EQ(s.drawCalls, 6);
    EXPECT_GT(s.stateChanges, 0);
    EXPECT_GT(pass(RenderPass::Opaque).pixels, 100);
    EXPECT_LT(pass(RenderPass::Opaque).pixels, 180 * 320 / 2);
    // 57600 in total. A sum above that would mean sky drawn under the cube as well.
    EXPECT_EQ(pass(RenderPass::Sky).pixels + pass(RenderPass::Opaque).pixels, 180 * 320) << "the sky fills what the cube leaves";
    int64_t sum = 0;
    // The clamp keeps a negative count, the value used for not counted, from lowering the sum.
    for (int p = 0; p < int(RenderPass::Count); ++p) sum += std::max<int64_t>(0, s.passes[p].pixels);
    EXPECT_EQ(s.pixels, sum) << "the frame's pixels are its passes'";
    world->Sub<GraphicsDevice>().SetCountPixels(false);
    world->RunFrames(2);
    // -1 tells a frame without counting from one that drew zero pixels.
    EXPECT_EQ(world->Sub<GraphicsDevice>().stats().pixels, -1) << "not counted";
}

TEST_F(RenderSmoke, OutlineSurroundsTheObject)
{
    OpenWindow();
    BuildScene();
    world->Frame(1.0f / 60);
    Image plain = Capture();
    auto* o = cube->AddComponent<Outline>();
    o->color = Color(1, 1, 0, 1);
    o->width = 8;
    world->Frame(1.0f / 60);
    Image lined = Capture();
    // Find the cube's right edge on the centre row, then look just beyond it.
    int edge = 90;
    while (edge < 179 && Pixel(plain, edge + 1, 160).r > 0.45f && Pixel(plain, edge + 1, 160).b < 0.3f) ++edge;
    // The scan stops where red falls to 0.45 or blue reaches 0.3; the cube has 0.56 and 0.14, the
    // sky on this row about 0.5 and 0.5, so blue ends it. Staying under 170 leaves room for the
    // outline of width 8.
    ASSERT_LT(edge, 170);
    ExpectColor(Pixel(lined, edge + 1, 160), Color(1, 1, 0, 1), 0.05f, "outline beside the cube");
    ExpectColor(Pixel(lined, 90, 160), Pixel(plain, 90, 160), 0.01f, "cube itself unchanged");
}

TEST_F(RenderSmoke, ScreenshotWritesAPngOfTheMultipliedSize)
{
    OpenWindow();
    BuildScene();
    world->Frame(1.0f / 60);
    std::string path = (std::filesystem::temp_directory_path() / "gravhand_capture_test.png").string();
    std::string error;
    ASSERT_TRUE(world->Sub<GraphicsDevice>().CaptureScreenshot(path, 2, error)) << error;
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels fixes the layout to RGBA whatever the file holds, so data[0] is red
    // and data[2] blue.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 640);
    // Top-left pixel is the sky's top colour: rows are written top first.
    EXPECT_NEAR(data[0], 0.9 * 255, 6);
    EXPECT_NEAR(data[2], 0.1 * 255, 6);
    stbi_image_free(data);
    std::filesystem::remove(path);

    // A failed write returns false and names the path in the error; a multiplier of 0 is refused
    // even though the path is writable.
    EXPECT_FALSE(world->Sub<GraphicsDevice>().CaptureScreenshot("/nonexistent-folder/x.png", 1, error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos) << error;
    EXPECT_FALSE(world->Sub<GraphicsDevice>().CaptureScreenshot(path, 0, error));
}

TEST(RenderHeadless, CaptureIsRefusedWithAReason)
{
    // No window is opened and no renderer attached, which is what leaves the device headless.
    World world;
    Image img;
    std::string error;
    EXPECT_TRUE(world.Sub<GraphicsDevice>().headless());
    EXPECT_FALSE(world.Sub<GraphicsDevice>().Capture(img, 1, error));
    EXPECT_NE(error.find("headless"), std::string::npos);
    world.RunFrames(3); // the null renderer runs frames without a context
}

} // namespace
} // namespace gh

namespace gh {
namespace {

// Ground seen from above and in front, a cube standing on it, the sun slanting in.
class LightingScene : public test::RenderFixture {
protected:
    void Build(bool sun)
    {
        RenderSettings& rs = world->Sub<RenderSettings>();
        rs.fog = false;
        rs.ambientSky = rs.ambientGround = Color(0.2f, 0.2f, 0.2f, 1);
        GameObject* cam = world->CreateObject("Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 6, -6});
        cam->transform().LookAt(Vector3(0, 0, 1));
        cam->AddComponent<Camera>();
        if (sun) {
            GameObject* s = world->CreateObject("Sun");
            s->transform().SetEulerAngles(Vector3(50, 20, 0));
            auto* l = s->AddComponent<Light>();
            l->intensity = 0.8f;
            l->shadows = LightShadows::Hard;
        }
        ground = SpawnMesh(*world, "Ground", Primitives::Plane({20, 20}), {0, 0, 0}, Color(0.8f, 0.8f, 0.8f, 1));
        cube = SpawnMesh(*world, "Cube", Primitives::Cube(), {0, 0.5f, 0}, Color(0.9f, 0.3f, 0.3f, 1));
    }
    // Pixels that are darker in `a` than in `b` by more than `by`.
    static int DarkerPixels(const Image& a, const Image& b, float by)
    {
        int n = 0;
        // Compares the green byte alone and expects both images to have the same size. The
        // threshold is cut to an integer: 0.15 x 255 = 38.25 becomes 38, so a pixel counts from a
        // difference of 39. An empty `a` gives 0.
        for (size_t i = 0; i + 3 < a.pixels.size(); i += 4)
            if (int(b.pixels[i + 1]) - int(a.pixels[i + 1]) > int(by * 255)) ++n;
        return n;
    }
    GameObject* ground = nullptr;
    GameObject* cube = nullptr;
};

TEST_F(LightingScene, TheCubeCastsAShadowOnTheGround)
{
    OpenWindow();
    Build(true);
    world->Frame(1.0f / 60);
    Image shadowed = Capture();
    // Casting is the one thing changed between the two captures, so a difference in pixels comes
    // from the shadow.
    cube->GetComponent<Renderer>()->castShadows = false;
    world->Frame(1.0f / 60);
    Image unshadowed = Capture();
    int dark = DarkerPixels(shadowed, unshadowed, 0.15f);
    EXPECT_GT(dark, 100) << "the shadow covers a patch of ground";
    EXPECT_EQ(DarkerPixels(unshadowed, shadowed, 0.02f), 0) << "nothing gets lighter when a shadow is added";

    cube->GetComponent<Renderer>()->castShadows = true;
    // The cube casts again, so only the receiving side can keep the ground lit. The cube may still
    // shade itself, hence a tenth of the patch is allowed and not zero.
    ground->GetComponent<Renderer>()->receiveShadows = false;
    world->Frame(1.0f / 60);
    EXPECT_LT(DarkerPixels(Capture(), unshadowed, 0.15f), dark / 10) << "a ground that receives no shadows stays lit";

    // Beyond the shadow distance there are no shadows.
    ground->GetComponent<Renderer>()->receiveShadows = true;
    world->Sub<RenderSettings>().shadowDistance = 0;
    world->Frame(1.0f / 60);
    EXPECT_EQ(DarkerPixels(Capture(), unshadowed, 0.15f), 0);
}

TEST_F(LightingScene, APointLightBrightensWhatIsNearIt)
{
    OpenWindow();
    Build(false);
    world->Frame(1.0f / 60);
    Image before = Capture();
    GameObject* lamp = world->CreateObject("Lamp");
    // Half a unit above the ground point tested as near; the far point is about 8.6 units away,
    // well past the range of 3.
    lamp->transform().SetPosition({3, 0.5f, 3});
    auto* l = lamp->AddComponent<Light>();
    l->type = LightType::Point;
    l->color = Color(1, 0.5f, 0, 1);
    l->intensity = 2;
    l->range = 3;
    world->Frame(1.0f / 60);
    Image after = Capture();
    Vector3 near = Camera::main(*world)->WorldToScreenPoint({3, 0, 3});
    Vector3 far = Camera::main(*world)->WorldToScreenPoint({-4, 0, -2});
    // Screen y counts up from the bottom and image rows down from the top, so y 0 maps to row 319.
    auto at = [](const Image& img, const Vector3& s) { return Pixel(img, int(s.x), img.height - 1 - int(s.y)); };
    EXPECT_GT(at(after, near).r, at(before, near).r + 0.3f) << "lit by the lamp";
    EXPECT_GT(at(after, near).r, at(after, near).b + 0.3f) << "in the lamp's colour";
    ExpectColor(at(after, far), at(before, far), 0.01f, "out of the lamp's range");
}

} // namespace
} // namespace gh
