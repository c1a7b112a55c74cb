// The UI camera's kept picture: drawn again only when an item changed, and always the same picture
// as drawing every item every frame.
#include "RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/text/TextRenderer.h"
#include <cstdlib>
#include <functional>

namespace gh {
namespace {

constexpr int kUiLayer = 5;

// A quad of one colour on the UI layer; `spin` turns it a little every frame (an animation).
struct Panel : Drawable {
    Color color{0.1f, 0.2f, 0.8f, 0.6f};
    Vector2 size{1, 1};
    int sortingOrder = 0;
    bool spin = false;
    void Update() override
    {
        if (spin) transform().SetLocalRotation(transform().localRotation() * glm::angleAxis(0.05f, Vector3(0, 0, 1)));
    }
    void CollectDraws(DrawList& out) override
    {
        DrawItem it;
        float x = size.x / 2, y = size.y / 2;
        it.vertices = {{{-x, -y, 0}, {0, 0}, color}, {{-x, y, 0}, {0, 1}, color}, {{x, y, 0}, {1, 1}, color}, {{x, -y, 0}, {1, 0}, color}};
        it.indices = {0, 1, 2, 0, 2, 3};
        it.layer = kUiLayer;
        it.sortingOrder = sortingOrder;
        it.model = transform().localToWorldMatrix();
        out.Add(std::move(it));
    }
};

class KeptUi : public test::RenderFixture {
public: // the cases below change the scene through the fixture
    // A lit cube under an orthographic UI camera (10 units tall) with a dimmed backdrop, a panel, an
    // outlined and shadowed title and a line of plain text.
    void BuildScene()
    {
        OpenWindow(180, 320);
        RenderSettings& rs = world->Sub<RenderSettings>();
        rs.skyTop = Color(0.9f, 0.6f, 0.3f, 1);
        rs.skyBottom = Color(0.2f, 0.4f, 0.9f, 1);
        GameObject* cam = world->CreateObject("Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>()->cullingMask = ~(1u << kUiLayer);
        world->CreateObject("Sun")->AddComponent<Light>()->intensity = 0.6f;
        SpawnMesh(*world, "Cube", Primitives::Cube(), {0, 0, 5}, Color(0.8f, 0.4f, 0.2f, 1));

        GameObject* ui = world->CreateObject("UICamera");
        ui->transform().SetPosition({0, 0, -10});
        uiCamera = ui->AddComponent<Camera>();
        uiCamera->orthographic = true;
        uiCamera->orthographicSize = 5;
        uiCamera->clearFlags = CameraClearFlags::Depth;
        uiCamera->cullingMask = 1u << kUiLayer;
        uiCamera->depth = 1;

        backdrop = AddPanel("Backdrop", {0, 0}, {20, 20}, Color(0, 0, 0, 0.4f), 0);
        panel = AddPanel("Panel", {0, -1}, {4, 2}, Color(0.1f, 0.6f, 0.3f, 0.9f), 1);
        title = AddText("Title", {0, 2}, "LEVEL 1", 2);
        title->outlineWidth = 0.1f;
        title->shadowOffset = {0.05f, -0.08f};
        title->color = Color(1, 0.85f, 0.2f, 1);
        line = AddText("Line", {0, -1}, "NEXT", 3);
    }
    Panel* AddPanel(const char* name, Vector2 at, Vector2 size, Color color, int order)
    {
        GameObject* o = world->CreateObject(name);
        o->layer = kUiLayer;
        o->transform().SetPosition({at.x, at.y, 0});
        auto* p = o->AddComponent<Panel>();
        p->size = size;
        p->color = color;
        p->sortingOrder = order;
        return p;
    }
    TextRenderer* AddText(const char* name, Vector2 at, const char* text, int order)
    {
        GameObject* o = world->CreateObject(name);
        o->layer = kUiLayer;
        o->transform().SetPosition({at.x, at.y, 0});
        auto* t = o->AddComponent<TextRenderer>();
        t->text = text;
        t->fontSize = 0.8f;
        t->sortingOrder = order;
        return t;
    }
    const KeptUiCounters& Counters() { return world->Sub<GraphicsDevice>().stats().keptUi; }
    // The frame as it is now, drawn with every item drawn, against the kept picture (captures replay
    // the frame the way the screen drew it).
    void ExpectSamePictureAsDrawingEverything(const std::string& where)
    {
        Image kept = Capture();
        world->Sub<GraphicsDevice>().SetKeepUi(false);
        Image drawn = Capture();
        world->Sub<GraphicsDevice>().SetKeepUi(true);
        ASSERT_EQ(kept.pixels.size(), drawn.pixels.size());
        int worst = 0;
        for (size_t i = 0; i < kept.pixels.size(); ++i) worst = std::max(worst, std::abs(int(kept.pixels[i]) - int(drawn.pixels[i])));
        EXPECT_LE(worst, 3) << where << ": the kept picture differs from drawing every item";
    }
    // Runs frames until no UI item is drawn (at most `limit`); the frames it took, or -1.
    int FramesUntilNothingIsDrawn(int limit = 200)
    {
        for (int i = 1; i <= limit; ++i) {
            world->Frame(1.0f / 60);
            if (Counters().itemsDrawn == 0) return i;
        }
        return -1;
    }

    Camera* uiCamera = nullptr;
    Panel* backdrop = nullptr;
    Panel* panel = nullptr;
    TextRenderer* title = nullptr;
    TextRenderer* line = nullptr;
};

TEST_F(KeptUi, NothingChangedDrawsNoUiItem)
{
    BuildScene();
    world->Frame(1.0f / 60);
    int items = Counters().itemsDrawn;
    EXPECT_GT(items, 4) << "backdrop, panel, and the title's shadow, outline and fill, and the line";
    EXPECT_EQ(Counters().itemsKept, 0) << "nothing has been still yet";
    ASSERT_GT(FramesUntilNothingIsDrawn(), 0);
    for (int i = 0; i < 3; ++i) {
        world->Frame(1.0f / 60);
        EXPECT_EQ(Counters().itemsDrawn, 0);
        EXPECT_EQ(Counters().itemsKept, items);
        EXPECT_EQ(Counters().redraws, 0);
    }
    EXPECT_EQ(world->Sub<GraphicsDevice>().stats().passes[int(RenderPass::UiLayer)].drawCalls, 1) << "the kept picture is laid over in one draw";
    ExpectSamePictureAsDrawingEverything("still screen");
}

TEST_F(KeptUi, AnyChangeDrawsTheLayerAgain)
{
    struct Case {
        const char* what;
        std::function<void(KeptUi&)> change;
    };
    const Case cases[] = {
        {"new text", [](KeptUi& t) { t.line->text = "RETRY"; }},
        {"text colour", [](KeptUi& t) { t.title->color = Color(0.2f, 1, 0.4f, 1); }},
        {"outline colour", [](KeptUi& t) { t.title->outlineColor = Color(0.6f, 0, 0, 1); }},
        {"panel colour", [](KeptUi& t) { t.panel->color = Color(0.9f, 0.1f, 0.1f, 0.9f); }},
        {"moved", [](KeptUi& t) { t.panel->transform().SetPosition({1, -2, 0}); }},
        {"scaled", [](KeptUi& t) { t.title->transform().SetLocalScale({1.3f, 1.3f, 1}); }},
        {"hidden", [](KeptUi& t) { t.panel->gameObject().SetActive(false); }},
        {"shown", [](KeptUi& t) { t.panel->gameObject().SetActive(true); }},
        {"disabled", [](KeptUi& t) { t.line->SetEnabled(false); }},
        {"camera zoom (another screen size)", [](KeptUi& t) { t.uiCamera->orthographicSize = 6; }},
    };
    BuildScene();
    ASSERT_GT(FramesUntilNothingIsDrawn(), 0);
    for (const Case& c : cases) {
        c.change(*this);
        world->Frame(1.0f / 60);
        EXPECT_GT(Counters().itemsDrawn, 0) << c.what << ": the change is drawn";
        ExpectSamePictureAsDrawingEverything(c.what);
        EXPECT_GT(FramesUntilNothingIsDrawn(), 0) << c.what << ": the screen comes to rest again";
        ExpectSamePictureAsDrawingEverything(std::string(c.what) + ", at rest");
    }
}

// A counting text on a resting screen: the layer is drawn again only where the text is, with the
// items there (the backdrop); the title and the panel away from it stay as they were drawn.
TEST_F(KeptUi, ASmallChangeDrawsTheLayerAgainOnlyWhereItIs)
{
    BuildScene();
    world->Frame(1.0f / 60);
    const int items = Counters().itemsDrawn;
    ASSERT_GT(FramesUntilNothingIsDrawn(), 0);
    // The count sits low on the screen, its tiles clear of the title's. Its digits go into the glyph
    // picture first: a glyph new to the picture changes every text drawn from it.
    line->text = "10";
    line->transform().SetPosition({0, -3.6f, 0});
    ASSERT_GT(FramesUntilNothingIsDrawn(), 0);
    for (const char* count : {"11", "100", "101"}) {
        line->text = count;
        bool keptTheTitle = true;
        for (int i = 0; i < 40; ++i) {
            world->Frame(1.0f / 60);
            EXPECT_LT(Counters().itemsDrawn, items) << count << ", frame " << i;
            if (Counters().redraws > 0) keptTheTitle = keptTheTitle && Counters().itemsKept > 0;
        }
        EXPECT_TRUE(keptTheTitle) << count << ": the title was drawn again";
        ExpectSamePictureAsDrawingEverything(std::string("count ") + count);
    }
}

TEST_F(KeptUi, AnimatedItemsAreDrawnEachFrameAndWhatMustStayInOrderWithThemToo)
{
    BuildScene();
    world->Frame(1.0f / 60);
    const int items = Counters().itemsDrawn;
    // The panel turns under the line of text: the line is laid over it from the top picture, and the
    // backdrop under it from the bottom one. A marker turning over the line too leaves the line
    // between two changing items: it must be drawn each frame with them.
    panel->spin = true;
    for (int i = 0; i < 90; ++i) world->Frame(1.0f / 60);
    EXPECT_EQ(Counters().itemsDrawn, 1) << "only the turning panel";
    EXPECT_EQ(Counters().itemsKept, items - 1);
    EXPECT_EQ(Counters().redraws, 0);
    ExpectSamePictureAsDrawingEverything("panel turning under the text");

    Panel* marker = AddPanel("Marker", {0.5f, -1}, {0.6f, 0.6f}, Color(1, 1, 1, 0.7f), 4);
    marker->spin = true;
    for (int i = 0; i < 90; ++i) world->Frame(1.0f / 60);
    EXPECT_EQ(Counters().itemsDrawn, 3) << "the panel, the line between it and the marker, and the marker";
    EXPECT_EQ(Counters().itemsKept, items - 2);
    ExpectSamePictureAsDrawingEverything("line between two turning items");
    panel->spin = marker->spin = false;
    EXPECT_GT(FramesUntilNothingIsDrawn(), 0);
    ExpectSamePictureAsDrawingEverything("at rest");
}

TEST_F(KeptUi, OffDrawsEveryItemEveryFrame)
{
    BuildScene();
    world->Sub<GraphicsDevice>().SetKeepUi(false);
    for (int i = 0; i < 5; ++i) world->Frame(1.0f / 60);
    EXPECT_EQ(Counters().itemsKept, 0);
    EXPECT_EQ(Counters().itemsDrawn, 0) << "no camera keeps its picture, so none counts";
    EXPECT_EQ(world->Sub<GraphicsDevice>().stats().passes[int(RenderPass::UiLayer)].drawCalls, 0);
}

} // namespace
} // namespace gh
