/*
 * Rasterises laid-out text into an atlas and checks where the glyphs land. LayoutText supplies
 * face and glyph pairs, GlyphAtlas::Get returns a page and rectangle for a pair at a pixel size,
 * and pages() holds the images behind those rectangles. A page of -1 means the glyph takes no
 * room. Copies taken right after placement are compared with the pages once everything is in.
 */
#include "engine/render/text/GlyphAtlas.h"
#include "engine/render/text/TextLayout.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

// Glyphs from several scripts and sizes packed into small pages: every glyph inside its page, no two
// overlapping, pixels kept where they were put as more pages are added.
TEST(GlyphAtlas, PacksIntoPagesWithoutOverlap)
{
    auto fonts = FontCollection::Shared();
    TextLayout l = LayoutText("The quick brown fox 動画を見てコインを二倍 코인을 두 배로 Уровень", TextSettings{});
    GlyphAtlas atlas(256);
    struct Placed {
        AtlasGlyph g;
        std::vector<uint8_t> pixels;
    };
    std::vector<Placed> placed;
    // Three sizes of the same text overfill a 256 pixel page, which the check for more than one
    // page depends on.
    for (int px : {24, 48, 96})
        for (const LaidGlyph& g : l.glyphs) {
            AtlasGlyph a = atlas.Get(*fonts, g.face, g.glyph, px);
            if (a.page < 0) continue;
            const Image& img = *atlas.pages()[size_t(a.page)];
            // Copied now, since a later glyph could overwrite the page; one byte per pixel.
            std::vector<uint8_t> copy;
            for (int y = a.y; y < a.y + a.h; ++y)
                for (int x = a.x; x < a.x + a.w; ++x) copy.push_back(img.pixels[size_t(y * img.width + x)]);
            placed.push_back({a, copy});
        }
    ASSERT_GT(atlas.pages().size(), 1u);
    for (size_t i = 0; i < placed.size(); ++i) {
        const AtlasGlyph& a = placed[i].g;
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.w, 256);
        EXPECT_LE(a.y + a.h, 256);
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const AtlasGlyph& b = placed[j].g;
            if (a.page != b.page) continue;
            bool same = a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; // a repeated letter
            // Two rectangles are apart if one ends at or before the other begins on either axis;
            // touching edges are fine.
            bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart || same) << i << " overlaps " << j;
        }
    }
    // Nothing placed earlier was overwritten, and each glyph's one-pixel border stayed empty.
    for (const Placed& p : placed) {
        const Image& img = *atlas.pages()[size_t(p.g.page)];
        size_t k = 0;
        int border = 0;
        for (int y = p.g.y; y < p.g.y + p.g.h; ++y)
            for (int x = p.g.x; x < p.g.x + p.g.w; ++x, ++k) {
                EXPECT_EQ(img.pixels[size_t(y * img.width + x)], p.pixels[k]);
                if (y == p.g.y || x == p.g.x || y == p.g.y + p.g.h - 1 || x == p.g.x + p.g.w - 1) border += p.pixels[k];
            }
        EXPECT_EQ(border, 0);
    }
}

TEST(GlyphAtlas, OutlineBandIsLargerAndSpacesTakeNoRoom)
{
    auto fonts = FontCollection::Shared();
    TextLayout l = LayoutText("O O", TextSettings{});
    ASSERT_EQ(l.glyphs.size(), 3u);
    GlyphAtlas atlas;
    AtlasGlyph fill = atlas.Get(*fonts, l.glyphs[0].face, l.glyphs[0].glyph, 64);
    AtlasGlyph band = atlas.Get(*fonts, l.glyphs[0].face, l.glyphs[0].glyph, 64, 4);
    // A band of 4 widens each side by 4, hence 8 in both sizes, and moves left by 4 and top up by
    // 4.
    EXPECT_EQ(band.w, fill.w + 8);
    EXPECT_EQ(band.h, fill.h + 8);
    EXPECT_FLOAT_EQ(band.left, fill.left - 4);
    EXPECT_FLOAT_EQ(band.top, fill.top + 4);
    AtlasGlyph space = atlas.Get(*fonts, l.glyphs[1].face, l.glyphs[1].glyph, 64);
    EXPECT_EQ(space.page, -1);
    // Fill, band and space: a glyph without room still gets an entry.
    EXPECT_EQ(atlas.glyphCount(), 3u);
}

} // namespace
} // namespace gh
