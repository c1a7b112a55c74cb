// Colour tags inside a text: "<color=red>...</color>", "<color=#RRGGBB>", "<color=#RRGGBBAA>" (the name
// or value may be quoted; tag names are case-insensitive; tags nest). Anything that is not a well-formed
// tag — an unknown tag, a bad colour, a closing tag with nothing open — is shown literally, so a log line
// is never swallowed. A tag left open colours the text to its end.
#pragma once
#include "engine/core/Math.h"
#include <string>
#include <string_view>
#include <vector>

namespace gh {

struct ColorSpan {
    size_t begin = 0, end = 0; // byte range in RichText::text
    bool tinted = false;       // false: the renderer's own colour
    Color color{1, 1, 1, 1};
};

struct RichText {
    std::string text;             // the visible characters
    std::vector<ColorSpan> spans; // cover `text` in order, without gaps
};

RichText ParseRichText(std::string_view source);
// A text with no tag interpreted (rich text off).
RichText PlainText(std::string_view source);
// The colour names tags accept: black, blue, brown, cyan, darkblue, gray/grey, green, lightblue, lime,
// magenta, maroon, navy, olive, orange, purple, red, silver, teal, white, yellow. Case-insensitive.
bool ColorFromName(std::string_view name, Color& out);

} // namespace gh
