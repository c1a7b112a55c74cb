// A world with an offscreen window for tests that look at pixels. The window opens through EGL with
// SDL_VIDEODRIVER=offscreen, so no display is needed.
#pragma once
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/WindowRenderer.h"
#include "support/TestWindow.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>

namespace gh::test {

class RenderFixture : public ::testing::Test {
protected:
    void OpenWindow(int width = 180, int height = 320)
    {
        // The driver's shader cache writes from a thread of its own, which may still be at work when
        // the process ends and the leak checker stops every thread; these tests need no cache.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        std::string error;
        window = OpenTestWindow(width, height, false, error);
        ASSERT_TRUE(window) << error;
        world = std::make_unique<World>();
        ASSERT_TRUE(AttachRenderer(*window, *world, error)) << error;
    }
    void TearDown() override
    {
        world.reset(); // the renderer's GL objects go while the context still exists
        window.reset();
    }
    Image Capture(int multiplier = 1)
    {
        Image img;
        std::string error;
        EXPECT_TRUE(world->Sub<GraphicsDevice>().Capture(img, multiplier, error)) << error;
        return img;
    }
    static Color Pixel(const Image& img, int x, int y) // top row first
    {
        const uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
        return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    }
    static void ExpectColor(const Color& got, const Color& want, float tol, const std::string& where)
    {
        EXPECT_NEAR(got.r, want.r, tol) << where;
        EXPECT_NEAR(got.g, want.g, tol) << where;
        EXPECT_NEAR(got.b, want.b, tol) << where;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<World> world;
};

} // namespace gh::test
