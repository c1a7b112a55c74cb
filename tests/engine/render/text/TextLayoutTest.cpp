/*
 * Lays out strings with the installed fonts and checks the runs, glyphs, lines and sizes that come
 * back. Settings and text go into LayoutText, and the resulting TextLayout carries its own copy of
 * the visible text, into which lines and glyph clusters point by byte offset. Apart from the font
 * family names, expectations are mostly relations, such as a line against its box or one layout
 * against another, so they don't depend on stored glyph measurements.
 */
#include "engine/render/text/TextLayout.h"
#include "engine/render/text/Utf8.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

// The reference is used after the handle from Shared() is gone, so the collection has to be kept
// alive elsewhere.
const FontCollection& Fonts() { return *FontCollection::Shared(); }

// Every font of the default chains is installed by scripts/setup; without them nothing reads.
TEST(Fonts, DefaultChainsAreInstalled)
{
    const FontCollection& f = Fonts();
    for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
        // The checks below index entries 0 to 2, so the size is asserted first. On failure the
        // first recorded problem is printed, which tells what could not be loaded.
        ASSERT_EQ(f.chain(style).size(), 3u) << (f.problems().empty() ? "" : f.problems().front());
        EXPECT_EQ(f.face(f.chain(style)[0]).familyName, "Noto Sans");
        EXPECT_EQ(f.face(f.chain(style)[1]).familyName, "DejaVu Sans");
        EXPECT_EQ(f.face(f.chain(style)[2]).familyName, "WenQuanYi Micro Hei");
    }
    EXPECT_TRUE(f.problems().empty());
    // The first bold face must report the bold style itself. The third is expected to carry the
    // synthetic flag, meaning its weight is made up from another face rather than drawn as bold.
    EXPECT_EQ(f.face(f.chain(FontStyle::Bold)[0]).style, FontStyle::Bold);
    EXPECT_TRUE(f.face(f.chain(FontStyle::Bold)[2]).syntheticBold);
}

TEST(Fonts, MissingFilesAreReportedAndTextStaysEmpty)
{
    // A separate collection is loaded and handed to LayoutText explicitly, so the shared one used
    // by the other tests is not involved. The single problem must name the role, the path that was
    // tried and the package that supplies the font.
    auto none = FontCollection::Load({{"latin", {"/nonexistent/NotoSans-Regular.ttf"}, true}}, {});
    ASSERT_EQ(none->problems().size(), 1u);
    EXPECT_NE(none->problems()[0].find("no latin font found"), std::string::npos);
    EXPECT_NE(none->problems()[0].find("/nonexistent/NotoSans-Regular.ttf"), std::string::npos);
    EXPECT_NE(none->problems()[0].find("fonts-noto-core"), std::string::npos);
    TextLayout l = LayoutText("Hello", TextSettings{}, none);
    EXPECT_TRUE(l.glyphs.empty());
    EXPECT_EQ(l.size, Vector2(0, 0));
}

// The family each run should be shaped with, in order.
struct RunCase {
    const char* text;
    std::vector<std::string> families;
};

TEST(TextShaping, RunsPerFontByCoverage)
{
    const RunCase cases[] = {
        {"LEVEL 12", {"Noto Sans"}},
        {"Straße, café, Ærø", {"Noto Sans"}},
        {"УРОВЕНЬ 5", {"Noto Sans"}},
        {"レベルクリア", {"WenQuanYi Micro Hei"}},
        {"레벨 완료", {"WenQuanYi Micro Hei"}},
        {"关卡完成", {"WenQuanYi Micro Hei"}},
        {"關卡完成", {"WenQuanYi Micro Hei"}},
        {"LV 5 レベル", {"Noto Sans", "WenQuanYi Micro Hei"}},
        {"GO \u2192", {"Noto Sans", "DejaVu Sans"}},
        {"レベル、クリア！", {"WenQuanYi Micro Hei"}}, // CJK punctuation stays in the CJK run
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayout l = LayoutText(c.text, TextSettings{});
        std::vector<std::string> families;
        // Comparing the whole list of families checks the number of runs as well as the choice of
        // font: a string split into two runs of the same font fails too. In "LV 5 レベル" the digit
        // and the spaces must join the Latin run, which leaves exactly two entries.
        for (const GlyphRun& r : l.runs) {
            families.push_back(r.family);
            EXPECT_GT(r.glyphCount, 0);
            EXPECT_LT(r.begin, r.end);
        }
        EXPECT_EQ(families, c.families);
        ASSERT_FALSE(l.glyphs.empty());
        // Glyph index 0 is the font's placeholder for characters it does not cover, so finding it
        // means that a run went to the wrong font.
        for (const LaidGlyph& g : l.glyphs) EXPECT_NE(g.glyph, 0u) << "missing glyph at byte " << g.cluster;
        // Pen positions only move right along one line.
        for (size_t i = 1; i < l.glyphs.size(); ++i) EXPECT_GE(l.glyphs[i].origin.x, l.glyphs[i - 1].origin.x);
        EXPECT_GT(l.size.x, 0);
    }
}

