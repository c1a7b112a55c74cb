/*
 * Draws the difficulty rows into an in-memory RGBA picture, one panel for each level list.
 * DrawDifficultyChart finds the common time scale and the distinct lists, shares out the height,
 * and hands each list's rows to Panel. Panel maps levels, rates and seconds to pixels and draws
 * back to front: grid, boss bands, axes, curves, dots. Canvas turns each shape and glyph into
 * per-pixel coverage, and all of it ends in Blend, which does the clipping, so callers may draw
 * over the edges.
 */
#include "game/tools/DifficultyChart.h"
#include "engine/core/Math.h"
#include "engine/render/text/FontCollection.h"
#include "engine/render/text/GlyphAtlas.h"
#include "engine/render/text/TextLayout.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace gh::game {
namespace {

constexpr int kWidth = 1400, kHeight = 1000;
// Text sizes in pixels.
constexpr int kTextSmall = 16, kTextLabel = 24, kTextTitle = 32; // sizes the glyph atlas rasterises at

const Color kBack = Rgb(250, 250, 247), kGrid = Rgb(222, 224, 228), kAxis = Rgb(70, 74, 84), kInk = Rgb(40, 44, 54);
const Color kWin = Rgb(38, 110, 214), kTime = Rgb(236, 128, 42), kBoss = Rgb(200, 40, 60);

// An RGBA picture with the few drawing steps a chart needs; y grows downwards.
class Canvas {
public:
    // Starts as opaque white: 255 in all four channels.
    Canvas(int w, int h)
    {
        img_.width = w;
        img_.height = h;
        img_.channels = 4;
        img_.pixels.assign(size_t(w) * size_t(h) * 4, 255);
    }
    Image& image() { return img_; }

    // Mixes a colour into one pixel, weighted by coverage times the colour's own alpha. A channel
    // at 200 blended with 0 at weight 0.25 becomes 150. Points outside the picture are dropped
    // here, which the other drawing steps rely on.
    void Blend(int x, int y, const Color& c, float coverage)
    {
        if (x < 0 || y < 0 || x >= img_.width || y >= img_.height || coverage <= 0) return;
        float a = std::clamp(coverage * c.a, 0.0f, 1.0f);
        uint8_t* p = &img_.pixels[(size_t(y) * size_t(img_.width) + size_t(x)) * 4];
        const float rgb[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i) p[i] = uint8_t(std::lround(float(p[i]) * (1 - a) + 255.0f * std::clamp(rgb[i], 0.0f, 1.0f) * a));
        p[3] = 255;
    }
    void Rect(float x0, float y0, float x1, float y1, const Color& c)
    {
        // Grows to whole pixels without smoothing: x from 10.2 to 12.5 fills columns 10, 11 and
        // 12. Corners may come in either order.
        for (int y = int(std::floor(std::min(y0, y1))); y < int(std::ceil(std::max(y0, y1))); ++y)
            for (int x = int(std::floor(std::min(x0, x1))); x < int(std::ceil(std::max(x0, x1))); ++x) Blend(x, y, c, 1);
    }
    // A segment `width` pixels thick, its edges smoothed over a pixel.
    void Line(Vector2 a, Vector2 b, float width, const Color& c)
    {
        float r = width / 2;
        // The box to scan is the segment's bounds, widened by the radius and one pixel for the
        // soft edge.
        int x0 = int(std::floor(std::min(a.x, b.x) - r - 1)), x1 = int(std::ceil(std::max(a.x, b.x) + r + 1));
        int y0 = int(std::floor(std::min(a.y, b.y) - r - 1)), y1 = int(std::ceil(std::max(a.y, b.y) + r + 1));
        Vector2 d = b - a;
        // The lower bound keeps the division below finite when both ends coincide, which is how
        // Disc calls this.
        float len2 = std::max(1e-6f, glm::dot(d, d));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                Vector2 p(float(x) + 0.5f, float(y) + 0.5f);
                // The nearest point on the segment, as a fraction of its length. Clamping it to
                // the ends gives the line round caps.
                float t = std::clamp(glm::dot(p - a, d) / len2, 0.0f, 1.0f);
                float dist = glm::length(p - (a + d * t));
                // For a width of 2 the radius is 1: a pixel centre 0.5 away is fully covered, one
                // 1.0 away is half covered, and one 1.5 away gets nothing.
                Blend(x, y, c, std::clamp(r + 0.5f - dist, 0.0f, 1.0f));
            }
    }
    // A line of no length is all cap, which makes a circle.
    void Disc(Vector2 centre, float radius, const Color& c) { Line(centre, centre, radius * 2, c); }

