/*
 * Checks how colour tags split a string into visible text and coloured spans, and how UTF-8
 * decoding and encoding treat valid and malformed bytes. The tests walk tables of literal inputs
 * and results, so covering another rule mostly means adding a row. Parsed spans are read back
 * through their byte offsets into the visible text, which ties the two halves of a parse result
 * together.
 */
#include "engine/render/text/RichText.h"
#include "engine/render/text/Utf8.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

// A span written as "text|colour", colour "" for untinted.
struct TagCase {
    const char* source;
    const char* visible;
    std::vector<std::pair<std::string, std::string>> spans;
};

// Adding 0.5 before the cast rounds to the nearest byte. Plain truncation could turn a channel
// that was read from 80 hex into 7F.
std::string Hex(const Color& c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f),
                  int(c.a * 255 + 0.5f));
    return buf;
}

TEST(RichText, ColourTags)
{
    const TagCase cases[] = {
        {"plain", "plain", {{"plain", ""}}},
        {"<color=red>FAIL</color>", "FAIL", {{"FAIL", "#FF0000FF"}}},
        {"\n<color=green>PASS</color> ok", "\nPASS ok", {{"\n", ""}, {"PASS", "#008000FF"}, {" ok", ""}}},
        {"<color=#00FF00>go</color>", "go", {{"go", "#00FF00FF"}}},
        {"<color=#11223380>half</color>", "half", {{"half", "#11223380"}}},
        {"<COLOR=\"Yellow\">a</Color>", "a", {{"a", "#FFFF00FF"}}},
        {"<color=red>a<color=white>b</color>c</color>d", "abcd",
         {{"a", "#FF0000FF"}, {"b", "#FFFFFFFF"}, {"c", "#FF0000FF"}, {"d", ""}}},
        {"<color=yellow>left open", "left open", {{"left open", "#FFFF00FF"}}},
        // Malformed: shown as written.
        {"<color=blurple>x</color>", "<color=blurple>x</color>", {{"<color=blurple>x</color>", ""}}},
        {"<color=#12345>x", "<color=#12345>x", {{"<color=#12345>x", ""}}},
        {"<color=#GGGGGG>x", "<color=#GGGGGG>x", {{"<color=#GGGGGG>x", ""}}},
        {"stray</color>", "stray</color>", {{"stray</color>", ""}}},
        {"<b>bold?</b>", "<b>bold?</b>", {{"<b>bold?</b>", ""}}},
        {"a < b > c", "a < b > c", {{"a < b > c", ""}}},
        {"<color=red", "<color=red", {{"<color=red", ""}}},
        {"1 < 2 <color=red>x</color>", "1 < 2 x", {{"1 < 2 ", ""}, {"x", "#FF0000FF"}}},
        {"<color=red></color>", "", {}},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.source);
        RichText rt = ParseRichText(c.source);
        EXPECT_EQ(rt.text, c.visible);
        // This has to be an ASSERT: the loop below uses one index for both lists, and a length
        // mismatch would read past the shorter one.
        ASSERT_EQ(rt.spans.size(), c.spans.size());
        // Spans must tile the text without gaps or overlaps. For "\nPASS ok" they begin at 0, 1
        // and 5, and the last ends at 8, the size of the text.
        size_t expectBegin = 0;
        for (size_t i = 0; i < rt.spans.size(); ++i) {
            const ColorSpan& s = rt.spans[i];
            EXPECT_EQ(s.begin, expectBegin);
            EXPECT_EQ(rt.text.substr(s.begin, s.end - s.begin), c.spans[i].first);
            EXPECT_EQ(s.tinted ? Hex(s.color) : std::string(), c.spans[i].second);
            expectBegin = s.end;
        }
        EXPECT_EQ(expectBegin, rt.text.size());
    }
    EXPECT_EQ(PlainText("<color=red>x</color>").text, "<color=red>x</color>");
}

TEST(Utf8, MalformedBytesReadAsReplacement)
{
    struct Case {
        std::string bytes;
        std::vector<char32_t> cps;
    };
    const Case cases[] = {
        {"a\xC3\xA9", {'a', 0xE9}},
        {"\xE3\x83\xAC", {0x30EC}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC3", {0xFFFD}},                 // cut short at the end
        {"\xE3\x83x", {0xFFFD, 0xFFFD, 'x'}}, // cut short in the middle
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},       // overlong
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}}, // a surrogate
        {"\xFF", {0xFFFD}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> got;
        // DecodeUtf8 moves pos itself, so the loop has no step of its own and ends only if bad
        // input also advances. "\xE3\x83x" gives two replacements and then 'x', one byte at a
        // time.
        for (size_t pos = 0; pos < c.bytes.size();) got.push_back(DecodeUtf8(c.bytes, pos));
        EXPECT_EQ(got, c.cps) << c.bytes;
    }
    std::string round;
    // One code point for each encoded length, from one byte for 'A' to four for 0x1F600.
    for (char32_t cp : {char32_t('A'), char32_t(0xE9), char32_t(0xD55C), char32_t(0x1F600)}) AppendUtf8(round, cp);
    EXPECT_EQ(round, "A\xC3\xA9\xED\x95\x9C\xF0\x9F\x98\x80");
}

} // namespace
} // namespace gh