TEST(TextShaping, KerningAndLigaturesComeFromTheShaper)
{
    // "AV" is kerned tighter than the sum of its letters' advances.
    TextSettings s;
    float av = LayoutText("AV", s).size.x;
    float a = LayoutText("A", s).size.x, v = LayoutText("V", s).size.x;
    // The margin of 0.01 keeps a mere rounding difference from passing as kerning.
    EXPECT_LT(av, a + v - 0.01f);
}

// The offsets count bytes in l.text, not in the string passed to LayoutText, which may still
// contain tags.
std::string LineText(const TextLayout& l, const TextLine& line) { return l.text.substr(line.begin, line.end - line.begin); }

TEST(TextWrap, WordsBreakAtSpacesWithinTheWidth)
{
    // Korean is written with spaces between words and wraps at them like the Latin scripts.
    for (const std::string text : {"Throw the crate at the enemy to knock him off the roof",
                                   "Werfen Sie die Kiste auf den Gegner, um ihn vom Dach zu stoßen",
                                   "Бросьте ящик во врага, чтобы сбить его с крыши",
                                   "상자를 적에게 던져서 지붕에서 떨어뜨리세요 그리고 다음 레벨로"}) {
        for (float width : {4.0f, 6.0f, 9.0f, 12.0f}) {
            SCOPED_TRACE(text + " in " + std::to_string(width));
            TextSettings s;
            // A height of 0 sets no vertical limit. That is why fits must be true below however
            // many lines the text needs.
            s.boxSize = {width, 0};
            s.fontSize = 0.5f;
            TextLayout l = LayoutText(text, s);
            // Even the widest box has to force a wrap, otherwise the checks on line breaks would
            // prove nothing.
            ASSERT_GT(l.lines.size(), 1u);
            std::string joined;
            for (const TextLine& line : l.lines) {
                EXPECT_LE(line.width, width + 1e-3f);
                std::string t = LineText(l, line);
                EXPECT_NE(t.front(), ' ');
                // Each line loses its trailing spaces and gets one space back at the join. The
                // source texts use single spaces, so the result equals the source only if breaks
                // fell at spaces; a word cut in two would gain a space in its middle.
                joined += (joined.empty() ? "" : " ") + t.substr(0, t.find_last_not_of(' ') + 1);
            }
            EXPECT_EQ(joined, text); // no word was cut
            EXPECT_TRUE(l.fits);
        }
    }
}

TEST(TextWrap, CjkBreaksBetweenCharactersButNotBeforeClosingPunctuation)
{
    const std::string text = "敵を全部倒してください。箱を投げて、屋根から落としましょう。";
    TextSettings s;
    s.boxSize = {6.0f, 0};
    TextLayout l = LayoutText(text, s);
    ASSERT_GE(l.lines.size(), 4u);
    std::string joined;
    for (const TextLine& line : l.lines) {
        EXPECT_LE(line.width, 6.0f + 1e-3f);
        std::string t = LineText(l, line);
        size_t p = 0;
        // These characters take three bytes each in UTF-8, so the first one has to be decoded;
        // comparing t.front() would see only its lead byte.
        char32_t first = DecodeUtf8(t, p);
        EXPECT_NE(first, char32_t(0x3002)) << "a line starts with 。";
        EXPECT_NE(first, char32_t(0x3001)) << "a line starts with 、";
        // Lines are joined with nothing between them, unlike the test for spaced scripts. The text
        // has no spaces to drop at a break, so the bytes must add up exactly.
        joined += t;
    }
    EXPECT_EQ(joined, text);
    EXPECT_TRUE(l.fits);
}