    // Text with its baseline at `y`, anchored left, centred or right at `x`; `upright` turns it a
    // quarter to the left (an axis title reading upwards), anchored at its middle.
    void Text(const std::string& text, float x, float y, int px, const Color& c, TextAlignment align = TextAlignment::Left,
              bool upright = false, bool bold = false)
    {
        TextSettings s;
        s.fontSize = float(px);
        s.alignment = TextAlignment::Left;
        s.wordWrap = false;
        s.richText = false;
        s.fontStyle = bold ? FontStyle::Bold : FontStyle::Regular;
        auto fonts = FontCollection::Shared();
        // Without fonts the chart is still drawn, just without its words.
        if (!fonts || fonts->empty()) return;
        TextLayout layout = LayoutText(text, s, fonts);
        float width = layout.size.x;
        float shift = align == TextAlignment::Center ? -width / 2 : align == TextAlignment::Right ? -width : 0;
        // Upright text is centred whatever `align` says.
        if (upright) shift = -width / 2;
        // The atlas may rasterise at another size than the one asked for; `scale` brings its
        // pixels back to `px`.
        const int size = GlyphAtlas::PixelSizeFor(float(px));
        const float scale = float(px) / float(size);
        for (const LaidGlyph& g : layout.glyphs) {
            const AtlasGlyph& a = atlas_.Get(*fonts, g.face, g.glyph, size);
            // A negative page means there is no picture to copy for this glyph.
            if (a.page < 0) continue;
            const Image& page = *atlas_.pages()[size_t(a.page)];
            // The glyph's top-left in the text's own frame: x along the line, y down from the baseline.
            float gx = g.origin.x - layout.lines.front().left + shift + a.left * scale;
            // The layout's y runs opposite to the canvas's, hence the negation.
            float gy = -(g.origin.y - layout.lines.front().baseline) - a.top * scale;
            for (int j = 0; j < int(std::ceil(float(a.h) * scale)); ++j)
                for (int i = 0; i < int(std::ceil(float(a.w) * scale)); ++i) {
                    // Takes the nearest atlas pixel for each target pixel; the min keeps rounding
                    // from stepping past the glyph's last column or row into a neighbour.
                    int sx = a.x + std::min(a.w - 1, int(float(i) / scale)), sy = a.y + std::min(a.h - 1, int(float(j) / scale));
                    float cov = float(page.pixels[size_t(sy) * size_t(page.width) + size_t(sx)]) / 255.0f;
                    float lx = gx + float(i), ly = gy + float(j);
                    // The quarter turn: moving along the line goes up the picture, and moving
                    // below the baseline goes right.
                    if (upright) Blend(int(std::lround(x + ly)), int(std::lround(y - lx)), c, cov);
                    else Blend(int(std::lround(x + lx)), int(std::lround(y + ly)), c, cov);
                }
        }
    }

private:
    Image img_;
    GlyphAtlas atlas_;
};

