/*
 * Draws a text component: settings become a layout, the layout becomes textured quads, and the
 * quads go to the draw list. Both results are cached behind keys. layout() redoes the layout when
 * the text or a setting changes and raises a serial number; CollectDraws compares that serial, the
 * pixel size, the atlas and the outline and shadow values to decide whether BuildMesh has to run.
 * BuildMesh reads the stored layout, so layout() must come first. The model matrix, sorting and
 * depth settings are in neither key, because they are written onto the copies made for each draw.
 */
#include "engine/render/text/TextRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/PixelScale.h"
#include "engine/render/text/TextSystem.h"
#include <algorithm>
#include <cmath>

namespace gh {

// A field that affects the layout also needs a place in Settings() and in SameSettings, or a
// change to it would go unnoticed.
GH_REFLECT(TextRenderer)
{
    t.Field("text", &TextRenderer::text);
    t.Field("fontSize", &TextRenderer::fontSize);
    t.Field("color", &TextRenderer::color);
    t.Field("alignment", &TextRenderer::alignment);
    t.Field("verticalAlignment", &TextRenderer::verticalAlignment);
    t.Field("boxSize", &TextRenderer::boxSize);
    t.Field("wordWrap", &TextRenderer::wordWrap);
    t.Field("autoSize", &TextRenderer::autoSize);
    t.Field("autoSizeMin", &TextRenderer::autoSizeMin);
    t.Field("autoSizeMax", &TextRenderer::autoSizeMax);
    t.Field("lineSpacing", &TextRenderer::lineSpacing);
    t.Field("characterSpacing", &TextRenderer::characterSpacing);
    t.Field("bold", &TextRenderer::bold);
    t.Field("richText", &TextRenderer::richText);
    t.Field("sortingOrder", &TextRenderer::sortingOrder);
    t.Field("depthTest", &TextRenderer::depthTest);
    t.Field("outlineWidth", &TextRenderer::outlineWidth);
    t.Field("outlineColor", &TextRenderer::outlineColor);
    t.Field("shadowOffset", &TextRenderer::shadowOffset);
    t.Field("shadowColor", &TextRenderer::shadowColor);
}

namespace {

// Compares all fields of TextSettings exactly. Colour counts as well, since the layout stores a
// colour for each glyph.
bool SameSettings(const TextSettings& a, const TextSettings& b)
{
    return a.fontSize == b.fontSize && a.alignment == b.alignment && a.verticalAlignment == b.verticalAlignment &&
           a.boxSize == b.boxSize && a.wordWrap == b.wordWrap && a.autoSize == b.autoSize &&
           a.autoSizeMin == b.autoSizeMin && a.autoSizeMax == b.autoSizeMax && a.lineSpacing == b.lineSpacing &&
           a.characterSpacing == b.characterSpacing && a.fontStyle == b.fontStyle && a.richText == b.richText &&
           a.color == b.color;
}

// Adds the corners anticlockwise from the bottom left and joins them as two triangles. `base` is
// read before the vertices are added, so the second quad of an item uses indices 4 to 7.
void AddQuad(DrawItem& item, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, const Color& c)
{
    const uint32_t base = uint32_t(item.vertices.size());
    // uv v = 0 is the first row of the page, the glyph's top.
    item.vertices.push_back({Vector3(min.x, min.y, 0), Vector2(uvMin.x, uvMax.y), c});
    item.vertices.push_back({Vector3(max.x, min.y, 0), Vector2(uvMax.x, uvMax.y), c});
    item.vertices.push_back({Vector3(max.x, max.y, 0), Vector2(uvMax.x, uvMin.y), c});
    item.vertices.push_back({Vector3(min.x, max.y, 0), Vector2(uvMin.x, uvMin.y), c});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) item.indices.push_back(base + i);
}

} // namespace

TextSettings TextRenderer::Settings() const
{
    TextSettings s;
    s.fontSize = fontSize;
    s.alignment = alignment;
    s.verticalAlignment = verticalAlignment;
    s.boxSize = boxSize;
    s.wordWrap = wordWrap;
    s.autoSize = autoSize;
    s.autoSizeMin = autoSizeMin;
    s.autoSizeMax = autoSizeMax;
    s.lineSpacing = lineSpacing;
    s.characterSpacing = characterSpacing;
    s.fontStyle = bold ? FontStyle::Bold : FontStyle::Regular;
    s.richText = richText;
    s.color = color;
    return s;
}

const TextLayout& TextRenderer::layout()
{
    TextSettings s = Settings();
    if (!layoutKey_.valid || layoutKey_.text != text || !SameSettings(layoutKey_.settings, s)) {
        layout_ = LayoutText(text, s);
        layoutKey_ = {text, s, true};
        ++layoutSerial_;
    }
    return layout_;
}