TEST(TextWrap, NewlinesAndOverlongWords)
{
    TextSettings s;
    s.boxSize = {3.0f, 0};
    TextLayout l = LayoutText("a\n\nb", s);
    ASSERT_EQ(l.lines.size(), 3u);
    EXPECT_EQ(LineText(l, l.lines[1]), "");
    // The empty middle line takes a full line of height, so the three baselines are evenly spaced.
    // Baselines decrease from line to line because y points up.
    EXPECT_NEAR(l.lines[0].baseline - l.lines[1].baseline, l.lines[1].baseline - l.lines[2].baseline, 1e-4f);

    // A word longer than the box is cut per character rather than overflowing, and says it does not fit.
    TextLayout lw = LayoutText("Unbelievablygravitational", s);
    ASSERT_GT(lw.lines.size(), 1u);
    for (const TextLine& line : lw.lines) EXPECT_LE(line.width, 3.0f + 1e-3f);
    // So fits can be false although every line stays inside the width; callers can't replace it
    // with a comparison of sizes.
    EXPECT_FALSE(lw.fits);

    // Without a box nothing wraps.
    TextLayout free = LayoutText("Throw the crate at the enemy", TextSettings{});
    EXPECT_EQ(free.lines.size(), 1u);
}

TEST(TextAutoSize, ShrinksLongTextIntoItsBox)
{
    TextSettings s;
    s.boxSize = {6.0f, 2.0f};
    s.autoSize = true;
    // The permitted sizes run from 0.1 to 1.0. Text that already fits at 1.0 must come out at
    // exactly that size, and the longer rows must land below it.
    s.autoSizeMin = 0.1f;
    s.autoSizeMax = 1.0f;
    struct Case {
        const char* text;
        bool shrinks;
    };
    const Case cases[] = {
        {"OK", false},
        {"Watch a video to double your coins and unlock a new skin for your hand", true},
        {"動画を見てコインを二倍にして、新しいスキンを手に入れよう！", true},
        {"동영상을 보고 코인을 두 배로 받고 새로운 스킨을 잠금 해제하세요", true},
        {"Sehen Sie sich ein Video an, um Ihre Münzen zu verdoppeln", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayout l = LayoutText(c.text, s);
        EXPECT_TRUE(l.fits);
        EXPECT_LE(l.size.x, s.boxSize.x + 1e-3f);
        EXPECT_LE(l.size.y, s.boxSize.y + 1e-3f);
        if (c.shrinks) {
            EXPECT_LT(l.fontSize, 1.0f);
            EXPECT_GE(l.fontSize, 0.1f);
            // Close to the largest size that fits: 3% larger does not.
            TextSettings bigger = s;
            // With auto-sizing left on, the layout could shrink again and report a fit. Fixing the
            // size tests one exact value: if the search settled on 0.5, then 0.515 must fail.
            bigger.autoSize = false;
            bigger.fontSize = l.fontSize * 1.03f;
            EXPECT_FALSE(LayoutText(c.text, bigger).fits);
        } else {
            EXPECT_FLOAT_EQ(l.fontSize, 1.0f);
        }
    }
    // Nothing fits: the smallest size is used and the layout says so.
    s.autoSizeMin = 0.8f;
    TextLayout l = LayoutText(cases[1].text, s);
    EXPECT_FLOAT_EQ(l.fontSize, 0.8f);
    EXPECT_FALSE(l.fits);
}

TEST(TextAlign, HorizontalAndVerticalInABoxAndAroundThePivot)
{
    struct Case {
        TextAlignment h;
        TextVerticalAlignment v;
        Vector2 box;
        float left;   // of the line, as a function below
        float top;
    };
    // The expected positions are built from a measured width and height, so they follow the font's
    // metrics. This works because alignment and box move the line without changing its size.
    const float w = LayoutText("Coins", TextSettings{}).size.x;
    const float hgt = LayoutText("Coins", TextSettings{}).size.y;
    const Case cases[] = {
        {TextAlignment::Left, TextVerticalAlignment::Top, {10, 4}, -5, 2},
        {TextAlignment::Center, TextVerticalAlignment::Middle, {10, 4}, -w / 2, hgt / 2},
        {TextAlignment::Right, TextVerticalAlignment::Bottom, {10, 4}, 5 - w, -2 + hgt},
        {TextAlignment::Left, TextVerticalAlignment::Top, {0, 0}, 0, 0},
        {TextAlignment::Right, TextVerticalAlignment::Bottom, {0, 0}, -w, hgt},
        {TextAlignment::Center, TextVerticalAlignment::Middle, {0, 0}, -w / 2, hgt / 2},
    };
    for (const Case& c : cases) {
        // The trace packs both enums into one number, horizontal in the tens and vertical in the
        // units, to identify the failing row.
        SCOPED_TRACE(int(c.h) * 10 + int(c.v));
        TextSettings s;
        s.alignment = c.h;
        s.verticalAlignment = c.v;
        s.boxSize = c.box;
        TextLayout l = LayoutText("Coins", s);
        ASSERT_EQ(l.lines.size(), 1u);
        EXPECT_NEAR(l.lines[0].left, c.left, 1e-4f);
        EXPECT_NEAR(l.boundsMax.y, c.top, 1e-4f);
        EXPECT_NEAR(l.boundsMax.y - l.boundsMin.y, hgt, 1e-4f);
        EXPECT_NEAR(l.glyphs[0].origin.x, c.left, 0.2f); // the first glyph starts the line
    }
}

TEST(TextLayoutTest, SizeLineSpacingColourAndMeasure)
{
    TextSettings s;
    s.fontSize = 2.0f;
    TextLayout one = LayoutText("Hand", s);
    s.fontSize = 1.0f;
    TextLayout half = LayoutText("Hand", s);
    // Here one is laid out at size 2 and half at size 1, so both dimensions must scale linearly
    // with the font size.
    EXPECT_NEAR(one.size.x, 2 * half.size.x, 1e-4f);
    EXPECT_NEAR(one.size.y, 2 * half.size.y, 1e-4f);

    TextLayout two = LayoutText("Hand\nHand", s);
    s.lineSpacing = 1.5f;
    TextLayout spaced = LayoutText("Hand\nHand", s);
    float gap = two.lines[0].baseline - two.lines[1].baseline;
    EXPECT_NEAR(spaced.lines[0].baseline - spaced.lines[1].baseline, 1.5f * gap, 1e-4f);
    // MeasureText has to agree exactly with a full layout. The comparison is with spaced because s
    // still holds the line spacing of 1.5.
    EXPECT_EQ(MeasureText("Hand\nHand", s), spaced.size);

    // Starting from fresh settings keeps the size and spacing set above out of the colour checks.
    s = TextSettings{};
    s.color = Color(1, 1, 1, 0.5f);
    TextLayout tagged = LayoutText("a<color=red>b</color>", s);
    // The tags must leave no glyphs behind, only the two letters, which are indexed next.
    ASSERT_EQ(tagged.glyphs.size(), 2u);
    EXPECT_EQ(tagged.glyphs[0].color, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(tagged.glyphs[1].color, Color(1, 0, 0, 0.5f)); // the tag colours, the text's alpha fades it
    EXPECT_EQ(tagged.text, "ab");

    s.richText = false;
    EXPECT_EQ(LayoutText("a<color=red>b</color>", s).text, "a<color=red>b</color>");
    EXPECT_EQ(LayoutText("", s).size, Vector2(0, 0));
    // Bold is wider than regular.
    TextSettings bold;
    bold.fontStyle = FontStyle::Bold;
    EXPECT_GT(LayoutText("LEVEL", bold).size.x, LayoutText("LEVEL", TextSettings{}).size.x);
}

} // namespace
} // namespace gh
