/*
 * Builds shape components in worlds without a window, asks them for their triangles through
 * Tessellate and checks these by arithmetic: area weighted by alpha, winding, radius, angle and
 * vertex colour. Two helpers, Ink and AllFaceTheViewer, walk the index buffer three at a time.
 * Some tests go on through CollectDraws or the registry into a DrawList, where layer, blend, order
 * and transform join the geometry. Each test, and each table row, makes its own World, so that a
 * camera in one cannot change the fringe width in another.
 */
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/shapes/ShapeDisc.h"
#include "engine/render/shapes/ShapeGroup.h"
#include "engine/render/shapes/ShapeLine.h"
#include "engine/render/shapes/ShapePolygon.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

namespace gh {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Edges fade over one fringe centred on the true edge: alpha is full half a fringe inside and gone
// half a fringe outside. The expected extents below are built on that, and it is why the ink of a
// faded shape still matches its sharp area.
constexpr float kFringe = 1.0f / 64.0f; // one pixel without a camera

// The ink of a mesh: the integral of alpha over its triangles (alpha is linear across each).
float Ink(const ShapeMesh& m)
{
    float ink = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const DrawVertex& a = m.vertices[m.indices[i]];
        const DrawVertex& b = m.vertices[m.indices[i + 1]];
        const DrawVertex& c = m.vertices[m.indices[i + 2]];
        // The cross product's length is twice the area whatever the winding, so winding needs its
        // own check; triangles that overlap are counted twice and show up as too much ink.
        Vector3 n = glm::cross(b.position - a.position, c.position - a.position);
        ink += 0.5f * glm::length(n) * (a.color.a + b.color.a + c.color.a) / 3.0f;
    }
    return ink;
}

// Every triangle winds counter-clockwise seen from -Z (the way cameras look at the XY plane).
bool AllFaceTheViewer(const ShapeMesh& m)
{
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vector3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position, c = m.vertices[m.indices[i + 2]].position;
        // Zero-area triangles fail too. An empty mesh passes, so the caller checks for indices
        // first.
        if (glm::cross(b - a, c - a).z <= 0) return false;
    }
    return true;
}

struct AreaCase {
    const char* name;
    std::function<Shape*(GameObject&)> make;
    float area;
};

