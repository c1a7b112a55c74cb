// Frame cost of the renderer at 720x1280 offscreen (EGL, llvmpipe): a bare clear-and-swap frame beside
// a game-like scene (ground, 40 props, 10 mannequins with shadows, 30 lines of text, particles).
// Prints CPU submit time (snapshot and GL calls) and the total frame time with glFinish before the
// clock is read. llvmpipe's thread count comes from LP_NUM_THREADS: run with LP_NUM_THREADS=2 for a
// phone-class budget.
#include "bench/Registration.h"
#include "BenchSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/WindowRenderer.h"
#include "engine/render/RenderSettings.h"
#include "samples/Showcase.h"
#include "engine/render/text/TextRenderer.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Times are in milliseconds over the measured frames, while the three counts come from the last
// frame alone.
struct Figures {
    double submitMean = 0, totalMean = 0, totalMedian = 0, totalP95 = 0;
    int triangles = 0, draws = 0, unlit = 0;
};

// Runs the world for warmup + frames frames and times each from event pump to finished drawing. At
// least one measured frame is needed, since the median and p95 index into the collected times;
// main passes 10 or more.
Figures Measure(gh::Window& window, gh::World& world, int warmup, int frames)
{
    auto& device = world.Sub<gh::GraphicsDevice>();
    std::vector<double> totals, submits;
    for (int i = 0; i < warmup + frames; ++i) {
        auto t0 = Clock::now();
        window.Pump(world, [&](const gh::PlatformEvent& e) { world.Sub<gh::Input>().Deliver(e); });
        world.Frame(1.0f / 60.0f);
        window.Swap();
        // Waiting here charges the drawing to the frame that asked for it; otherwise queued work
        // would spill into the time of a later frame.
        device.backend().Finish();
        auto t1 = Clock::now();
        // Warm-up frames do the full work and only their times are dropped, so first-use costs
        // stay out of the means.
        if (i < warmup) continue;
        totals.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        submits.push_back(device.stats().submitMs);
    }
    Figures f;
    for (double v : submits) f.submitMean += v / double(submits.size());
    for (double v : totals) f.totalMean += v / double(totals.size());
    std::sort(totals.begin(), totals.end());
    // After sorting, 120 frames give index 60 for the median, the upper of the two middle values,
    // and index 120 * 95 / 100 = 114 for p95.
    f.totalMedian = totals[totals.size() / 2];
    f.totalP95 = totals[std::min(totals.size() - 1, totals.size() * 95 / 100)];
    f.triangles = device.stats().triangles;
    f.draws = device.stats().meshDraws;
    f.unlit = device.stats().unlitItems;
    return f;
}

void Print(const char* name, const Figures& f)
{
    std::printf("%-28s submit %6.2f ms   total mean %6.2f ms  median %6.2f ms  p95 %6.2f ms   (%d meshes, %d triangles, %d unlit items)\n",
                name, f.submitMean, f.totalMean, f.totalMedian, f.totalP95, f.draws, f.triangles, f.unlit);
}

} // namespace

int main(int argc, char** argv)
{
    gh::bench::RegisterEverything();
    // A count below 10, or text that atoi reads as 0, becomes 10 frames; with no argument it is
    // 120.
    int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 120;
    auto window = gh::bench::OpenBenchWindow("bench_render");
    if (!window) return 1;
    std::string error;
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("renderer: %s, video driver %s, %dx%d, LP_NUM_THREADS=%s, %d frames\n", window->glRenderer().c_str(),
                window->videoDriver().c_str(), window->drawableWidth(), window->drawableHeight(), threads ? threads : "(unset: all cores)",
                frames);
    {
        // This world ends with the block while the window lives on, so each scene below attaches
        // its own renderer to the same window.
        gh::World world;
        if (!AttachRenderer(*window, world, error)) {
            std::fprintf(stderr, "bench_render: %s\n", error.c_str());
            return 1;
        }
        gh::GameObject* cam = world.CreateObject("Camera");
        auto* c = cam->AddComponent<gh::Camera>();
        // With nothing but a camera in the world, this gives the floor to compare the scene
        // figures against.
        c->clearFlags = gh::CameraClearFlags::SolidColor;
        Print("bare clear and swap", Measure(*window, world, 10, frames));
    }
    // The game scene, then with one cost taken away at a time to show where the time goes.
    struct Variant {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*apply)(gh::World&);
    };
    // The changes do not add up: each entry is applied to a newly built scene, so its figure is to
    // be compared with the first row, which changes nothing.
    const Variant variants[] = {
        {"game scene", [](gh::World&) {}},
        {"  without shadows", [](gh::World& w) { w.Sub<gh::RenderSettings>().shadowDistance = 0; }},
        {"  without text", [](gh::World& w) {
             // The objects stay in the world and only their text components are switched off.
             for (auto* t : w.FindObjectsOfType<gh::TextRenderer>()) t->SetEnabled(false);
         }},
        {"  at render scale 0.5", [](gh::World& w) { w.Sub<gh::RenderSettings>().renderScale = 0.5f; }},
    };
    for (const Variant& v : variants) {
        gh::World world;
        if (!AttachRenderer(*window, world, error)) return 1;
        gh::ShowcaseOptions o;
        o.props = 40;
        o.mannequins = 10;
        o.textLines = 30;
        o.particleSystems = 4;
        gh::BuildShowcase(world, o);
        // This has to follow BuildShowcase, because the text variant searches the world for
        // renderers that already exist.
        v.apply(world);
        Print(v.name, Measure(*window, world, 10, frames));
    }
    // One frame at 60 fps lasts 1000 / 60 = 16.67 ms, to be held against the total times above.
    std::printf("budget at 60 fps: 16.67 ms (load average %.1f)\n", gh::bench::LoadAverage());
    return 0;
}
