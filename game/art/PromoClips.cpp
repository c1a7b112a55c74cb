/*
 * Draws short animations in software and encodes them as MP4 files on demand. Ensure looks a name
 * up in the recipe table, returns a file that already exists, and otherwise calls the recipe once
 * per frame with a clock running from 0 to just below 1. Recipes paint through Canvas into one
 * Image reused for the whole clip, each starting with a Sky fill that covers the previous frame.
 * Names and Exists read the same table, so a new entry there is enough to add a clip.
 */
#include "game/art/PromoClips.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/VideoEncoder.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <unistd.h>

namespace gh::game::PromoClips {
namespace {

constexpr int kSize = 192;
constexpr int kFps = 24;
constexpr int kFrames = 48; // a two-second loop

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

class Canvas {
public:
    // Resizes the caller's image to an opaque white RGBA square. Only a reference is kept, so the
    // image must outlive the canvas.
    explicit Canvas(Image& image) : im_(image)
    {
        im_.width = kSize;
        im_.height = kSize;
        im_.channels = 4;
        im_.pixels.assign(size_t(kSize) * kSize * 4, 255);
    }
    void Put(int x, int y, Rgb c)
    {
        // Dropping pixels outside the frame lets recipes draw shapes that are partly or wholly off
        // screen, such as a block starting at y = -22.
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
        uint8_t* p = &im_.pixels[(size_t(y) * kSize + size_t(x)) * 4];
        p[0] = uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255);
        p[1] = uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255);
        p[2] = uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255);
        p[3] = 255;
    }
    void Sky(Rgb top, Rgb bottom)
    {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) Put(x, y, Mix(top, bottom, float(y) / (kSize - 1)));
    }
    void Rect(float x0, float y0, float x1, float y1, Rgb c)
    {
        // Widens to whole pixels: y from 10.2 to 12.5 fills rows 10, 11 and 12.
        for (int y = int(std::floor(y0)); y < int(std::ceil(y1)); ++y)
            for (int x = int(std::floor(x0)); x < int(std::ceil(x1)); ++x) Put(x, y, c);
    }
    // A box with a lit top and a darker side, the low-poly look of the game.
    void Block(float x, float y, float w, float h, Rgb c)
    {
        Rect(x, y, x + w, y + h, c);
        Rect(x, y, x + w, y + h * 0.22f, Mix(c, {1, 1, 1}, 0.35f));
        // Painted last, so the dark side also covers the right end of the lit strip.
        Rect(x + w * 0.8f, y, x + w, y + h, Mix(c, {0, 0, 0}, 0.25f));
    }
    void Disc(float cx, float cy, float r, Rgb c)
    {
        for (int y = int(cy - r); y <= int(cy + r); ++y)
            for (int x = int(cx - r); x <= int(cx + r); ++x) {
                // Measures from the pixel's centre; the upper left part of the disc gets the
                // highlight.
                float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                if (dx * dx + dy * dy <= r * r) Put(x, y, dy < -r * 0.3f && dx < 0 ? Mix(c, {1, 1, 1}, 0.4f) : c);
            }
    }

private:
    Image& im_;
};

// Blocks dropping onto a tower that sways: a stacking game.
void TowerTumble(Canvas& c, float t)
{
    c.Sky({0.33f, 0.62f, 0.95f}, {0.78f, 0.9f, 1.0f});
    c.Rect(0, 160, kSize, kSize, {0.35f, 0.7f, 0.35f});
    const Rgb colours[] = {{0.95f, 0.4f, 0.3f}, {0.98f, 0.78f, 0.25f}, {0.35f, 0.55f, 0.95f}, {0.6f, 0.4f, 0.85f}};
    float sway = std::sin(t * 6.2832f) * 6;
    for (int i = 0; i < 5; ++i) {
        float y = 160 - (i + 1) * 22.0f;
        // The sway grows with height: the bottom block stands still and the fifth moves the full 6
        // pixels.
        float x = 66 + sway * float(i) / 4;
        c.Block(x, y, 60, 22, colours[i % 4]);
    }
    // The next block falls in on the loop's clock and lands as it wraps.
    float fall = t * t;
    // The tower's top is at 160 - 5 * 22 = 50. The block starts just above the frame at -22 and
    // heads for 28, where its lower edge would meet 50.
    c.Block(66 + sway, -22 + fall * (160 - 6 * 22.0f + 22), 60, 22, colours[1]);
}