// `fmt` must hold exactly one conversion, for a double. Results beyond 31 characters are cut.
std::string Format(const char* fmt, double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// One list's panel: win rate (left axis, 0 to 1) and median seconds (right axis) over the levels.
void Panel(Canvas& c, const std::vector<const DifficultyReport::Row*>& rows, const std::string& title, float top, float bottom,
           float maxSeconds)
{
    const float left = 110, right = float(kWidth) - 110;
    const int levels = std::max<int>(1, int(rows.size()));
    // Each level gets an equal slot and sits in its middle. With 10 levels between 110 and 1290,
    // level 1 is at 169 and level 10 at 1231. This expects the list's rows to be numbered from 1
    // without gaps.
    auto xOf = [&](int level) { return left + (right - left) * (float(level) - 0.5f) / float(levels); };
    auto yWin = [&](float rate) { return bottom - (bottom - top) * rate; };
    // Both curves share the panel's height, so a full win rate and maxSeconds meet at the top.
    // maxSeconds must be above 0.
    auto ySec = [&](float s) { return bottom - (bottom - top) * std::min(1.0f, s / maxSeconds); };

    c.Text(title, left, top - 22, kTextLabel, kInk, TextAlignment::Left, false, true);
    // Grid and the two value axes.
    for (int i = 0; i <= 4; ++i) {
        float y = yWin(float(i) / 4);
        c.Line({left, y}, {right, y}, 1, kGrid);
        c.Text(Format("%.2f", double(i) / 4), left - 10, y + 6, kTextSmall, kWin, TextAlignment::Right);
        c.Text(Format("%.0f", double(maxSeconds) * i / 4), right + 10, y + 6, kTextSmall, kTime);
    }
    // The bands come before the curves so that they lie beneath them.
    for (const DifficultyReport::Row* r : rows)
        if (r->boss) c.Rect(xOf(r->level) - 6, top, xOf(r->level) + 6, bottom, Color(kBoss.r, kBoss.g, kBoss.b, 0.12f));
    c.Line({left, top}, {left, bottom}, 2, kAxis);
    c.Line({right, top}, {right, bottom}, 2, kAxis);
    c.Line({left, bottom}, {right, bottom}, 2, kAxis);
    for (const DifficultyReport::Row* r : rows)
        if (r->level == 1 || r->level % 5 == 0) {
            c.Line({xOf(r->level), bottom}, {xOf(r->level), bottom + 6}, 2, kAxis);
            c.Text(std::to_string(r->level), xOf(r->level), bottom + 24, kTextSmall, kInk, TextAlignment::Center);
        }
    c.Text("level", (left + right) / 2, bottom + 50, kTextLabel, kInk, TextAlignment::Center);
    c.Text("win rate", left - 70, (top + bottom) / 2, kTextLabel, kWin, TextAlignment::Center, true);
    c.Text("median seconds", right + 80, (top + bottom) / 2, kTextLabel, kTime, TextAlignment::Center, true);

    // The two curves, lines through a dot per level.
    for (size_t i = 1; i < rows.size(); ++i) {
        c.Line({xOf(rows[i - 1]->level), ySec(rows[i - 1]->medianSeconds)}, {xOf(rows[i]->level), ySec(rows[i]->medianSeconds)}, 2, kTime);
        c.Line({xOf(rows[i - 1]->level), yWin(rows[i - 1]->winRate())}, {xOf(rows[i]->level), yWin(rows[i]->winRate())}, 3, kWin);
    }
    for (const DifficultyReport::Row* r : rows) {
        c.Disc({xOf(r->level), ySec(r->medianSeconds)}, 3.5f, kTime);
        c.Disc({xOf(r->level), yWin(r->winRate())}, 5, kWin);
    }
}

} // namespace

Image DrawDifficultyChart(const std::vector<DifficultyReport::Row>& rows)
{
    Canvas c(kWidth, kHeight);
    c.Rect(0, 0, float(kWidth), float(kHeight), kBack);
    c.Text("How hard each level is: the handicapped bot's win rate and median time", float(kWidth) / 2, 44, kTextTitle, kInk,
           TextAlignment::Center, false, true);
    // One scale for all panels, so their time curves can be compared. It is at least 10 and
    // rounded up to a full ten: 47.3 becomes 50. The minimum also keeps Panel from dividing by 0.
    float maxSeconds = 10;
    for (const auto& r : rows) maxSeconds = std::max(maxSeconds, r.medianSeconds);
    maxSeconds = std::ceil(maxSeconds / 10) * 10;
    std::vector<std::string> lists;
    // Keeps the lists in order of first appearance, which is their order down the page.
    for (const auto& r : rows)
        if (std::find(lists.begin(), lists.end(), r.list) == lists.end()) lists.push_back(r.list);
    // The gap leaves room under each panel for its level numbers and axis title. Two lists give
    // (1000 - 110 - 30 - 260) / 2 = 300 pixels each, with tops at 110 and 540. The max avoids a
    // division by 0 when there are no rows.
    const float panelTop = 110, gap = 130, panelHeight = (float(kHeight) - panelTop - 30 - gap * float(lists.size())) / float(std::max<size_t>(1, lists.size()));
    for (size_t i = 0; i < lists.size(); ++i) {
        std::vector<const DifficultyReport::Row*> of;
        // These point into the caller's `rows`, which stays unchanged while Panel uses them.
        for (const auto& r : rows)
            if (r.list == lists[i]) of.push_back(&r);
        float top = panelTop + float(i) * (panelHeight + gap);
        Panel(c, of, "Level list " + lists[i] + " (shaded: boss levels)", top, top + panelHeight, maxSeconds);
    }
    // image() returns a reference, so without the move the whole picture would be copied.
    return std::move(c.image());
}

} // namespace gh::game
