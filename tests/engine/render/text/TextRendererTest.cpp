/*
 * Sets up TextRenderer components in a World and inspects the draw items that DrawableRegistry
 * collects from them. Each test sets fields, calls Collect, and then reads vertices, colours or
 * texels; several change a field and collect again to compare the two results. Glyph images are
 * shared through the atlas in the world's TextSystem, and coverage is read straight from the page
 * images. The last test fills the component from JSON instead.
 */
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "engine/render/text/TextRenderer.h"
#include "engine/render/text/TextSystem.h"
#include <gtest/gtest.h>
#include <algorithm>

namespace gh {
namespace {

// Counts the glyphs that should get a quad, leaving out spaces because they carry no ink. A
// cluster is a byte offset into the text, and no byte of a multi-byte UTF-8 character equals a
// space, so testing one byte is enough. "LEVEL 3 レベル" has 11 characters, two of them spaces, which
// gives 9.
int VisibleGlyphs(const TextLayout& l)
{
    int n = 0;
    for (const LaidGlyph& g : l.glyphs) {
        size_t p = g.cluster;
        n += l.text[p] != ' ';
    }
    return n;
}

TEST(TextRenderer, QuadsPerGlyphTexturedFromCoveragePages)
{
    World world;
    GameObject* obj = world.CreateObject("label");
    obj->layer = 5;
    auto* t = obj->AddComponent<TextRenderer>();
    t->text = "LEVEL 3 レベル";
    t->fontSize = 0.5f;
    t->sortingOrder = 7;
    t->depthTest = false;
    DrawList list;
    world.Sub<DrawableRegistry>().Collect(list);
    ASSERT_FALSE(list.items.empty());
    size_t quads = 0;
    const TextLayout& l = t->layout();
    for (const DrawItem& item : list.items) {
        ASSERT_TRUE(item.texture);
        EXPECT_EQ(item.texture->channels, 1);
        EXPECT_EQ(item.sortingOrder, 7);
        EXPECT_EQ(item.layer, 5);
        EXPECT_FALSE(item.depthTest);
        EXPECT_FALSE(item.depthWrite);
        EXPECT_EQ(item.vertices.size() % 4, 0u);
        // Each quad has four vertices and two triangles, hence six indices: 9 quads need 36
        // vertices and 54 indices.
        EXPECT_EQ(item.indices.size(), item.vertices.size() / 4 * 6);
        quads += item.vertices.size() / 4;
        for (const DrawVertex& v : item.vertices) {
            // Ink stays near the line boxes (marks may poke out a little).
            EXPECT_GE(v.position.x, l.boundsMin.x - 0.1f);
            EXPECT_LE(v.position.x, l.boundsMax.x + 0.1f);
            EXPECT_GE(v.position.y, l.boundsMin.y - 0.1f);
            EXPECT_LE(v.position.y, l.boundsMax.y + 0.1f);
            EXPECT_GE(v.uv.x, 0.0f);
            EXPECT_LE(v.uv.y, 1.0f);
        }
        // The quads sample real coverage.
        const Image& img = *item.texture;
        // Corners run bottom-left, bottom-right, top-right, top-left. Texture v grows downwards,
        // so vertex 3 has the smallest u and v and vertex 1 the largest, which is what the loops
        // below need to cover the glyph.
        const DrawVertex& tl = item.vertices[3];
        const DrawVertex& br = item.vertices[1];
        int sum = 0;
        for (int y = int(tl.uv.y * float(img.height)); y < int(br.uv.y * float(img.height)); ++y)
            for (int x = int(tl.uv.x * float(img.width)); x < int(br.uv.x * float(img.width)); ++x)
                sum += img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
        EXPECT_GT(sum, 0);
    }
    // Quads are summed over all items because one label can be split between several draw items.
    EXPECT_EQ(int(quads), VisibleGlyphs(l));

    // A second frame reuses every glyph; a new character adds to the atlas.
    GlyphAtlas& atlas = world.Sub<TextSystem>().atlas;
    size_t glyphs = atlas.glyphCount();
    // The glyph count alone would not show a page being written again, so the version of the first
    // page has to stay the same too.
    uint64_t version = atlas.pages()[0]->version;
    DrawList again;
    world.Sub<DrawableRegistry>().Collect(again);
    EXPECT_EQ(atlas.glyphCount(), glyphs);
    EXPECT_EQ(atlas.pages()[0]->version, version);
    // "Z" does not occur in the label yet. A letter that was already present could be served from
    // the atlas and leave the count as it was.
    t->text += "Z";
    DrawList third;
    world.Sub<DrawableRegistry>().Collect(third);
    EXPECT_GT(atlas.glyphCount(), glyphs);
}

TEST(TextRenderer, OutlineAndShadowDrawBehindTheFill)
{
    World world;
    auto* t = world.CreateObject("title")->AddComponent<TextRenderer>();
    t->text = "WIN";
    // The undecorated label is collected first to get the number of fill quads. The same component
    // is then restyled, so the extra quads can only come from the outline and the shadow.
    DrawList plain;
    world.Sub<DrawableRegistry>().Collect(plain);
    size_t fillQuads = 0;
    for (auto& i : plain.items) fillQuads += i.vertices.size() / 4;

    t->outlineWidth = 0.08f;
    t->outlineColor = Color(0, 0, 0, 1);
    t->shadowOffset = {0.05f, -0.05f};
    t->shadowColor = Color(0, 0, 0, 0.5f);
    t->color = Color(1, 0.8f, 0, 1);
    DrawList styled;
    world.Sub<DrawableRegistry>().Collect(styled);
    std::vector<Color> order;
    size_t quads = 0;
    for (auto& i : styled.items) {
        quads += i.vertices.size() / 4;
        // One vertex stands for the whole item, which relies on shadow, outline and fill being
        // separate items. Their order in the list is the drawing order under test.
        order.push_back(i.vertices[0].color);
    }
    EXPECT_EQ(quads, fillQuads + 2); // the shadow and the outline are one picture each
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order.front(), Color(0, 0, 0, 0.5f)); // shadow first
    EXPECT_EQ(order.back(), Color(1, 0.8f, 0, 1));  // fill last
    // The outline glyph is wider than the fill glyph.
    float outlineW = styled.items[1].vertices[1].position.x - styled.items[1].vertices[0].position.x;
    float fillW = styled.items.back().vertices[1].position.x - styled.items.back().vertices[0].position.x;
    EXPECT_GT(outlineW, fillW);
}

// Coverage of one quad of `item` at a local point, 0 outside it.
int CoverageAt(const DrawItem& item, size_t quad, Vector2 at)
{
    const DrawVertex& lo = item.vertices[quad * 4];     // bottom-left
    const DrawVertex& hi = item.vertices[quad * 4 + 2]; // top-right
    // The low edges are inclusive and the high edges exclusive, so a point on the border between
    // two touching quads belongs to just one of them and isn't counted twice.
    if (at.x < lo.position.x || at.x >= hi.position.x || at.y < lo.position.y || at.y >= hi.position.y) return 0;
    float fx = (at.x - lo.position.x) / (hi.position.x - lo.position.x), fy = (at.y - lo.position.y) / (hi.position.y - lo.position.y);
    // The position inside the quad is carried over to texture coordinates. A quarter of the way
    // across a quad with u from 0.25 to 0.75 gives 0.375, which is column 24 of an image 64 wide.
    float u = lo.uv.x + (hi.uv.x - lo.uv.x) * fx, v = lo.uv.y + (hi.uv.y - lo.uv.y) * fy;
    const Image& img = *item.texture;
    // The clamp matters at the far edge, where a coordinate of 1 would give an index one past the
    // last row or column.
    int x = std::clamp(int(u * float(img.width)), 0, img.width - 1), y = std::clamp(int(v * float(img.height)), 0, img.height - 1);
    return img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
}

// A translucent outline or shadow laid twice over the same spot blends twice and shows as a darker
// seam: wherever neighbouring letters' bands meet, only one quad of each pass may carry ink.
TEST(TextRenderer, NeighbouringLettersOutlinesAreInkedOnce)
{
    World world;
    auto* t = world.CreateObject("title")->AddComponent<TextRenderer>();
    t->text = "WAVY LEVEL COMPLETE!";
    t->fontSize = 1.2f;
    t->bold = true;
    t->outlineWidth = 0.16f;
    t->outlineColor = Color(0.08f, 0.09f, 0.17f, 0.85f);
    t->shadowOffset = {0, -0.06f};
    t->shadowColor = Color(0, 0, 0, 0.35f);
    DrawList list;
    world.Sub<DrawableRegistry>().Collect(list);
    const TextLayout& l = t->layout();
    for (Color pass : {t->outlineColor, t->shadowColor}) {
        std::vector<std::pair<const DrawItem*, size_t>> quads;
        for (const DrawItem& item : list.items)
            for (size_t q = 0; q < item.vertices.size() / 4; ++q)
                if (item.vertices[q * 4].color == pass) quads.push_back({&item, q});
        // Without any quads the count of doubled points would be zero and the test would pass
        // without checking anything.
        ASSERT_FALSE(quads.empty());
        int doubled = 0;
        const int n = 400;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n / 8; ++j) {
                // Samples the centres of a grid of 400 by 50 cells over the text bounds, widened
                // by 0.3 on each side. That margin holds the outline of 0.16 even when the shadow
                // offset of 0.06 is added.
                Vector2 at(l.boundsMin.x - 0.3f + (l.boundsMax.x - l.boundsMin.x + 0.6f) * (float(i) + 0.5f) / float(n),
                           l.boundsMin.y - 0.3f + (l.boundsMax.y - l.boundsMin.y + 0.6f) * (float(j) + 0.5f) / float(n / 8));
                int inked = 0;
                // The threshold ignores faint coverage at soft edges; only points with noticeable
                // ink in two quads count as doubled.
                for (auto& [item, q] : quads) inked += CoverageAt(*item, q, at) > 24;
                doubled += inked > 1;
            }
        EXPECT_EQ(doubled, 0) << "points inked twice by the pass of alpha " << pass.a;
    }
    // The merged outline still surrounds every letter: ink just outside the fill's edge.
    bool outlineAroundW = false;
    for (const DrawItem& item : list.items)
        if (item.vertices[0].color == t->outlineColor)
            for (float x = l.boundsMin.x - 0.2f; x < l.boundsMin.x + 0.3f && !outlineAroundW; x += 0.01f)
                outlineAroundW = CoverageAt(item, 0, {x, (l.boundsMin.y + l.boundsMax.y) * 0.5f}) > 128;
    EXPECT_TRUE(outlineAroundW);
}

