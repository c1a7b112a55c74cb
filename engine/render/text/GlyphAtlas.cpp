/*
 * Rasterises glyphs with FreeType on demand and packs them into one-channel pages. Get looks up a
 * key made of face, glyph, size and outline radius; on a miss it loads the outline, emboldens or
 * strokes it if asked, renders it, and has Place find room before copying the pixels in. Place
 * fills shelves, rows of similar height, on the newest page and adds a page when that one is full.
 */
#include "engine/render/text/GlyphAtlas.h"
#include "engine/render/text/TextScript.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include <algorithm>
#include <cstring>

namespace gh {
namespace {

constexpr int kBorder = 1;  // empty pixels around a glyph, part of its quad, so edges filter to zero
constexpr int kSpacing = 1; // and one more between neighbours

// Packs 12 bits of face, 24 of glyph, 12 of pixel size and 16 of outline radius into 64. Values
// must stay within those widths, or two glyphs could share a key.
uint64_t Key(int face, uint32_t glyph, int pixelSize, int outline)
{
    return (uint64_t(uint32_t(face) & 0xFFF) << 52) | (uint64_t(glyph & 0xFFFFFF) << 28) |
           (uint64_t(uint32_t(pixelSize) & 0xFFF) << 16) | uint64_t(uint32_t(outline) & 0xFFFF);
}

} // namespace

int GlyphAtlas::PixelSizeFor(float pixelsPerEm)
{
    // Relies on kPixelSizes being in ascending order: 40 picks 48, and 300 falls past the end and
    // gets 192.
    for (int s : kPixelSizes)
        if (float(s) >= pixelsPerEm) return s;
    return kPixelSizes[std::size(kPixelSizes) - 1];
}

void GlyphAtlas::NewPage()
{
    auto image = std::make_shared<Image>();
    image->width = image->height = pageSize_;
    image->channels = 1;
    image->pixels.assign(size_t(pageSize_) * size_t(pageSize_), 0);
    pages_.push_back(std::move(image));
    // pages_ and state_ grow together, so the same index names a page's image and its shelves.
    state_.emplace_back();
}

bool GlyphAtlas::Place(int w, int h, int& page, int& x, int& y)
{
    const int W = w + kSpacing, H = h + kSpacing;
    // A glyph too big for an empty page is refused up front; anything else is bound to fit by the
    // second attempt.
    if (W > pageSize_ || H > pageSize_) return false;
    if (pages_.empty()) NewPage();
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Taken again on each attempt, because NewPage may reallocate state_ and leave an old
        // reference dangling.
        PageState& st = state_.back();
        // The lowest shelf that takes the glyph without wasting much height.
        Shelf* best = nullptr;
        // For H = 30, shelves from 30 to 42 high qualify, and the least high wins.
        for (Shelf& s : st.shelves)
            if (s.height >= H && s.height <= H + H / 3 + 2 && s.x + W <= pageSize_ && (!best || s.height < best->height)) best = &s;
        if (!best && st.nextY + H <= pageSize_) {
            st.shelves.push_back({st.nextY, H, 0});
            st.nextY += H;
            best = &st.shelves.back();
        }
        if (best) {
            page = int(pages_.size()) - 1;
            x = best->x;
            y = best->y;
            best->x += W;
            return true;
        }
        NewPage();
    }
    return false;
}

const AtlasGlyph& GlyphAtlas::Get(const FontCollection& fonts, int face, uint32_t glyph, int pixelSize, int outlinePixels)
{
    if (fonts_ != &fonts) {
        // Another collection's face indices mean other fonts: start afresh rather than mix them up.
        glyphs_.clear();
        // This drops only the atlas's own references; an Image whose shared_ptr is held elsewhere
        // lives on.
        pages_.clear();
        state_.clear();
        fonts_ = &fonts;
    }
    const uint64_t key = Key(face, glyph, pixelSize, outlinePixels);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    // The entry is stored before rasterising, so a glyph that fails or is blank is remembered with
    // page -1 and not tried again. The returned reference survives later insertions, but not a
    // change of collection.
    AtlasGlyph& out = glyphs_[key];
    out.pixelSize = pixelSize;
    if (face < 0 || face >= fonts.faceCount()) return out;
    const FontFace& f = fonts.face(face);
    FT_Face ft = f.ftFace;
    // The size is state on the FT_Face itself, which other users of the collection share, so it is
    // set before each load. One face must not be used by two threads at once.
    if (FT_Set_Pixel_Sizes(ft, 0, FT_UInt(pixelSize)) != 0) return out;
    // No hinting: text is scaled freely in the world, so shapes must match the unhinted advances.
    // No embedded bitmaps: some CJK fonts carry monochrome ones at small sizes.
    if (FT_Load_Glyph(ft, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return out;
    FT_GlyphSlot slot = ft->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return out;
    if (f.syntheticBold) {
        // Outline coordinates are in 1/64 pixel, hence the factor of 64.
        FT_Pos strength = FT_Pos(kSyntheticBoldEm * float(pixelSize) * 64.0f);
        FT_Outline_EmboldenXY(&slot->outline, strength, strength); // grows evenly on every side
    }

    FT_Glyph g = nullptr;
    // Copies the outline out of the slot, so the emboldening has to come first. From here on, g
    // must be freed on every way out.
    if (FT_Get_Glyph(slot, &g) != 0) return out;
    if (outlinePixels > 0) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(ft->glyph->library, &stroker) == 0) {
            // The radius is in 1/64 pixel too: 3 pixels become 192.
            FT_Stroker_Set(stroker, FT_Fixed(outlinePixels) * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
            FT_Glyph_Stroke(&g, stroker, 1);
            FT_Stroker_Done(stroker);
        }
    }
    // On success g is replaced by a bitmap glyph, which makes the cast below valid; on failure it
    // is still the outline and must be freed.
    if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(g);
        return out;
    }
    auto* bg = reinterpret_cast<FT_BitmapGlyph>(g);
    const FT_Bitmap& bm = bg->bitmap;
    if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
        FT_Done_Glyph(g);
        return out;
    }
    // A bitmap of 20 by 30 gets a 22 by 32 rectangle, and Place reserves 23 by 33 with the
    // spacing.
    const int w = int(bm.width) + 2 * kBorder, h = int(bm.rows) + 2 * kBorder;
    int page = 0, x = 0, y = 0;
    if (!Place(w, h, page, x, y)) {
        FT_Done_Glyph(g);
        return out;
    }
    Image& img = *pages_[size_t(page)];
    for (unsigned row = 0; row < bm.rows; ++row) {
        // Rows are pitch bytes apart, which can differ from the width.
        const unsigned char* src = bm.buffer + ptrdiff_t(row) * bm.pitch;
        uint8_t* dst = img.pixels.data() + size_t(y + kBorder + int(row)) * size_t(pageSize_) + size_t(x + kBorder);
        std::memcpy(dst, src, bm.width);
    }
    ++img.version;
    out.page = page;
    out.x = x;
    out.y = y;
    out.w = w;
    out.h = h;
    // The border moves the corner one pixel left and up: a bitmap at left 2, top 20 is stored as 1
    // and 21.
    out.left = float(bg->left - kBorder);
    out.top = float(bg->top + kBorder);
    FT_Done_Glyph(g);
    return out;
}

} // namespace gh
