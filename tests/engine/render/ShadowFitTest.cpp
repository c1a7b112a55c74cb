// The shadow map's rectangle across the light: spent on what receives shadows inside the view, never
// cutting any of it off, growing in whole steps and sitting on whole texels.
#include "engine/render/ShadowFit.h"
#include <gtest/gtest.h>
#include <cmath>

namespace gh {
namespace {

// A view slice 60 by 40 across the light, as a box's corners.
std::vector<Vector3> Slice()
{
    std::vector<Vector3> out;
    for (int c = 0; c < 8; ++c) out.push_back(Vector3(c & 1 ? 30 : -30, c & 2 ? 25 : -15, c & 4 ? -5 : -45));
    return out;
}

bool Covers(const ShadowRect& r, Vector2 lo, Vector2 hi) { return r.lo.x <= lo.x && r.lo.y <= lo.y && r.hi.x >= hi.x && r.hi.y >= hi.y; }

TEST(ShadowFit, SpendsTheMapOnWhatReceivesShadowsInSight)
{
    const int texels = 1024;
    const float step = 2;
    struct Case {
        const char* what;
        std::vector<Bounds> receivers;
        Vector2 mustCover[2]; // the part of the receivers in sight
        float widest;         // the rectangle is at most this wide on either axis
    };
    const Case cases[] = {
        {"a roof in the middle", {Bounds(Vector3(2, 0, -20), Vector3(8, 1, 12))}, {{-2, -0.5f}, {6, 0.5f}}, 10.1f},
        {"two roofs apart", {Bounds(Vector3(-10, 0, -20), Vector3(4, 4, 4)), Bounds(Vector3(12, 6, -20), Vector3(4, 4, 4))}, {{-12, -2}, {14, 8}}, 28.1f},
        {"a ground reaching far out of sight", {Bounds(Vector3(0, -10, -20), Vector3(400, 2, 400))}, {{-30, -11}, {30, -9}}, 62.1f},
        {"nothing receiving: the whole view", {}, {{-30, -15}, {30, 25}}, 62.1f},
        {"only things out of sight: the whole view", {Bounds(Vector3(100, 0, -20), Vector3(4, 4, 4))}, {{-30, -15}, {30, 25}}, 62.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShadowRect r = FitShadowRect(Slice(), c.receivers, texels, step);
        EXPECT_TRUE(Covers(r, c.mustCover[0], c.mustCover[1])) << r.lo.x << "," << r.lo.y << " .. " << r.hi.x << "," << r.hi.y;
        EXPECT_LE(r.size().x, c.widest);
        EXPECT_LE(r.size().y, c.widest);
    }
}

TEST(ShadowFit, GrowsInStepsAndSitsOnWholeTexels)
{
    const int texels = 512;
    const float step = 2;
    ShadowRect first;
    for (int i = 0; i < 20; ++i) {
        // A crate creeping along the roof: the rectangle keeps its size and only slides by whole texels.
        float x = 0.013f * float(i);
        ShadowRect r = FitShadowRect(Slice(), {Bounds(Vector3(x, 0, -20), Vector3(6.5f, 3, 3))}, texels, step);
        if (i == 0) first = r;
        EXPECT_FLOAT_EQ(r.size().x, first.size().x);
        EXPECT_FLOAT_EQ(r.size().y, first.size().y);
        for (int axis = 0; axis < 2; ++axis) {
            float texel = r.size()[axis] / float(texels);
            float k = r.lo[axis] / texel;
            EXPECT_NEAR(k, std::round(k), 1e-3f) << "corner off the texel grid on axis " << axis;
        }
        EXPECT_TRUE(Covers(r, {x - 3.25f, -1.5f}, {x + 3.25f, 1.5f}));
    }
}

} // namespace
} // namespace gh