TEST(TextRenderer, RasterSizeFollowsTheSizeOnScreen)
{
    // Requested sizes are raised to fixed steps and capped: 33 becomes 48, and 5000 stops at 192.
    // Nearby sizes can therefore share one raster.
    EXPECT_EQ(GlyphAtlas::PixelSizeFor(10), 16);
    EXPECT_EQ(GlyphAtlas::PixelSizeFor(33), 48);
    EXPECT_EQ(GlyphAtlas::PixelSizeFor(5000), 192);

    World world;
    GameObject* obj = world.CreateObject("t");
    auto* t = obj->AddComponent<TextRenderer>();
    t->text = "A";
    t->fontSize = 0.25f; // 16 px at 64 px per unit
    DrawList a;
    world.Sub<DrawableRegistry>().Collect(a);
    float smallQuad = a.items[0].vertices[1].uv.x - a.items[0].vertices[0].uv.x;
    obj->transform().SetLocalScale(Vector3(4, 4, 4)); // four times larger on screen: a larger raster
    DrawList b;
    world.Sub<DrawableRegistry>().Collect(b);
    float bigQuad = b.items[0].vertices[1].uv.x - b.items[0].vertices[0].uv.x;
    // A raster four times larger should take about four times the texture width. Asking for more
    // than three leaves room for the border pixels, which don't scale.
    EXPECT_GT(bigQuad, 3 * smallQuad);
    // Same local geometry (up to the empty border pixels): the object's scale does the enlarging.
    const float borderPixelsAt16 = 2 * 0.25f / 16;
    EXPECT_NEAR(b.items[0].vertices[2].position.y - b.items[0].vertices[1].position.y,
                a.items[0].vertices[2].position.y - a.items[0].vertices[1].position.y, borderPixelsAt16 + 1e-3f);
}

