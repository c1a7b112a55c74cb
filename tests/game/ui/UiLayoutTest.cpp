/*
 * Checks the layout arithmetic on plain numbers, without a world or a scene. Anchoring and camera
 * fitting run through tables of rows, while aspect rectangles and inset parsing use single calls
 * with values worked out by hand. The tests share no state, and derived floats are compared with a
 * small tolerance.
 */
#include "game/ui/UiLayout.h"
#include <gtest/gtest.h>

namespace gh::game {
namespace {

TEST(UiLayout, AnchorPrecedenceAndUnsetSides)
{
    // The corners sit at z 10 and the start at z 3, so a depth wrongly taken from a corner would
    // show.
    const Vector3 topRight(5.625f, 10, 10), bottomLeft(-5.625f, -10, 10), start(0.5f, 0.25f, 3);
    struct Row { AnchorOffsets a; Vector3 expected; };
    // Offsets run inwards from the edges: top 1 gives 10 - 1 = 9, left 1 gives -5.625 + 1 =
    // -4.625. An axis with no offset keeps the start's value. The verticalCenter row expects 3.52,
    // which equals 5 - 1.48, and an offset from the top takes precedence over it.
    const Row rows[] = {
        {{}, start},
        {{.top = 1}, {0.5f, 9, 3}},
        {{.bottom = 2}, {0.5f, -8, 3}},
        {{.top = 1, .bottom = 2}, {0.5f, 9, 3}},           // top wins
        {{.left = 1}, {-4.625f, 0.25f, 3}},
        {{.right = 0.5f}, {5.125f, 0.25f, 3}},
        {{.left = 1, .right = 0.5f}, {-4.625f, 0.25f, 3}}, // left wins
        {{.verticalCenter = 1.48f}, {0.5f, 3.52f, 3}},
        {{.top = 2, .verticalCenter = 1.48f}, {0.5f, 8, 3}},
        {{.top = 0}, {0.5f, 10, 3}},                      // 0 is an offset like any other
        {{.top = -1.0001f}, {0.5f, 11.0001f, 3}},         // only exactly -1 means unset
    };
    for (const Row& r : rows) {
        Vector3 p = AnchoredPosition(start, topRight, bottomLeft, r.a);
        EXPECT_NEAR(p.x, r.expected.x, 1e-5f);
        EXPECT_NEAR(p.y, r.expected.y, 1e-5f);
        EXPECT_EQ(p.z, r.expected.z);
    }
}

// The rectangle is in fractions of the screen and keeps 16:9. For 1080x2400 the height is (1080 /
// 2400) / (16 / 9) = 0.253125, and y is half the rest, 0.3734375. 2560x1080 is too wide, so the
// width shrinks to 0.75 with 0.125 left on each side.
TEST(UiLayout, ForceAspectRatioLetterboxes)
{
    ViewRect tall = ForceAspectRect(1080, 2400);
    EXPECT_FLOAT_EQ(tall.x, 0);
    EXPECT_FLOAT_EQ(tall.width, 1);
    EXPECT_NEAR(tall.height, 0.253125f, 1e-6f);
    EXPECT_NEAR(tall.y, 0.3734375f, 1e-6f);
    ViewRect exact = ForceAspectRect(1920, 1080);
    EXPECT_FLOAT_EQ(exact.x, 0);
    EXPECT_FLOAT_EQ(exact.width, 1);
    EXPECT_FLOAT_EQ(exact.height, 1);
    ViewRect wide = ForceAspectRect(2560, 1080);
    EXPECT_FLOAT_EQ(wide.height, 1);
    EXPECT_NEAR(wide.width, 0.75f, 1e-6f);
    EXPECT_NEAR(wide.x, 0.125f, 1e-6f);
}

// The reference layout (11.25 × 20 units) stays whole on every screen shape, and one side fits it exactly.
TEST(UiLayout, UiCameraFitsTheReferenceOnEveryShape)
{
    struct Row { const char* shape; float w, h, size; };
    // The size is half the visible height, so 10 shows 20 units. 1080x2340 is narrower than 9:16,
    // so the size grows to 12.1875: 24.375 units high and again 11.25 wide. Wider shapes stay at
    // 10 and just see more at the sides.
    const Row rows[] = {
        {"9:16", 720, 1280, 10},
        {"9:16 large", 1080, 1920, 10},
        {"9:19.5", 1080, 2340, 10 * (720.0f / 1280.0f) / (1080.0f / 2340.0f)},
        {"3:4", 1536, 2048, 10},
        {"landscape", 1280, 720, 10},
    };
    for (const Row& r : rows) {
        float size = FitOrthographicSize(r.w, r.h);
        EXPECT_NEAR(size, r.size, 1e-4f) << r.shape;
        float visibleHeight = 2 * size, visibleWidth = visibleHeight * r.w / r.h;
        EXPECT_GE(visibleHeight, 20 - 1e-4f) << r.shape;
        EXPECT_GE(visibleWidth, 11.25f - 1e-4f) << r.shape;
        EXPECT_TRUE(std::abs(visibleHeight - 20) < 1e-3f || std::abs(visibleWidth - 11.25f) < 1e-3f) << r.shape;
    }
    EXPECT_NEAR(FitOrthographicSize(1080, 2340), 12.1875f, 1e-4f);
}

TEST(UiLayout, SafeInsetsParse)
{
    SafeInsets s;
    // Two numbers set top and bottom and leave left at 0; in the form with four, the last is
    // right.
    ASSERT_TRUE(ParseSafeInsets("96,48", s));
    EXPECT_EQ(s.top, 96);
    EXPECT_EQ(s.bottom, 48);
    EXPECT_EQ(s.left, 0);
    ASSERT_TRUE(ParseSafeInsets("10,20,30,40", s));
    EXPECT_EQ(s.right, 40);
    // Covers wrong counts, an empty field, letters, a negative number and trailing characters:
    // "1,2x" must not pass as "1,2".
    for (const char* bad : {"", "96", "96,", "a,b", "1,2,3", "1,2,3,4,5", "-5,0", "1,2x"}) EXPECT_FALSE(ParseSafeInsets(bad, s)) << bad;
}

} // namespace
} // namespace gh::game
