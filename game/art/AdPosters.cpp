/*
 * Paints an advert poster pixel by pixel into a new RGBA image. Make picks a theme by index and
 * lays down a gradient, rays, a disc, the product and the headline bars, with later shapes
 * covering earlier ones. The drawing all ends in Canvas::Put, which clips at the edges and writes
 * opaque pixels. The only shared data is the constant theme table, so an index always gives the
 * same picture.
 */
#include "game/art/AdPosters.h"
#include <algorithm>
#include <cmath>

namespace gh::game::AdPosters {
namespace {

// The coordinates in Make are written for this size and do not scale with it.
constexpr int kW = 256, kH = 128;

struct Rgb {
    float r, g, b;
};

struct Theme {
    Rgb top, bottom, product, accent;
    int shape; // 0 bottle, 1 sneaker, 2 burger
};

const Theme kThemes[] = {
    {{0.98f, 0.36f, 0.28f}, {1.0f, 0.74f, 0.3f}, {0.2f, 0.75f, 0.95f}, {1, 1, 1}, 0},
    {{0.22f, 0.25f, 0.62f}, {0.55f, 0.3f, 0.8f}, {1.0f, 0.85f, 0.25f}, {0.3f, 0.95f, 0.7f}, 1},
    {{0.18f, 0.6f, 0.35f}, {0.7f, 0.9f, 0.4f}, {0.95f, 0.55f, 0.2f}, {1, 0.95f, 0.8f}, 2},
};

// Draws into an image it does not own. The pixels must already be allocated as kW × kH × 4 bytes,
// because Put works from those constants and not from the image's own fields.
class Canvas {
public:
    explicit Canvas(Image& im) : im_(im) {}
    void Put(int x, int y, Rgb c)
    {
        if (x < 0 || y < 0 || x >= kW || y >= kH) return;
        // Four bytes per pixel, row by row: (2, 1) starts at byte (256 + 2) × 4 = 1032.
        uint8_t* p = &im_.pixels[(size_t(y) * kW + size_t(x)) * 4];
        // Clamped before the cast, since converting an out-of-range float to uint8_t is undefined.
        // The result is truncated: 0.5 becomes 127.
        p[0] = uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255);
        p[1] = uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255);
        p[2] = uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255);
        p[3] = 255;
    }
    template <class Inside>
    void Fill(int x0, int y0, int x1, int y1, Rgb c, Inside inside)
    {
        // x1 and y1 are excluded, so Box(58, 34, 82, 104) covers 24 × 70 pixels. The shape is
        // tested at pixel centres, hence the added 0.5.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (inside(float(x) + 0.5f, float(y) + 0.5f)) Put(x, y, c);
    }
    void Box(float x0, float y0, float x1, float y1, Rgb c)
    {
        Fill(int(x0), int(y0), int(x1), int(y1), c, [](float, float) { return true; });
    }
    void Disc(float cx, float cy, float r, Rgb c)
    {
        // The + 1 makes up for the excluded end, so the disc's last column and row are tested too.
        Fill(int(cx - r), int(cy - r), int(cx + r) + 1, int(cy + r) + 1, c,
             [&](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
    }

private:
    Image& im_;
};

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

} // namespace

int count() { return int(std::size(kThemes)); }

std::shared_ptr<Image> Make(int index)
{
    // In C++ the remainder of a negative number is negative, so count is added and the remainder
    // taken again: with three themes, -1 gives -1, then 2.
    const Theme& t = kThemes[size_t(((index % count()) + count()) % count())];
    auto image = std::make_shared<Image>();
    image->width = kW;
    image->height = kH;
    image->channels = 4;
    image->pixels.assign(size_t(kW) * kH * 4, 255);
    Canvas c(*image);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) c.Put(x, y, Mix(t.top, t.bottom, float(y) / (kH - 1)));
    // Sunburst rays behind the product.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The angle around the disc's centre (70, 64). atan2 can be negative, so a full turn
            // is added before fmod. The period of 0.5236 is 30 degrees, which makes 12 rays, each
            // 0.2 radians wide.
            float a = std::atan2(float(y) - 64, float(x) - 70);
            if (std::fmod(a + 6.2832f, 0.5236f) < 0.2f) c.Put(x, y, Mix(Mix(t.top, t.bottom, float(y) / (kH - 1)), {1, 1, 1}, 0.18f));
        }
    c.Disc(70, 64, 46, Mix(t.accent, t.top, 0.3f));
    switch (t.shape) {
    case 0: // a bottle
        c.Box(58, 34, 82, 104, t.product);
        c.Box(63, 20, 77, 34, t.product);
        c.Box(58, 58, 82, 76, t.accent);
        break;
    case 1: // a sneaker
        c.Box(34, 70, 108, 88, t.product);
        c.Box(34, 52, 74, 72, t.product);
        c.Box(30, 86, 112, 94, t.accent);
        break;
    default: // a burger
        c.Disc(70, 60, 30, t.product);
        c.Box(40, 60, 100, 80, t.product);
        c.Box(38, 68, 102, 74, {0.35f, 0.2f, 0.1f});
        c.Box(40, 62, 100, 66, {0.3f, 0.8f, 0.3f});
        break;
    }
    // Headline bars and a call-to-action button stand in for the copy.
    c.Box(138, 30, 236, 44, {1, 1, 1});
    c.Box(138, 52, 212, 62, Mix({1, 1, 1}, t.top, 0.25f));
    c.Box(138, 78, 210, 100, t.accent);
    // Has to follow the button, which would otherwise cover it.
    c.Box(144, 86, 204, 92, t.top);
    return image;
}

} // namespace gh::game::AdPosters