TEST(TextRenderer, AuthoredInJson)
{
    World world;
    Json doc = Json::parse(R"({"format": 1, "name": "Title", "components": [{"type": "TextRenderer",
        "text": "<color=yellow>LEVEL</color> 4", "fontSize": 0.8, "alignment": "Left", "verticalAlignment": "Top",
        "boxSize": [6, 2], "autoSize": true, "autoSizeMin": 0.2, "autoSizeMax": 0.8, "bold": true,
        "outlineWidth": 0.05, "color": "#FF8800"}]})");
    LoadContext ctx(&world, "title.json");
    GameObject* root = nullptr;
    {
        // The inner block ends the batch as soon as the tree is read, so its destructor has run
        // before the component is inspected.
        World::AwakeBatch batch(world);
        root = ReadObjectTree(world, doc, ctx, nullptr, nullptr);
    }
    ASSERT_TRUE(ctx.ok()) << ctx.Summary();
    ASSERT_TRUE(root);
    auto* t = root->GetComponent<TextRenderer>();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->alignment, TextAlignment::Left);
    EXPECT_EQ(t->verticalAlignment, TextVerticalAlignment::Top);
    EXPECT_TRUE(t->bold);
    EXPECT_EQ(t->color, Rgb(255, 136, 0));
    EXPECT_EQ(t->layout().text, "LEVEL 4");
    // The yellow tag replaces the component's orange for its letters. Glyph 0 is the "L" inside
    // the tag.
    EXPECT_EQ(t->layout().glyphs[0].color, Color(1, 1, 0, 1));

    // "Middle" exists for vertical alignment but not for horizontal, so loading must fail and the
    // message must list the accepted values. A second context keeps this error apart from the
    // first load.
    Json bad = Json::parse(R"({"format": 1, "name": "T", "components": [{"type": "TextRenderer", "alignment": "Middle"}]})");
    LoadContext badCtx(&world, "bad.json");
    {
        World::AwakeBatch batch(world);
        ReadObjectTree(world, bad, badCtx, nullptr, nullptr);
    }
    EXPECT_FALSE(badCtx.ok());
    EXPECT_NE(badCtx.Summary().find("Left, Center, Right"), std::string::npos) << badCtx.Summary();
}

} // namespace
} // namespace gh
