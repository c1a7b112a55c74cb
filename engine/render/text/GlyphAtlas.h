// Rasterised glyphs packed into coverage pages (1-channel Images the renderer samples with linear
// filtering). Glyphs are rasterised on first use at one of a few pixel sizes, optionally as an outline
// band for outlined text; pages are added as they fill. Pixels already handed out never move, so
// geometry built against a page stays valid; a page's `version` rises when glyphs are added to it.
#pragma once
#include "engine/render/DrawList.h"
#include "engine/render/text/FontCollection.h"
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace gh {

struct AtlasGlyph {
    int page = -1;           // -1: nothing to draw (a space)
    int x = 0, y = 0, w = 0, h = 0; // pixel rectangle in the page, 1 px of empty border included
    float left = 0, top = 0; // rectangle's top-left relative to the pen, in pixels, y up
    int pixelSize = 0;
};

class GlyphAtlas {
public:
    // The em sizes glyphs are rasterised at; a text picks the smallest that is not below its size on
    // screen, so glyphs are only ever scaled down, by at most the step between two sizes.
    static constexpr int kPixelSizes[] = {16, 24, 32, 48, 64, 96, 128, 192};
    static int PixelSizeFor(float pixelsPerEm);

    explicit GlyphAtlas(int pageSize = 1024) : pageSize_(pageSize) {}

    // `outlinePixels` > 0: the glyph's outline band of that radius instead of its fill.
    const AtlasGlyph& Get(const FontCollection& fonts, int face, uint32_t glyph, int pixelSize, int outlinePixels = 0);
    const std::vector<std::shared_ptr<Image>>& pages() const { return pages_; }
    int pageSize() const { return pageSize_; }
    size_t glyphCount() const { return glyphs_.size(); }

private:
    struct Shelf {
        int y, height, x;
    };
    struct PageState {
        std::vector<Shelf> shelves;
        int nextY = 0;
    };
    bool Place(int w, int h, int& page, int& x, int& y);
    void NewPage();

    int pageSize_;
    std::vector<std::shared_ptr<Image>> pages_;
    std::vector<PageState> state_;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    const FontCollection* fonts_ = nullptr; // glyph keys hold face indices of this collection
};

} // namespace gh