void TextRenderer::BuildMesh(int pixelSize, int outlinePixels)
{
    mesh_.clear();
    auto fonts = FontCollection::Shared();
    GlyphAtlas& atlas = world().Sub<TextSystem>().atlas;
    const TextLayout& lay = layout_;
    const float em = lay.fontSize;
    // At em size 2 and 64 atlas pixels per em, one pixel covers 0.03125 units.
    const float inv = em / float(pixelSize); // local units per atlas pixel
    const float page = float(atlas.pageSize());

    auto pass = [&](int outline, Vector2 offset, const Color* tint) {
        std::vector<DrawItem> items; // per page
        for (const LaidGlyph& g : lay.glyphs) {
            const AtlasGlyph& ag = atlas.Get(*fonts, g.face, g.glyph, pixelSize, outline);
            if (ag.page < 0) continue;
            // A draw item has one texture, so the glyphs are sorted into items by atlas page. The
            // reference below is taken after the resize, which may move the items.
            if (int(items.size()) <= ag.page) items.resize(size_t(ag.page) + 1);
            DrawItem& item = items[size_t(ag.page)];
            Vector2 topLeft = g.origin + offset + Vector2(ag.left, ag.top) * inv;
            Vector2 min(topLeft.x, topLeft.y - float(ag.h) * inv), max(topLeft.x + float(ag.w) * inv, topLeft.y);
            Vector2 uvMin(float(ag.x) / page, float(ag.y) / page), uvMax(float(ag.x + ag.w) / page, float(ag.y + ag.h) / page);
            Color c = g.color;
            // The tint replaces the colour but keeps the glyph's alpha, so a faded tag fades its
            // outline and shadow too.
            if (tint) c = Color(tint->r, tint->g, tint->b, tint->a * g.color.a);
            AddQuad(item, min, max, uvMin, uvMax, c);
        }
        for (size_t p = 0; p < items.size(); ++p) {
            if (items[p].vertices.empty()) continue;
            items[p].texture = atlas.pages()[p];
            mesh_.push_back(std::move(items[p]));
        }
    };
    // The shadow and the outline are one coverage picture of the whole text, each glyph's band merged
    // with its fill by the larger value. Drawn glyph by glyph, neighbouring letters' bands overlap and a
    // translucent colour blends twice there: darker seams between the letters of every outlined title.
    std::shared_ptr<Image> merged;
    Vector2 mergedMin(0), mergedMax(0);
    // Builds the merged picture on first need and then reuses it, so shadow and outline share one
    // image. It returns false when there is nothing to draw or the picture would be too large;
    // `merged` then stays null and the caller falls back to quads per glyph.
    auto merge = [&]() -> bool {
        if (merged) return true;
        struct Piece {
            const AtlasGlyph* ag;
            int x, y; // top-left in the merged picture's pixels, y down
            float alpha;
        };
        std::vector<Piece> pieces;
        long minX = 0, maxX = 0, minY = 0, maxY = 0; // pixels, y up
        bool any = false;
        auto add = [&](const LaidGlyph& g, int outline) {
            const AtlasGlyph& ag = atlas.Get(*fonts, g.face, g.glyph, pixelSize, outline);
            if (ag.page < 0) return;
            long left = std::lround(g.origin.x / inv + ag.left), top = std::lround(g.origin.y / inv + ag.top);
            // The first piece sets the bounds; starting from 0 would stretch the picture to the
            // origin. A piece at left 3 and top 20, 10 wide and 12 high, gives x from 3 to 13 and
            // y from 8 to 20.
            if (!any) {
                minX = maxX = left;
                minY = maxY = top;
                any = true;
            }
            minX = std::min(minX, left), maxX = std::max(maxX, left + long(ag.w));
            maxY = std::max(maxY, top), minY = std::min(minY, top - long(ag.h));
            pieces.push_back({&ag, int(left), int(top), g.color.a});
        };
        for (const LaidGlyph& g : lay.glyphs) {
            add(g, 0); // the fill keeps the band solid inside thick strokes
            if (outlinePixels > 0) add(g, outlinePixels);
        }
        // The limit below is 4194304 pixels, so 4096 by 1024 still passes.
        const long w = maxX - minX, h = maxY - minY;
        // A very large block (a long outlined paragraph) keeps the per-glyph quads.
        if (!any || w <= 0 || h <= 0 || w * h > 4L * 1024 * 1024) return false;
        merged = std::make_shared<Image>();
        merged->width = int(w);
        merged->height = int(h);
        merged->channels = 1;
        merged->pixels.assign(size_t(w) * size_t(h), 0);
        for (const Piece& pc : pieces) {
            const Image& src = *atlas.pages()[size_t(pc.ag->page)];
            // The y axis flips here: the highest piece, whose top equals maxY, lands in row 0.
            const int ox = int(pc.x - minX), oy = int(maxY - pc.y);
            for (int row = 0; row < pc.ag->h; ++row) {
                const uint8_t* in = src.pixels.data() + size_t(pc.ag->y + row) * size_t(src.width) + size_t(pc.ag->x);
                uint8_t* out = merged->pixels.data() + size_t(oy + row) * size_t(w) + size_t(ox);
                for (int col = 0; col < pc.ag->w; ++col) {
                    // The glyph's alpha goes into the coverage: 200 at alpha 0.5 becomes 100.
                    // Taking the maximum makes overlaps keep the stronger value instead of adding
                    // up.
                    uint8_t v = pc.alpha >= 1.0f ? in[col] : uint8_t(std::lround(float(in[col]) * std::clamp(pc.alpha, 0.0f, 1.0f)));
                    out[col] = std::max(out[col], v);
                }
            }
        }
        mergedMin = Vector2(float(minX), float(minY)) * inv;
        mergedMax = Vector2(float(maxX), float(maxY)) * inv;
        return true;
    };
    // `offset` is in local units; shadowOffset is in em and is therefore multiplied by `em` at the
    // call.
    auto mergedPass = [&](Vector2 offset, const Color& tint) {
        if (!merge()) {
            pass(outlinePixels, offset, &tint);
            return;
        }
        DrawItem item;
        // One quad spans the whole picture. Its tint carries no glyph alpha, since the coverage
        // already holds it.
        AddQuad(item, mergedMin + offset, mergedMax + offset, Vector2(0, 0), Vector2(1, 1), tint);
        item.texture = merged;
        mesh_.push_back(std::move(item));
    };
    // Back to front: shadow, outline, fill.
    if (shadowOffset != Vector2(0, 0) && shadowColor.a > 0) mergedPass(shadowOffset * em, shadowColor);
    if (outlinePixels > 0 && outlineColor.a > 0) mergedPass(Vector2(0, 0), outlineColor);
    // The fill comes last and without a tint, so each glyph shows its own colour over the outline.
    pass(0, Vector2(0, 0), nullptr);
}

