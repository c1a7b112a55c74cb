// Costs of text and vector shapes on the CPU: laying out lines (Latin and CJK, wrapped and auto-sized),
// rasterising glyphs into the atlas, a HUD's worth of shapes tessellated per frame, and the input poll.
#include "bench/BenchSupport.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/shapes/ShapeDisc.h"
#include "engine/render/shapes/ShapeLine.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include "engine/render/text/GlyphAtlas.h"
#include "engine/render/text/TextLayout.h"
#include "engine/render/text/TextRenderer.h"
#include <benchmark/benchmark.h>
#include <cmath>

namespace gh {
namespace {

const char* kLatin = "Watch a video to double your coins and unlock a new skin";
const char* kJapanese = "動画を見てコインを二倍にして、新しいスキンを手に入れよう！";

void LayoutLine(benchmark::State& state, const char* text, bool wrap, bool autoSize)
{
    TextSettings s;
    s.fontSize = 0.5f;
    if (wrap) s.boxSize = {6, autoSize ? 1.5f : 0};
    s.autoSize = autoSize;
    s.autoSizeMax = 0.8f;
    LayoutText(text, s); // fonts loaded outside the loop
    for (auto _ : state) benchmark::DoNotOptimize(LayoutText(text, s));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(LayoutLine, latin_one_line, kLatin, false, false);
BENCHMARK_CAPTURE(LayoutLine, latin_wrapped, kLatin, true, false);
BENCHMARK_CAPTURE(LayoutLine, latin_autosize, kLatin, true, true);
BENCHMARK_CAPTURE(LayoutLine, japanese_wrapped, kJapanese, true, false);
BENCHMARK_CAPTURE(LayoutLine, japanese_autosize, kJapanese, true, true);

// Rasterising every glyph of a line into a fresh atlas (what the first frame of a new screen pays).
void RasteriseLine(benchmark::State& state, const char* text)
{
    TextLayout l = LayoutText(text, TextSettings{});
    auto fonts = FontCollection::Shared();
    const int px = int(state.range(0));
    for (auto _ : state) {
        GlyphAtlas atlas;
        for (const LaidGlyph& g : l.glyphs) benchmark::DoNotOptimize(atlas.Get(*fonts, g.face, g.glyph, px));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(l.glyphs.size()));
}
BENCHMARK_CAPTURE(RasteriseLine, latin, kLatin)->Arg(32)->Arg(64)->Arg(128);
BENCHMARK_CAPTURE(RasteriseLine, japanese, kJapanese)->Arg(32)->Arg(64)->Arg(128);

// 30 lines of text drawn every frame once laid out and rasterised (the steady state).
void TextFrame(benchmark::State& state)
{
    World world;
    for (int i = 0; i < 30; ++i) {
        auto* t = world.CreateObject("line")->AddComponent<TextRenderer>();
        t->text = i % 3 == 0 ? kJapanese : i % 3 == 1 ? kLatin : "LEVEL 12 <color=yellow>DOUBLE KILL</color>";
        t->fontSize = 0.4f;
        t->transform().SetLocalPosition(Vector3(0, float(i) * 0.5f, 0));
    }
    DrawList list;
    world.Sub<DrawableRegistry>().Collect(list);
    size_t vertices = 0;
    for (auto _ : state) {
        list.Clear();
        world.Sub<DrawableRegistry>().Collect(list);
        vertices = 0;
        for (auto& item : list.items) vertices += item.vertices.size();
    }
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(TextFrame);

// A HUD: progress bar, ring timers, rounded buttons and a beam. Steady (arg 0): drawn from the cache;
// animated (arg 1): every ring, bar and line changes each frame and is tessellated again.
void ShapesFrame(benchmark::State& state)
{
    const bool animated = state.range(0) != 0;
    std::vector<ShapeDisc*> rings;
    std::vector<ShapeLine*> lines;
    std::vector<ShapeRectangle*> bars;
    World world;
    for (int i = 0; i < 10; ++i) {
        auto* r = world.CreateObject("button")->AddComponent<ShapeRectangle>();
        r->width = 4;
        r->height = 1.2f;
        r->cornerRadius = 0.6f;
        r->gradient = true;
        bars.push_back(r);
        auto* border = world.CreateObject("border")->AddComponent<ShapeRectangle>();
        border->width = 4;
        border->height = 1.2f;
        border->cornerRadius = 0.6f;
        border->thickness = 0.08f;
    }
    for (int i = 0; i < 6; ++i) {
        auto* d = world.CreateObject("ring")->AddComponent<ShapeDisc>();
        d->radius = 1.2f;
        d->thickness = 0.25f;
        d->angleEnd = 4.0f;
        d->roundCaps = true;
        rings.push_back(d);
        auto* disc = world.CreateObject("disc")->AddComponent<ShapeDisc>();
        disc->radius = 0.8f;
    }
    for (int i = 0; i < 4; ++i) {
        auto* l = world.CreateObject("line")->AddComponent<ShapeLine>();
        l->end = {5, 1, 0};
        l->thickness = 0.2f;
        lines.push_back(l);
    }
    DrawList list;
    size_t vertices = 0;
    float t = 0;
    for (auto _ : state) {
        if (animated) {
            t += 0.01f;
            for (auto* d : rings) d->angleEnd = 1 + 5 * std::fmod(t, 1.0f);
            for (auto* l : lines) l->end.y = std::sin(t);
            for (auto* b : bars) b->width = 3 + std::fmod(t, 1.0f);
        }
        list.Clear();
        world.Sub<DrawableRegistry>().Collect(list);
        vertices = 0;
        for (auto& item : list.items) vertices += item.vertices.size();
    }
    state.counters["shapes"] = double(list.items.size());
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(ShapesFrame)->Arg(0)->Arg(1);

// The input poll of a frame with a finger dragging (a press, 8 moves).
void InputPoll(benchmark::State& state)
{
    World world;
    Input& in = world.Sub<Input>();
    for (auto _ : state) {
        in.Deliver(PlatformEvent::Touch(PlatformEventType::PointerDown, 1, {10, 10}));
        for (int i = 0; i < 8; ++i) in.Deliver(PlatformEvent::Touch(PlatformEventType::PointerMove, 1, {10.0f + float(i), 10}));
        in.Deliver(PlatformEvent::Touch(PlatformEventType::PointerUp, 1, {18, 10}));
        in.BeginFrame(world);
    }
}
BENCHMARK(InputPoll);

} // namespace
} // namespace gh

int main(int argc, char** argv) { return gh::bench::RunMicroBenchmarks(argc, argv); }