// A ball hopping across floating platforms: a jumping game.
void SkyHopper(Canvas& c, float t)
{
    c.Sky({0.98f, 0.55f, 0.45f}, {0.99f, 0.85f, 0.6f});
    for (int i = 0; i < 4; ++i) {
        // fmod keeps the sign of its argument, so 256 is added to hold it positive; the smallest
        // sum is above 192.
        float x = std::fmod(i * 64.0f - t * 64.0f + 256.0f, 256.0f) - 40;
        c.Block(x, 132 + (i % 2) * 14.0f, 48, 14, {0.3f, 0.3f, 0.45f});
    }
    // One sine cycle made absolute gives two hops per loop, highest at t = 0.25 and 0.75.
    float hop = std::sin(t * 3.1416f * 2);
    c.Disc(70, 112 - std::fabs(hop) * 50, 14, {0.2f, 0.8f, 0.6f});
    c.Disc(150, 40, 16, {1.0f, 0.95f, 0.7f});
}

// Paint spreading over tiles in waves: a colouring puzzle.
void PaintRush(Canvas& c, float t)
{
    c.Sky({0.16f, 0.18f, 0.3f}, {0.3f, 0.33f, 0.5f});
    const Rgb paint{0.98f, 0.35f, 0.6f}, tile{0.85f, 0.88f, 0.95f};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            // Paint advances along diagonals: a tile with x + y = 4 starts to change at t = 0.4
            // and is fully painted at 0.5.
            float reach = t * 10 - float(x + y);
            c.Block(18 + x * 32.0f, 26 + y * 30.0f, 28, 26, reach > 0 ? Mix(tile, paint, std::min(1.0f, reach)) : tile);
        }
    c.Disc(18 + std::fmod(t * 5, 5.0f) * 32 + 14, 18, 8, {1.0f, 0.9f, 0.3f});
}

struct Recipe {
    const char* name;
    std::function<void(Canvas&, float)> draw;
};

const std::vector<Recipe>& Recipes()
{
    static const std::vector<Recipe> recipes{{"TowerTumble", TowerTumble}, {"SkyHopper", SkyHopper}, {"PaintRush", PaintRush}};
    return recipes;
}

} // namespace

const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Recipe& r : Recipes()) out.push_back(r.name);
        return out;
    }();
    return names;
}

bool Exists(const std::string& name) { return std::find(Names().begin(), Names().end(), name) != Names().end(); }

std::string Ensure(const std::string& name, const std::string& folder, std::string& error)
{
    auto recipe = std::find_if(Recipes().begin(), Recipes().end(), [&](const Recipe& r) { return name == r.name; });
    if (recipe == Recipes().end()) {
        error = "no built-in clip named \"" + name + "\"";
        return "";
    }
    std::string path = FileIO::Join(folder, name + ".mp4");
    // An existing file is returned as it is, so a changed recipe shows only after the old file is
    // deleted.
    if (FileIO::Exists(path)) return path;
    if (!FileIO::CreateFolder(folder, error)) return "";
    VideoEncoder encoder;
    if (!encoder.Open(path, kSize, kSize, kFps, error)) return "";
    Image frame;
    for (int i = 0; i < kFrames; ++i) {
        Canvas canvas(frame);
        // The last frame gets 47/48, not 1, since t = 1 would be the start of the next pass.
        recipe->draw(canvas, float(i) / kFrames);
        if (!encoder.Add(frame, error)) return "";
    }
    // The path is handed out only once closing the encoder has succeeded too.
    return encoder.Close(error) ? path : "";
}

std::string FolderFor(const World& world)
{
    if (!world.options().dataDir.empty()) return FileIO::Join(world.options().dataDir, "cache/clips");
    // Per process: two runs never write the same temporary file.
    return "/tmp/gravhand-clips-" + std::to_string(getpid());
}

} // namespace gh::game::PromoClips