TEST(Shapes, InkMatchesTheTrueAreaAndTrianglesFaceTheViewer)
{
    const float r = 1.5f;
    // Ring thickness is centred on the radius, 1.5 with 0.4 giving 1.3 to 1.7, while a border goes
    // inward, leaving a 2.8 x 0.8 hole in 3 x 1. Two round caps add one full circle, and square
    // caps add half the thickness at each end: 2 + 0.2 = 2.2. The hairline of 0.005 is thinner
    // than the 0.0156 fringe, so its alpha has to drop for the ink to stay 3 x 0.005. The
    // clockwise square lists its points in the opposite turn to the star, and both must face the
    // viewer.
    const AreaCase cases[] = {
        {"disc", [](GameObject& o) { auto* d = o.AddComponent<ShapeDisc>(); d->radius = 1.5f; return d; }, kPi * r * r},
        {"pie quarter", [](GameObject& o) { auto* d = o.AddComponent<ShapeDisc>(); d->radius = 1.5f; d->angleEnd = kPi / 2; return d; }, kPi * r * r / 4},
        {"ring", [](GameObject& o) { auto* d = o.AddComponent<ShapeDisc>(); d->radius = 1.5f; d->thickness = 0.4f; return d; },
         kPi * (1.7f * 1.7f - 1.3f * 1.3f)},
        {"ring arc 90", [](GameObject& o) { auto* d = o.AddComponent<ShapeDisc>(); d->radius = 1.5f; d->thickness = 0.4f; d->angleStart = kPi / 2; d->angleEnd = 0; return d; },
         kPi * (1.7f * 1.7f - 1.3f * 1.3f) / 4},
        {"ring arc 90 round", [](GameObject& o) { auto* d = o.AddComponent<ShapeDisc>(); d->radius = 1.5f; d->thickness = 0.4f; d->angleEnd = kPi / 2; d->roundCaps = true; return d; },
         kPi * (1.7f * 1.7f - 1.3f * 1.3f) / 4 + kPi * 0.2f * 0.2f},
        {"rectangle", [](GameObject& o) { auto* s = o.AddComponent<ShapeRectangle>(); s->width = 3; s->height = 1; return s; }, 3.0f},
        {"rounded", [](GameObject& o) { auto* s = o.AddComponent<ShapeRectangle>(); s->width = 3; s->height = 1; s->cornerRadius = 0.5f; return s; },
         3.0f - (4 - kPi) * 0.25f},
        {"border", [](GameObject& o) { auto* s = o.AddComponent<ShapeRectangle>(); s->width = 3; s->height = 1; s->thickness = 0.1f; return s; },
         3.0f - 2.8f * 0.8f},
        {"line round", [](GameObject& o) { auto* s = o.AddComponent<ShapeLine>(); s->end = {2, 1, 0}; s->thickness = 0.2f; return s; },
         std::sqrt(5.0f) * 0.2f + kPi * 0.01f},
        {"line square", [](GameObject& o) { auto* s = o.AddComponent<ShapeLine>(); s->end = {2, 0, 0}; s->thickness = 0.2f; s->caps = LineCap::Square; return s; },
         2.2f * 0.2f},
        {"hairline", [](GameObject& o) { auto* s = o.AddComponent<ShapeLine>(); s->end = {3, 0, 0}; s->thickness = 0.005f; s->caps = LineCap::None; return s; },
         3 * 0.005f},
        {"hexagon", [](GameObject& o) { auto* s = o.AddComponent<ShapeRegularPolygon>(); s->radius = 1; return s; }, 1.5f * std::sqrt(3.0f)},
        {"star", [](GameObject& o) {
             auto* s = o.AddComponent<ShapePolygon>();
             for (int i = 0; i < 10; ++i) {
                 // Ten points 36 degrees apart starting at the top, radii 1 and 0.4 in turn.
                 // Neighbours and the centre form ten triangles of 0.5 x 1 x 0.4 x sin 36, about
                 // 1.176 in all.
                 float a = kPi / 2 + float(i) * kPi / 5;
                 s->points.push_back((i % 2 ? 0.4f : 1.0f) * Vector2(std::cos(a), std::sin(a)));
             }
             return s;
         },
         10 * 0.5f * 1.0f * 0.4f * std::sin(kPi / 5)},
        {"clockwise square", [](GameObject& o) { auto* s = o.AddComponent<ShapePolygon>(); s->points = {{0, 0}, {0, 1}, {1, 1}, {1, 0}}; return s; }, 1.0f},
        {"quad", [](GameObject& o) { return o.AddComponent<ShapeQuad>(); }, 1.0f},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Shape* s = c.make(*world.CreateObject(c.name));
        ShapeMesh m = s->Tessellate();
        ASSERT_FALSE(m.indices.empty());
        // The fixed 0.002 is there for tiny shapes: the hairline's area is 0.015, and 1 percent of
        // that would be just 0.00015.
        EXPECT_NEAR(Ink(m), c.area, c.area * 0.01f + 0.002f);
        EXPECT_TRUE(AllFaceTheViewer(m));
    }
}

// An end below start means a clockwise sweep, so the pair is kept in order and not sorted.
struct ArcCase {
    float start, end;
    bool round;
};

