/*
 * Turns a string with colour tags into visible text plus colour spans. The parser walks the source
 * from left to right, keeps a stack of open colours, and passes each literal stretch between tags
 * to Emit, which appends it in the colour on top of the stack. PlainText uses the same Emit with
 * an empty stack, so both routes yield gapless spans in text order. An empty source gives no text
 * and no spans.
 */
#include "engine/render/text/RichText.h"
#include <cctype>

namespace gh {
namespace {

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Only `s` is folded, so `prefix` must be given in lower case. `pos` must not pass the end of `s`,
// as the size test subtracts unsigned values.
bool StartsWithNoCase(std::string_view s, size_t pos, std::string_view prefix)
{
    if (s.size() - pos < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[pos + i])) != prefix[i]) return false;
    return true;
}

bool ParseColorValue(std::string_view v, Color& out)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (v.empty()) return false;
    if (v[0] == '#') {
        if (v.size() != 7 && v.size() != 9) return false;
        for (size_t i = 1; i < v.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
        // The copy supplies the terminating zero that a string_view does not promise.
        return ParseHexColor(std::string(v).c_str(), out);
    }
    return ColorFromName(v, out);
}

void Emit(RichText& rt, std::string_view piece, const std::vector<Color>& stack)
{
    if (piece.empty()) return;
    bool tinted = !stack.empty();
    Color c = tinted ? stack.back() : Color(1, 1, 1, 1);
    size_t begin = rt.text.size();
    rt.text.append(piece);
    // A stretch that continues the last colour lengthens its span: with an empty red tag pair
    // between a and b, both letters end up in one untinted span [0, 2).
    if (!rt.spans.empty() && rt.spans.back().tinted == tinted && (!tinted || rt.spans.back().color == c)) {
        rt.spans.back().end = rt.text.size();
        return;
    }
    rt.spans.push_back({begin, rt.text.size(), tinted, c});
}

} // namespace

bool ColorFromName(std::string_view name, Color& out)
{
    struct Named {
        const char* name;
        int r, g, b;
    };
    static const Named kNames[] = {
        {"black", 0, 0, 0},        {"blue", 0, 0, 255},       {"brown", 165, 42, 42},   {"cyan", 0, 255, 255},
        {"darkblue", 0, 0, 160},   {"gray", 128, 128, 128},   {"grey", 128, 128, 128},  {"green", 0, 128, 0},
        {"lightblue", 173, 216, 230}, {"lime", 0, 255, 0},    {"magenta", 255, 0, 255}, {"maroon", 128, 0, 0},
        {"navy", 0, 0, 128},       {"olive", 128, 128, 0},    {"orange", 255, 165, 0},  {"purple", 128, 0, 128},
        {"red", 255, 0, 0},        {"silver", 192, 192, 192}, {"teal", 0, 128, 128},    {"white", 255, 255, 255},
        {"yellow", 255, 255, 0},
    };
    std::string lower = Lower(name);
    for (const Named& n : kNames)
        if (lower == n.name) {
            out = Rgb(n.r, n.g, n.b);
            return true;
        }
    return false;
}

RichText PlainText(std::string_view source)
{
    RichText rt;
    Emit(rt, source, {});
    return rt;
}

RichText ParseRichText(std::string_view s)
{
    RichText rt;
    std::vector<Color> stack;
    size_t literalStart = 0, i = 0;
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        // The '>' found may belong to a later tag. In "1 < 2" followed by a red tag, the text
        // between is no tag, but stepping on by one character still reaches the real '<'.
        size_t close = s.find('>', i + 1);
        if (close == std::string_view::npos) break; // no tag can follow: the rest is literal
        std::string_view inner = s.substr(i + 1, close - i - 1);
        bool taken = false;
        Color c;
        if (StartsWithNoCase(inner, 0, "color=") && ParseColorValue(inner.substr(6), c)) {
            // The text before the tag is emitted before the stack changes, as it still has the
            // outer colour.
            Emit(rt, s.substr(literalStart, i - literalStart), stack);
            stack.push_back(c);
            taken = true;
        } else if (Lower(inner) == "/color" && !stack.empty()) {
            Emit(rt, s.substr(literalStart, i - literalStart), stack);
            stack.pop_back();
            taken = true;
        }
        if (taken) {
            i = close + 1;
            literalStart = i;
        } else {
            ++i; // a '<' that starts no tag is an ordinary character
        }
    }
    Emit(rt, s.substr(literalStart), stack);
    return rt;
}

} // namespace gh
