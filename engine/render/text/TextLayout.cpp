/*
 * Turns a string and its settings into positioned, coloured glyphs. The source is normalised,
 * stripped of tags, cut into runs by font and shaped once, giving glyphs grouped into units
 * measured in em. Line breaking then works on the units alone, so auto-sizing can try many sizes
 * by changing just the width limit. Placement walks the chosen lines, moves a pen along each, and
 * scales from em to local units. Byte offsets in the result refer to the normalised, tag-free
 * text, not to the source.
 */
#include "engine/render/text/TextLayout.h"
#include "engine/render/text/RichText.h"
#include "engine/render/text/TextScript.h"
#include "engine/render/text/Utf8.h"
#include <hb.h>
#include <algorithm>
#include <limits>

namespace gh {
namespace {

struct ShapedGlyph {
    int face;
    uint32_t glyph;
    float advance, dx, dy; // em
    uint32_t cluster;
};

// The smallest piece line breaking deals with: the glyphs of one cluster (a character, or a character
// and its marks, or a ligature).
struct Unit {
    size_t begin = 0, end = 0;
    float advance = 0;
    int firstGlyph = 0, glyphCount = 0;
    char32_t first = 0;
    bool space = false, newline = false, breakBefore = false;
};

struct Shaped {
    std::vector<ShapedGlyph> glyphs;
    std::vector<Unit> units;
    std::vector<GlyphRun> runs;
};

// Normalises what the shaper should not see: CR/LF pairs and lone CRs become LF, tabs become spaces.
std::string Normalise(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else if (c == '\t') {
            out += "    ";
        } else {
            out += c;
        }
    }
    return out;
}

// Decodes the text, picks a face for each character, shapes each stretch of equal face, then marks
// where lines may break. Newlines never reach the shaper as part of a run: each becomes a unit of
// its own, without glyphs or advance, and ends the run before it.
Shaped Shape(const std::string& text, const FontCollection& fonts, FontStyle style, float characterSpacing)
{
    Shaped out;
    struct Char {
        size_t byte, len;
        char32_t cp;
        int face;
    };
    std::vector<Char> chars;
    for (size_t pos = 0; pos < text.size();) {
        size_t start = pos;
        char32_t cp = DecodeUtf8(text, pos);
        chars.push_back({start, pos - start, cp, -1});
    }
    // Font per character: marks stay with their base; spaces and punctuation stay with the font in use
    // when it has them, so a run is not cut at every space.
    int previous = -1;
    for (Char& c : chars) {
        if (c.cp == '\n') {
            previous = -1;
            continue;
        }
        if (previous >= 0 && (IsCombining(c.cp) || (IsNeutral(c.cp) && fonts.face(previous).GlyphIndex(c.cp) != 0))) {
            c.face = previous;
        } else {
            c.face = fonts.FaceFor(c.cp, style);
        }
        previous = c.face;
    }

    hb_buffer_t* buf = hb_buffer_create();
    size_t i = 0;
    while (i < chars.size()) {
        if (chars[i].cp == '\n') {
            Unit u;
            u.begin = chars[i].byte;
            u.end = u.begin + 1;
            u.first = '\n';
            u.newline = true;
            u.firstGlyph = int(out.glyphs.size());
            out.units.push_back(u);
            ++i;
            continue;
        }
        size_t j = i;
        while (j < chars.size() && chars[j].cp != '\n' && chars[j].face == chars[i].face) ++j;
        const FontFace& face = fonts.face(chars[i].face);
        const size_t runBegin = chars[i].byte, runEnd = chars[j - 1].byte + chars[j - 1].len;

        hb_buffer_clear_contents(buf);
        // The whole text is passed with the run as a window, so the shaper sees the neighbouring
        // characters and reports clusters as byte offsets into the full text rather than into the
        // run.
        hb_buffer_add_utf8(buf, text.data(), int(text.size()), unsigned(runBegin), int(runEnd - runBegin));
        hb_buffer_guess_segment_properties(buf);
        // Our languages all run left to right; a stray right-to-left run keeps logical order.
        hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
        hb_shape(face.hbFont, buf, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
        const float toEm = 1.0f / float(face.unitsPerEm);
        const float bolden = face.syntheticBold ? kSyntheticBoldEm : 0.0f;

        GlyphRun run{chars[i].face, face.familyName, runBegin, runEnd, int(count)};
        out.runs.push_back(run);
        const size_t firstUnit = out.units.size();
        for (unsigned g = 0; g < count; ++g) {
            ShapedGlyph sg{chars[i].face, info[g].codepoint, float(pos[g].x_advance) * toEm + bolden,
                           float(pos[g].x_offset) * toEm, float(pos[g].y_offset) * toEm, info[g].cluster};
            // Glyphs with the same cluster join one unit. The first test makes each run open a
            // unit of its own and keeps back() from being called on an empty list.
            if (out.units.size() == firstUnit || out.units.back().begin != info[g].cluster) {
                Unit u;
                u.begin = info[g].cluster;
                u.firstGlyph = int(out.glyphs.size());
                size_t p = u.begin;
                u.first = DecodeUtf8(text, p);
                u.space = IsBreakingSpace(u.first);
                out.units.push_back(u);
            }
            Unit& u = out.units.back();
            u.advance += sg.advance;
            ++u.glyphCount;
            out.glyphs.push_back(sg);
        }
        for (size_t k = firstUnit; k < out.units.size(); ++k) {
            // With left-to-right order the clusters ascend, so a unit ends where the next begins.
            // A ligature starting at byte 4 and followed by a unit at byte 7 covers [4, 7).
            out.units[k].end = k + 1 < out.units.size() ? out.units[k + 1].begin : runEnd;
            // Spacing is added once per unit, not per glyph, and not to spaces. The pen in
            // LayoutText has to follow the same rule, or the glyphs would not match the line
            // widths.
            if (!out.units[k].space) out.units[k].advance += characterSpacing;
        }
        i = j;
    }
    hb_buffer_destroy(buf);

    for (size_t k = 1; k < out.units.size(); ++k) {
        const Unit& prev = out.units[k - 1];
        Unit& cur = out.units[k];
        // No break is offered before a space, so it stays with the line it follows, where its
        // width is ignored. Newlines break by themselves and need no mark.
        if (prev.newline || cur.newline || cur.space) continue;
        cur.breakBefore = CanBreakBetween(prev.first, cur.first, prev.space);
    }
    return out;
}

struct Arranged {
    std::vector<std::pair<size_t, size_t>> lines; // unit ranges
    std::vector<float> widths;                    // em, trailing spaces excluded
    float maxWidth = 0;
    bool splitWord = false;                       // a break fell where no break is allowed
};

float VisibleWidth(const std::vector<Unit>& units, size_t begin, size_t end)
{
    while (end > begin && (units[end - 1].space || units[end - 1].newline)) --end;
    float w = 0;
    for (size_t k = begin; k < end; ++k) w += units[k].advance;
    return w;
}

// Fills each line with as many units as the limit allows, then goes back to the last permitted
// break. Take "aa bb" with units of 1 em and a limit of 4: up to the first b the width is 4, the
// second b would make it 5, so the line breaks before unit 3. The lines are [0, 3) and [3, 5),
// both 2 em wide once the space is dropped.
Arranged Arrange(const std::vector<Unit>& units, float maxWidthEm)
{
    Arranged a;
    // The slack absorbs rounding, so a text exactly as wide as the box does not wrap. An infinite
    // limit stays infinite and leaves only the newlines to break lines.
    const float limit = maxWidthEm * (1.0f + 1e-4f) + 1e-6f;
    size_t lineStart = 0;
    float width = 0;   // of units [lineStart, k), trailing spaces included
    size_t lastBreak = 0; // 0 = none (a break at lineStart is no break)
    auto push = [&](size_t begin, size_t end) { a.lines.emplace_back(begin, end); };
    for (size_t k = 0; k < units.size(); ++k) {
        const Unit& u = units[k];
        if (u.newline) {
            push(lineStart, k);
            lineStart = k + 1;
            width = 0;
            lastBreak = 0;
            continue;
        }
        if (k > lineStart && u.breakBefore) lastBreak = k;
        // A space may hang over the limit, and the first unit of a line is accepted however wide
        // it is, so overflow never produces an empty line.
        if (!u.space && k > lineStart && width + u.advance > limit) {
            size_t brk = lastBreak > lineStart ? lastBreak : k;
            a.splitWord = a.splitWord || lastBreak <= lineStart;
            push(lineStart, brk);
            lineStart = brk;
            width = 0;
            lastBreak = 0;
            for (size_t m = brk; m < k; ++m) {
                if (m > lineStart && units[m].breakBefore) lastBreak = m;
                width += units[m].advance;
            }
            if (k > lineStart && u.breakBefore) lastBreak = k;
            // A long word after the break may still overflow: cut it per character.
            while (k > lineStart && width + u.advance > limit) {
                // Taking one unit unconditionally makes every pass advance, even when that unit
                // alone is wider than the limit.
                size_t cut = lineStart + 1;
                float w = units[lineStart].advance;
                while (cut < k && w + units[cut].advance <= limit) w += units[cut++].advance;
                push(lineStart, cut);
                a.splitWord = true;
                lineStart = cut;
                width = 0;
                lastBreak = 0;
                for (size_t m = cut; m < k; ++m) width += units[m].advance;
            }
        }
        width += u.advance;
    }
    // A final newline opens one more, empty line: the letter a and a newline give [0, 1) and [2,
    // 2).
    if (lineStart < units.size() || units.empty() || units.back().newline) push(lineStart, units.size());
    for (auto& [b, e] : a.lines) {
        float w = VisibleWidth(units, b, e);
        a.widths.push_back(w);
        a.maxWidth = std::max(a.maxWidth, w);
    }
    return a;
}

// Finds the first span that ends after `byte`; as the spans have no gaps, it holds that byte. With
// span ends 3 and 5, byte 3 falls in the second.
Color GlyphColor(const RichText& rich, uint32_t byte, const Color& base)
{
    auto it = std::upper_bound(rich.spans.begin(), rich.spans.end(), size_t(byte),
                               [](size_t b, const ColorSpan& s) { return b < s.end; });
    if (it == rich.spans.end() || !it->tinted) return base;
    return Color(it->color.r, it->color.g, it->color.b, it->color.a * base.a);
}

} // namespace

TextLayout LayoutText(std::string_view source, const TextSettings& s, std::shared_ptr<const FontCollection> fonts)
{
    if (!fonts) fonts = FontCollection::Shared();
    TextLayout out;
    std::string normalised = Normalise(source);
    RichText rich = s.richText ? ParseRichText(normalised) : PlainText(normalised);
    out.text = rich.text;
    const std::vector<int>& chain = fonts->chain(s.fontStyle);
    // Without a font or visible characters the result has no lines and zero size, and `fits` keeps
    // its default of true.
    if (chain.empty() || out.text.empty()) {
        out.fontSize = s.fontSize;
        return out;
    }
    Shaped shaped = Shape(out.text, *fonts, s.fontStyle, s.characterSpacing);
    out.runs = shaped.runs;

    const FontFace& primary = fonts->face(chain.front());
    const float ascender = primary.ascender, descender = primary.descender;
    const float lineHeight = (ascender - descender + primary.lineGap) * s.lineSpacing;
    const bool box = s.boxSize.x > 0;
    const bool wrap = box && s.wordWrap;
    // With ascender 0.8, descender -0.2, line gap 0.1 and spacing 1, three lines take 1.0 + 2 *
    // 1.1 = 3.2 em. lineSpacing scales the step between baselines, not the height of the first
    // line.
    auto blockHeightEm = [&](size_t lines) { return lines ? (ascender - descender) + float(lines - 1) * lineHeight : 0.0f; };
    auto arrangeAt = [&](float size) {
        float maxEm = wrap && size > 0 ? s.boxSize.x / size : std::numeric_limits<float>::infinity();
        return Arrange(shaped.units, maxEm);
    };
    auto fitsAt = [&](float size, const Arranged& a) {
        if (!box) return true;
        const float eps = 1e-4f;
        bool w = a.maxWidth * size <= s.boxSize.x * (1 + eps);
        bool h = s.boxSize.y <= 0 || blockHeightEm(a.lines.size()) * size <= s.boxSize.y * (1 + eps);
        // A split word counts as not fitting, so auto-size tries a smaller size before it accepts
        // a cut word.
        return w && h && !a.splitWord;
    };

    float size = std::max(s.fontSize, 0.0f);
    Arranged arranged;
    if (s.autoSize && box) {
        // The two limits may come in either order; the floor keeps the size above zero for the
        // division in arrangeAt.
        float lo = std::max(1e-4f, std::min(s.autoSizeMin, s.autoSizeMax));
        float hi = std::max(lo, std::max(s.autoSizeMin, s.autoSizeMax));
        Arranged atHi = arrangeAt(hi);
        if (fitsAt(hi, atHi)) {
            size = hi;
            arranged = std::move(atHi);
        } else {
            Arranged atLo = arrangeAt(lo);
            if (!fitsAt(lo, atLo)) {
                size = lo;
                arranged = std::move(atLo);
            } else {
                // The largest size that fits; wrapping makes the test step-shaped, not smooth.
                for (int iter = 0; iter < 18 && hi - lo > lo * 1e-3f; ++iter) {
                    // `lo` always fits and `hi` never does, and atLo is the arrangement for `lo`.
                    // From 0.1 to 1.0 with the answer near 0.5, the gap falls below a thousandth
                    // of `lo` after about 11 halvings.
                    float mid = 0.5f * (lo + hi);
                    Arranged a = arrangeAt(mid);
                    if (fitsAt(mid, a)) {
                        lo = mid;
                        atLo = std::move(a);
                    } else {
                        hi = mid;
                    }
                }
                size = lo;
                arranged = std::move(atLo);
            }
        }
    } else {
        arranged = arrangeAt(size);
    }
    out.fontSize = size;
    out.fits = fitsAt(size, arranged);

    // Place the block (in em, scaled at the end).
    const size_t lineCount = arranged.lines.size();
    const float heightEm = blockHeightEm(lineCount);
    const float boxW = box ? s.boxSize.x / std::max(size, 1e-6f) : 0.0f;
    // The box height counts only when there is a box width too.
    const float boxH = s.boxSize.y > 0 && box ? s.boxSize.y / std::max(size, 1e-6f) : 0.0f;
    float top = 0;
    // `top` is the upper edge of the block, measured up from the box centre. For a box 4 em high
    // and a block of 3 em it is 2 for Top, 1.5 for Middle and 1 for Bottom.
    switch (s.verticalAlignment) {
    case TextVerticalAlignment::Top: top = boxH > 0 ? boxH * 0.5f : 0.0f; break;
    case TextVerticalAlignment::Middle: top = heightEm * 0.5f; break;
    case TextVerticalAlignment::Bottom: top = boxH > 0 ? -boxH * 0.5f + heightEm : heightEm; break;
    }
    float minX = std::numeric_limits<float>::infinity(), maxX = -minX;
    for (size_t l = 0; l < lineCount; ++l) {
        const auto [ub, ue] = arranged.lines[l];
        const float w = arranged.widths[l];
        float left = 0;
        switch (s.alignment) {
        case TextAlignment::Left: left = box ? -boxW * 0.5f : 0.0f; break;
        case TextAlignment::Center: left = -w * 0.5f; break;
        case TextAlignment::Right: left = box ? boxW * 0.5f - w : -w; break;
        }
        const float baseline = top - ascender - float(l) * lineHeight;
        TextLine line;
        line.begin = ub < shaped.units.size() ? shaped.units[ub].begin : out.text.size();
        line.end = ue > ub ? shaped.units[ue - 1].end : line.begin;
        if (ue > ub && shaped.units[ue - 1].newline) line.end = shaped.units[ue - 1].begin;
        line.width = w * size;
        line.baseline = baseline * size;
        line.left = left * size;
        out.lines.push_back(line);
        minX = std::min(minX, left);
        maxX = std::max(maxX, left + w);

        float pen = left;
        size_t visibleEnd = ue;
        while (visibleEnd > ub && (shaped.units[visibleEnd - 1].space || shaped.units[visibleEnd - 1].newline)) --visibleEnd;
        // The pen repeats the sums made in Shape. The offsets dx and dy shift one glyph without
        // moving the pen.
        for (size_t u = ub; u < visibleEnd; ++u) {
            const Unit& unit = shaped.units[u];
            for (int g = 0; g < unit.glyphCount; ++g) {
                const ShapedGlyph& sg = shaped.glyphs[size_t(unit.firstGlyph + g)];
                LaidGlyph lg;
                lg.face = sg.face;
                lg.glyph = sg.glyph;
                lg.origin = Vector2(pen + sg.dx, baseline + sg.dy) * size;
                // Shaping ignores the tags, so a ligature that spans two colours takes the one at
                // its first byte.
                lg.color = GlyphColor(rich, sg.cluster, s.color);
                lg.line = int(l);
                lg.cluster = sg.cluster;
                out.glyphs.push_back(lg);
                pen += sg.advance;
            }
            if (!unit.space) pen += s.characterSpacing;
        }
    }
    if (lineCount == 0 || minX > maxX) minX = maxX = 0;
    out.size = Vector2(arranged.maxWidth, heightEm) * size;
    out.boundsMin = Vector2(minX, top - heightEm) * size;
    out.boundsMax = Vector2(maxX, top) * size;
    return out;
}

// Runs a full layout with the shared fonts on every call. The result is the extent of the text,
// not of the box, at the size auto-sizing settled on.
Vector2 MeasureText(std::string_view text, const TextSettings& settings)
{
    return LayoutText(text, settings).size;
}

} // namespace gh