void TextRenderer::CollectDraws(DrawList& out)
{
    const TextLayout& lay = layout();
    if (lay.glyphs.empty()) return;
    TextSystem& ts = world().Sub<TextSystem>();
    Vector3 scale = transform().lossyScale();
    // The larger axis scale decides, so a stretched text has enough pixels along its longer axis.
    float worldEm = lay.fontSize * std::max(std::fabs(scale.x), std::fabs(scale.y));
    const float ppu = PixelsPerUnitAt(world(), transform().position(), gameObject().layer);
    int pixelSize = GlyphAtlas::PixelSizeFor(worldEm * ppu);
    // outlineWidth is a fraction of the em: 0.05 at 64 pixels is 3.2, rounded to 3. A positive
    // width gives at least one pixel, so a thin outline does not vanish at small sizes.
    int outlinePixels = outlineWidth > 0 ? std::max(1, int(std::lround(outlineWidth * float(pixelSize)))) : 0;

    // The key holds the values BuildMesh bakes into vertices and textures. An empty mesh is built
    // again on each call, whatever the key says.
    MeshKey key{layoutSerial_, pixelSize, outlinePixels, outlineColor, shadowColor, shadowOffset, &ts.atlas};
    if (mesh_.empty() || key.layoutSerial != meshKey_.layoutSerial || key.pixelSize != meshKey_.pixelSize ||
        key.outlinePixels != meshKey_.outlinePixels || key.outlineColor != meshKey_.outlineColor ||
        key.shadowColor != meshKey_.shadowColor || key.shadowOffset != meshKey_.shadowOffset || key.atlas != meshKey_.atlas) {
        BuildMesh(pixelSize, outlinePixels);
        meshKey_ = key;
    }
    const Matrix4 model = transform().localToWorldMatrix();
    for (const DrawItem& item : mesh_) {
        DrawItem copy = item;
        copy.model = model;
        copy.sortingOrder = sortingOrder;
        copy.layer = gameObject().layer;
        copy.blend = BlendMode::Alpha;
        copy.depthTest = depthTest;
        // Quads have transparent parts around the letters; writing depth would let those parts
        // hide what is drawn later behind them.
        copy.depthWrite = false;
        out.Add(std::move(copy));
    }
}

} // namespace gh