TEST(Shapes, RingArcStaysInItsAnnulusAndSpansItsAngle)
{
    const ArcCase cases[] = {
        {0, kPi / 2, false},
        {kPi / 2, 0, false},            // clockwise, as a countdown runs
        {kPi / 4, kPi / 4 + kPi / 2, false},
        {-kPi, -kPi / 2, false},
        {0, kPi / 2, true},
        {kPi / 2, kPi / 2 - 2 * kPi * 0.7f, true},
    };
    const float radius = 2, thickness = 0.5f, inner = 1.75f, outer = 2.25f;
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end << (c.round ? " round" : ""));
        World world;
        auto* d = world.CreateObject("ring")->AddComponent<ShapeDisc>();
        d->radius = radius;
        d->thickness = thickness;
        d->angleStart = c.start;
        d->angleEnd = c.end;
        d->roundCaps = c.round;
        ShapeMesh m = d->Tessellate();
        ASSERT_FALSE(m.vertices.empty());
        // Angles relative to the start, in the sweep's direction.
        const float sweep = c.end - c.start, dir = sweep > 0 ? 1.0f : -1.0f;
        // A round cap is a circle of radius 0.25 centred 2 from the origin. Seen from the origin
        // it reaches asin(0.25 / 2) = 0.125 radians past the end of the arc.
        const float capAngle = c.round ? std::asin(0.5f * thickness / radius) : 0.0f;
        // A little over half a fringe, turned into an angle at the inner edge, where a given
        // length spans the widest angle: 0.6 x 0.0156 / 1.75 = 0.0054.
        const float slack = 0.6f * kFringe / inner;
        float lo = 1e9f, hi = -1e9f;
        for (const DrawVertex& v : m.vertices) {
            float rr = glm::length(Vector2(v.position));
            EXPECT_GE(rr, inner - 0.51f * kFringe);
            EXPECT_LE(rr, outer + 0.71f * kFringe); // square corners push their fringe out by √2
            float rel = dir * (std::atan2(v.position.y, v.position.x) - c.start);
            // Brings the angle into -pi/2 up to 3 pi/2, so a vertex just before the start stays
            // slightly negative: 6.2 becomes -0.083 and not almost a full turn. This holds for
            // sweeps that, with their cap, end before 3 pi/2; the largest here is 1.4 pi plus
            // 0.125, or 4.52 against 4.71.
            rel -= 2 * kPi * std::floor((rel + kPi / 2) / (2 * kPi));
            lo = std::min(lo, rel);
            hi = std::max(hi, rel);
            if (v.color.a >= 0.999f) {
                EXPECT_GE(rel, -capAngle - 1e-3f);
                EXPECT_LE(rel, std::fabs(sweep) + capAngle + 1e-3f);
            }
        }
        // With fringe vertices included, this also shows that the arc reaches both ends and does
        // not stop short.
        EXPECT_NEAR(lo, -capAngle, slack + 1e-3f);
        EXPECT_NEAR(hi, std::fabs(sweep) + capAngle, slack + 1e-3f);
    }
}

TEST(Shapes, FringeIsAPixelOfTheCameraThatDrawsTheShape)
{
    World world;
    GameObject* camObj = world.CreateObject("UICamera");
    camObj->tag = "UICamera";
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5; // 1280 px tall screen: 128 px per unit
    cam->cullingMask = 1u << 5;
    camObj->transform().SetLocalPosition(Vector3(0, 0, -10));

    auto maxRadius = [](const ShapeMesh& m) {
        float r = 0;
        for (auto& v : m.vertices) r = std::max(r, glm::length(Vector2(v.position)));
        return r;
    };
    GameObject* ui = world.CreateObject("ui");
    ui->layer = 5;
    auto* d = ui->AddComponent<ShapeDisc>();
    d->radius = 1;
    EXPECT_NEAR(maxRadius(d->Tessellate()), 1 + 0.5f / 128, 1e-4f);
    // Scaled up objects need a thinner fringe in their own units.
    ui->transform().SetLocalScale(Vector3(2, 2, 2));
    // At scale 2 one local unit covers 256 pixels, so half a pixel is 0.25 / 128. The second call
    // has to notice the scale change.
    EXPECT_NEAR(maxRadius(d->Tessellate()), 1 + 0.25f / 128, 1e-4f);
    // A layer no camera sees falls back to the default scale.
    GameObject* other = world.CreateObject("world");
    auto* d2 = other->AddComponent<ShapeDisc>();
    d2->radius = 1;
    EXPECT_NEAR(maxRadius(d2->Tessellate()), 1 + 0.5f * kFringe, 1e-4f);
}

TEST(Shapes, BeamLineFacesAPerspectiveCamera)
{
    World world;
    GameObject* camObj = world.CreateObject("Main");
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 60;
    camObj->transform().SetLocalPosition(Vector3(0, 2, -5));
    auto* beam = world.CreateObject("beam")->AddComponent<ShapeLine>();
    // The ends are world positions, so the width can be turned towards the camera in world space
    // and the draw item must carry an identity model; any other would move the beam twice.
    beam->useWorldSpace = true;
    beam->billboard = true;
    beam->start = {0.5f, 1, -3};
    beam->end = {0, 1, 8};
    beam->thickness = 0.1f;
    beam->caps = LineCap::None;
    ShapeMesh m = beam->Tessellate();
    ASSERT_FALSE(m.indices.empty());
    // Every triangle winds counter-clockwise on screen, as flat shapes seen along +Z do: the right-handed
    // cross product of its edges points away from the camera.
    Vector3 camPos = camObj->transform().position();
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vector3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position, c = m.vertices[m.indices[i + 2]].position;
        Vector3 n = glm::cross(b - a, c - a);
        // The vector from the camera to the triangle's middle stands in for the view direction,
        // which differs along the beam under perspective. Zero fails as well, so degenerate
        // triangles are caught.
        EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - camPos), 0) << "triangle " << i / 3;
    }
    DrawList list;
    beam->CollectDraws(list);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].model, Matrix4(1.0f));
}

