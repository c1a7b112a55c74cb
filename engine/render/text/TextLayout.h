// Text layout: colour tags, itemising into runs per font by glyph coverage, shaping, line breaking at
// word boundaries (and between CJK characters), alignment in a box and auto-sizing. The result is
// glyph positions in the text's own space: units are those of `fontSize` (the em size), +x right, +y up,
// lines running downwards.
//
// The box (`boxSize`) is centred on the origin. With no box width the text does not wrap and is
// aligned around the origin instead: Left starts at x = 0, Right ends there, Center straddles it; with no
// box height Top puts the first line's top at y = 0, Bottom the last line's bottom, Middle the centre.
#pragma once
#include "engine/core/Math.h"
#include "engine/reflect/Codecs.h"
#include "engine/render/text/FontCollection.h"
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

enum class TextAlignment { Left, Center, Right };
enum class TextVerticalAlignment { Top, Middle, Bottom };

struct TextSettings {
    float fontSize = 1.0f;       // em size, in local units
    TextAlignment alignment = TextAlignment::Center;
    TextVerticalAlignment verticalAlignment = TextVerticalAlignment::Middle;
    Vector2 boxSize{0, 0};       // 0 width: no wrapping, no auto-size; 0 height: no vertical limit
    bool wordWrap = true;
    bool autoSize = false;       // shrink (or grow) between the two sizes to fit the box
    float autoSizeMin = 0.1f;
    float autoSizeMax = 1.0f;
    float lineSpacing = 1.0f;    // times the primary font's line height
    float characterSpacing = 0;  // extra advance after each character, in em
    FontStyle fontStyle = FontStyle::Regular;
    bool richText = true;        // colour tags
    Color color{1, 1, 1, 1};
};

struct LaidGlyph {
    int face = -1;           // index in the FontCollection
    uint32_t glyph = 0;      // glyph index in that face
    Vector2 origin{0, 0};    // pen position on the baseline, local units
    Color color{1, 1, 1, 1}; // the settings' colour or the tag's (alpha multiplied)
    int line = 0;
    uint32_t cluster = 0;    // byte offset of its character in `TextLayout::text`
};

// Consecutive characters drawn with one font.
struct GlyphRun {
    int face = -1;
    std::string family;      // the face's family name
    size_t begin = 0, end = 0; // byte range in `TextLayout::text`
    int glyphCount = 0;
};

struct TextLine {
    size_t begin = 0, end = 0; // byte range in `TextLayout::text` (without the line break)
    float width = 0;           // local units, trailing spaces excluded
    float baseline = 0;        // y of the baseline, local units
    float left = 0;            // x where the line starts
};

struct TextLayout {
    std::string text;            // the visible text (tags removed)
    std::vector<GlyphRun> runs;
    std::vector<LaidGlyph> glyphs;
    std::vector<TextLine> lines;
    float fontSize = 0;          // the size used (after auto-size)
    Vector2 size{0, 0};          // widest line × block height, local units
    Vector2 boundsMin{0, 0}, boundsMax{0, 0}; // the block's rectangle (line boxes), local units
    bool fits = true;            // inside the box (always true without one)
};

// Lays out `text`. `fonts` defaults to the shared system fonts.
TextLayout LayoutText(std::string_view text, const TextSettings& settings,
                      std::shared_ptr<const FontCollection> fonts = nullptr);
// Width and height the text would take, in local units (what the UI kit sizes its panels by).
Vector2 MeasureText(std::string_view text, const TextSettings& settings);

} // namespace gh

GH_ENUM_NAMES(gh::TextAlignment, {{gh::TextAlignment::Left, "Left"}, {gh::TextAlignment::Center, "Center"},
                                  {gh::TextAlignment::Right, "Right"}});
GH_ENUM_NAMES(gh::TextVerticalAlignment, {{gh::TextVerticalAlignment::Top, "Top"},
                                          {gh::TextVerticalAlignment::Middle, "Middle"},
                                          {gh::TextVerticalAlignment::Bottom, "Bottom"}});
