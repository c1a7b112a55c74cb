// The desktop window: its default size fits the screen whatever the screen, and F11 or Alt+Enter toggle
// fullscreen without the game seeing the keys.
#include "engine/core/World.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/Window.h"
#include "support/TestWindow.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

// Checks FitWindowSize as plain arithmetic over a table of wanted sizes and screen areas, then
// feeds a test window key events through TakeShortcut. That call's result says whether the window
// kept the key, and fullscreen() shows the effect. The second test is one running sequence, so
// each step depends on the keys sent before it.
TEST(Window, TheDefaultSizeShrinksToFitTheScreenAndKeepsItsShape)
{
    struct Case {
        const char* what;
        int w, h, areaW, areaH;
        int fitW, fitH;
    };
    // In the first row the height is the tight side: 957 / 1280 is about 0.748, and 720 times that
    // is 538.3, hence 538.
    const Case cases[] = {
        {"a 1080-high desktop", 720, 1280, 1843, 957, 538, 957},
        {"room to spare", 720, 1280, 2400, 1440, 720, 1280},
        {"a narrow strip", 720, 1280, 360, 1400, 360, 640},
        {"exactly the size", 720, 1280, 720, 1280, 720, 1280},
        {"nothing to fit in", 720, 1280, 0, 0, 720, 1280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [w, h] = FitWindowSize(c.w, c.h, c.areaW, c.areaH);
        EXPECT_EQ(w, c.fitW);
        EXPECT_EQ(h, c.fitH);
        // Taking the larger of the two lets the row without an area pass, where the width stays
        // 720 against 0.
        EXPECT_LE(w, std::max(c.areaW, c.w));
        EXPECT_NEAR(double(w) / h, 9.0 / 16.0, 0.01) << "9:16 kept";
    }
}

TEST(Window, F11AndAltEnterToggleFullscreen)
{
    std::string error;
    auto window = test::OpenTestWindow(90, 160, true, error);
    ASSERT_TRUE(window) << error;
    auto key = [&](const char* name, bool down = true) {
        return window->TakeShortcut(PlatformEvent::Key(down ? PlatformEventType::KeyDown : PlatformEventType::KeyUp, name));
    };
    ASSERT_FALSE(window->fullscreen());
    EXPECT_TRUE(key("f11"));
    EXPECT_TRUE(window->fullscreen());
    EXPECT_TRUE(key("f11", false)) << "its release is the window's too";
    EXPECT_FALSE(key("return")) << "Enter alone is the game's";
    EXPECT_TRUE(window->fullscreen());
    // Alt itself goes through to the game, yet while it is held the next Enter toggles; its
    // release below ends that.
    EXPECT_FALSE(key("left alt"));
    EXPECT_TRUE(key("return"));
    EXPECT_FALSE(window->fullscreen());
    EXPECT_FALSE(key("left alt", false));
    EXPECT_FALSE(key("return"));
    EXPECT_FALSE(key("escape"));
    EXPECT_FALSE(window->fullscreen());
}

} // namespace
} // namespace gh