TEST(Shapes, GroupsMultiplyTheirColourIntoChildShapes)
{
    World world;
    GameObject* icon = world.CreateObject("icon");
    auto* group = icon->AddComponent<ShapeGroup>();
    group->color = Color(1, 0.5f, 1, 0.5f);
    GameObject* inner = world.CreateObject("inner", &icon->transform());
    auto* innerGroup = inner->AddComponent<ShapeGroup>();
    innerGroup->color = Color(0.5f, 1, 1, 1);
    auto* disc = world.CreateObject("disc", &inner->transform())->AddComponent<ShapeDisc>();
    disc->color = Color(1, 1, 0, 1);
    // Skips fringe vertices, whose alpha is 0. If none is visible it returns Color(0), which is
    // how the blink to invisible passes.
    auto opaqueColor = [&] {
        ShapeMesh m = disc->Tessellate();
        for (auto& v : m.vertices)
            if (v.color.a > 0) return v.color;
        return Color(0);
    };
    // Both groups apply, channel by channel: red 1 x 0.5 x 1, green 0.5 x 1 x 1, blue 1 x 1 x 0,
    // alpha 0.5 x 1 x 1.
    EXPECT_EQ(opaqueColor(), Color(0.5f, 0.5f, 0, 0.5f));
    group->SetEnabled(false); // the switch: its tint no longer applies
    EXPECT_EQ(opaqueColor(), Color(0.5f, 1, 0, 1));
    group->SetEnabled(true);
    group->color.a = 0; // a blink to invisible
    EXPECT_EQ(opaqueColor().a, 0.0f);

    // What is drawn follows the group and the shape from frame to frame (nothing stale is reused).
    auto drawnColor = [&] {
        // Uses a fresh list per call. Color(-1) cannot match a real colour, so an empty list fails
        // the comparison.
        DrawList list;
        disc->CollectDraws(list);
        return list.items.empty() ? Color(-1) : list.items[0].vertices[0].color;
    };
    group->color = Color(1, 1, 1, 1);
    EXPECT_EQ(drawnColor(), Color(0.5f, 1, 0, 1));
    EXPECT_EQ(drawnColor(), Color(0.5f, 1, 0, 1));
    innerGroup->color = Color(1, 1, 1, 0.25f);
    EXPECT_EQ(drawnColor(), Color(1, 1, 0, 0.25f));
    disc->color = Color(0, 1, 1, 1);
    EXPECT_EQ(drawnColor(), Color(0, 1, 1, 0.25f));
    DrawList before, after;
    disc->CollectDraws(before);
    // A slice of 1 radian needs fewer vertices than the full disc, so an equal count would mean
    // the old mesh was reused.
    disc->angleEnd = 1.0f;
    disc->CollectDraws(after);
    EXPECT_LT(after.items[0].vertices.size(), before.items[0].vertices.size());
}

TEST(Shapes, RectanglePivotAndDrawItem)
{
    World world;
    GameObject* o = world.CreateObject("bar");
    o->layer = 3;
    auto* bar = o->AddComponent<ShapeRectangle>();
    bar->width = 2.5f;
    bar->height = 0.4f;
    bar->pivot = {0, 0.5f};
    bar->sortingOrder = 4;
    bar->additive = true;
    ShapeMesh m = bar->Tessellate();
    float minX = 1e9f, maxX = -1e9f;
    for (auto& v : m.vertices)
        if (v.color.a > 0.999f) {
            minX = std::min(minX, v.position.x);
            maxX = std::max(maxX, v.position.x);
        }
    // Pivot x 0 puts the left edge at the origin, and solid vertices stop half a fringe short of
    // each edge: 0.0078 and 2.4922.
    EXPECT_NEAR(minX, 0.5f * kFringe, 1e-4f);
    EXPECT_NEAR(maxX, 2.5f - 0.5f * kFringe, 1e-4f);

    DrawList list;
    world.Sub<DrawableRegistry>().Collect(list);
    ASSERT_EQ(list.items.size(), 1u);
    const DrawItem& item = list.items[0];
    EXPECT_FALSE(item.texture);
    EXPECT_EQ(item.blend, BlendMode::Additive);
    EXPECT_EQ(item.sortingOrder, 4);
    EXPECT_EQ(item.layer, 3);
    EXPECT_FALSE(item.depthWrite);

    bar->width = 0; // nothing to draw: no item
    DrawList none;
    world.Sub<DrawableRegistry>().Collect(none);
    EXPECT_TRUE(none.items.empty());
}

