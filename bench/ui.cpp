// Costs of the text table and the UI kit: loading the shipped table, lookups with fallbacks and
// upper-casing, the touch dispatch over a screen full of buttons, and building the UiTest screen.
#include "bench/BenchSupport.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/physics/Collider2D.h"
#include "game/ui/LaunchOptions.h"
#include "engine/render/Camera.h"
#include "game/ui/ButtonLook.h"
#include "game/ui/LocaleManager.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TextCase.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiTouchDispatch.h"
#include <benchmark/benchmark.h>

namespace gh::bench {
namespace {

std::string ShippedTable()
{
    std::string text, error;
    game::ReadTextFile(game::TextTablePath(GRAVHAND_SOURCE_DIR "/content"), text, error);
    return text;
}

void BM_LoadTextTable(benchmark::State& state)
{
    std::string table = ShippedTable();
    for (auto _ : state) {
        game::LocaleManager m;
        m.init(table);
        benchmark::DoNotOptimize(m.library);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(table.size()));
}
BENCHMARK(BM_LoadTextTable)->Unit(benchmark::kMicrosecond);

void BM_FixTextUpper(benchmark::State& state)
{
    game::LocaleManager m;
    m.init(ShippedTable());
    m.setLanguage("RU");
    for (auto _ : state) benchmark::DoNotOptimize(m.fixText("{level} 7", true));
}
BENCHMARK(BM_FixTextUpper);

void BM_ToUpperParagraph(benchmark::State& state)
{
    const std::string text = "Мы показываем рекламу, чтобы игра оставалась бесплатной. Straße, ελληνικά, istanbul.";
    for (auto _ : state) benchmark::DoNotOptimize(game::ToUpper(text, "TR"));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ToUpperParagraph);

// One frame with a touch beginning over a grid of `n` buttons.
void BM_TouchDispatch(benchmark::State& state)
{
    World w;
    Camera* cam = game::MakeUiCamera(w, false);
    int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        std::string name = "B"; // appended, not `"B" + ...`: GCC 12 warns wrongly about that at -O3
        game::MakeButton(w, nullptr, name += std::to_string(i), {-4.5f + float(i % 10), -9.5f + float(i / 10) * 0.5f, 0}, {0.9f, 0.4f}, "x",
                         game::ButtonColor("blue"));
    }
    auto input = std::make_shared<ScriptedInput>();
    w.Sub<Input>().SetSource(input);
    w.RunFrames(1);
    int pressed = 0;
    for (auto _ : state) {
        int64_t f = w.time.frameCount + 1;
        // On the first button, at (-4.5, -9.5): 64 pixels a unit from the centre.
        input->TouchDown(f, 1, {72, 32}).TouchUp(f + 1, 1, {72, 32});
        w.RunFrames(1);
        if (game::DispatchUiTouch(w, cam)) ++pressed;
        w.RunFrames(1);
    }
    state.counters["pressed"] = double(pressed) / double(state.iterations());
}
BENCHMARK(BM_TouchDispatch)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_BuildUiTestScreen(benchmark::State& state)
{
    for (auto _ : state) {
        World w;
        w.Sub<game::LaunchOptions>().lang = "JA";
        w.LoadSceneNow("UiTest");
        w.RunFrames(1);
    }
}
BENCHMARK(BM_BuildUiTestScreen)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace gh::bench

int main(int argc, char** argv) { return gh::bench::RunMicroBenchmarks(argc, argv); }