TEST(Shapes, GradientsAndCornerColours)
{
    World world;
    auto* poly = world.CreateObject("bg")->AddComponent<ShapeRegularPolygon>();
    poly->sides = 4;
    poly->radius = 10;
    poly->gradient = true;
    poly->gradientStart = {0, -5};
    poly->gradientEnd = {0, 5};
    poly->gradientStartColor = Color(0, 0, 1, 1);
    poly->gradientEndColor = Color(1, 1, 1, 1);
    ShapeMesh m = poly->Tessellate();
    for (auto& v : m.vertices) {
        // The ramp runs from y -5 to 5, y 0 giving 0.5. The polygon reaches past both ends, and
        // points out there must hold the end colours.
        float t = Clamp01((v.position.y + 5) / 10);
        EXPECT_NEAR(v.color.r, t, 1e-4f);
        EXPECT_NEAR(v.color.b, 1, 1e-4f);
    }
    auto* quad = world.CreateObject("quad")->AddComponent<ShapeQuad>();
    quad->colorA = quad->colorD = Color(1, 0, 0, 1); // bottom edge
    quad->colorB = quad->colorC = Color(0, 0, 1, 1); // top edge
    ShapeMesh q = quad->Tessellate();
    for (auto& v : q.vertices)
        if (v.color.a > 0.999f) {
            // The quad spans -0.5 to 0.5, so y + 0.5 is the share of the top colour. Solid
            // vertices sit half a fringe, 0.0078, inside the edge, within the tolerance of 0.02.
            EXPECT_NEAR(v.color.b, v.position.y + 0.5f, 0.02f);
        }
}

TEST(Shapes, AuthoredInJson)
{
    World world;
    Json doc = Json::parse(R"({"format": 1, "name": "Progress", "components": [
        {"type": "ShapeGroup", "color": [1, 1, 1, 0.5]},
        {"type": "ShapeDisc", "radius": 1.2, "thickness": 0.2, "angleStart": 1.5708, "angleEnd": -2.0, "roundCaps": true,
         "color": "#FFCC00", "sortingOrder": 2},
        {"type": "ShapeLine", "start": [0, 0, 0], "end": [3, 0, 0], "thickness": 0.3, "caps": "Square", "billboard": true},
        {"type": "ShapeRectangle", "width": 4, "height": 1, "cornerRadius": 0.5, "pivot": [0, 0.5], "gradient": true,
         "gradientStartColor": "#000000", "gradientEndColor": "#FFFFFF"},
        {"type": "ShapePolygon", "points": [[0, 0], [1, 0], [0, 1]], "thickness": 0.05},
        {"type": "ShapeRegularPolygon", "sides": 5, "cornerRadius": 0.1},
        {"type": "ShapeQuad", "colorA": "#FF0000"}]})");
    LoadContext ctx(&world, "progress.json");
    GameObject* root = nullptr;
    {
        World::AwakeBatch batch(world);
        root = ReadObjectTree(world, doc, ctx, nullptr, nullptr);
    }
    ASSERT_TRUE(ctx.ok()) << ctx.Summary();
    auto* disc = root->GetComponent<ShapeDisc>();
    ASSERT_TRUE(disc);
    EXPECT_FLOAT_EQ(disc->angleEnd, -2.0f);
    EXPECT_TRUE(disc->roundCaps);
    EXPECT_EQ(disc->sortingOrder, 2);
    EXPECT_EQ(root->GetComponent<ShapeLine>()->caps, LineCap::Square);
    EXPECT_EQ(root->GetComponent<ShapeRectangle>()->pivot, Vector2(0, 0.5f));
    EXPECT_EQ(root->GetComponent<ShapePolygon>()->points.size(), 3u);
    EXPECT_EQ(root->GetComponent<ShapeRegularPolygon>()->sides, 5);
    EXPECT_EQ(root->GetComponent<ShapeQuad>()->colorA, Color(1, 0, 0, 1));
    DrawList list;
    world.Sub<DrawableRegistry>().Collect(list);
    // Seven components, but the group only tints and draws nothing itself, which leaves six.
    EXPECT_EQ(list.items.size(), 6u);
    for (auto& item : list.items)
        for (auto& v : item.vertices) EXPECT_LE(v.color.a, 0.5f + 1e-5f); // the group halves everything
}

} // namespace
} // namespace gh
