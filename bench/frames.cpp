// Frame cost of every shipped level and screen at 720x1280 offscreen (EGL, llvmpipe) with no frame
// pacing, beside the bare clear-and-swap frame of the same run. Each frame is timed from the event pump
// to glFinish after the swap. The program runs itself twice: once with LP_NUM_THREADS=2 (a phone-class
// budget on a software rasteriser) and once with all threads. Per screen it prints the median and p95
// frame time, the draw calls of the last frame, and at the end `frame ratio: X` = worst p95 / 16.7 ms.
//
//   bench_frames [--frames N] [--only TEXT] [--shots DIR] [--threads 2|all] [--no-kept-ui] [--slow-frames]
//
// Each screen's line also gives the pixels drawn a frame on average (all passes, and the unlit and
// ui layer passes: a figure the machine's load does not move). Under it a line gives draw calls,
// state changes and pixels drawn per pass (last frame), and per frame on average how many UI items
// were drawn, how many shown from the kept UI pictures, and how many of those were drawn again.
// --only measures the screens whose name holds TEXT; --shots writes each screen's last frame as a PNG;
// --no-kept-ui draws every UI item every frame, to compare; --slow-frames prints every measured frame over
// budget with its pixels per pass, to find what makes the p95.
// Levels come from the shipped level groups and screens from the build order, so new ones are covered
// as they land. Then the busiest level with its enemies once, twice and four times over (copies beside
// each), and how the frame's cost grows with them: `enemy growth exponent: X` (1 is linear).
#include "bench/BenchSupport.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/reflect/Instantiate.h"
#include "engine/render/WindowRenderer.h"
#include "game/art/LevelEnvironment.h"
#include "game/core/BuildOrder.h"
#include "game/core/GameManager.h"
#include "game/play/Enemy.h"
#include "game/core/Level.h"
#include "game/core/LevelContracts.h"
#include "game/core/LevelGroup.h"
#include "game/rewards/UnlockScreen.h"
#include "game/screens/level/MainScene.h"
#include "game/screens/level/WinScreenUI.h"
#include "game/services/AdvertCard.h"
#include "game/services/ServiceTexts.h"
#include "game/tools/PlayBot.h"
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace gh;
using namespace gh::game;
using Clock = std::chrono::steady_clock;

constexpr double kBudgetMs = 1000.0 / 60.0;

struct Args {
    int frames = 120;
    std::string only;
    std::string shots;
    std::string threads; // empty: both runs
    bool child = false;
    bool keepUi = true;
    bool slowFrames = false;
};

struct Figures {
    std::string name;
    double median = 0, p95 = 0, submit = 0;
    double uiDrawn = 0, uiKept = 0, uiRedraws = 0; // means over the measured frames
    double pixels = 0, uiPixels = 0;               // means over the measured frames, in millions; UI: unlit and ui layer passes
    FrameStats last;
    int worldDraws = 0, worldTriangles = 0; // the environment round a level: its share of the figures above
};

std::string FreshDataDir() { return bench::FreshDataDir("gravhand-bench-frames"); }

class Bench {
public:
    Bench(Window& window, const Args& args) : window_(window), args_(args) {}

    // Runs `warmup` unmeasured frames, then the measured ones; `before` runs ahead of each frame.
    Figures Measure(const std::string& name, World& world, int warmup, const std::function<void()>& before = {})
    {
        auto& device = world.Sub<GraphicsDevice>();
        device.SetCountPixels(true);
        device.SetKeepUi(args_.keepUi);
        std::vector<double> totals;
        double submit = 0, uiDrawn = 0, uiKept = 0, uiRedraws = 0, pixels = 0, uiPixels = 0;
        for (int i = 0; i < warmup + args_.frames; ++i) {
            auto t0 = Clock::now();
            window_.Pump(world, [&](const PlatformEvent& e) { world.Sub<Input>().Deliver(e); });
            if (before) before();
            auto tf = Clock::now();
            world.Frame(1.0f / 60.0f);
            auto ts = Clock::now();
            window_.Swap();
            device.backend().Finish();
            auto t1 = Clock::now();
            if (i < warmup) continue;
            totals.push_back(Ms(t0, t1));
            if (args_.slowFrames && totals.back() > kBudgetMs) PrintSlowFrame(name, i - warmup, totals.back(), Ms(tf, ts), device.stats());
            submit += device.stats().submitMs;
            uiDrawn += device.stats().keptUi.itemsDrawn;
            uiKept += device.stats().keptUi.itemsKept;
            uiRedraws += device.stats().keptUi.redraws;
            // Pixel counts arrive a frame late; the first measured frame reports the last warm-up one.
            pixels += double(std::max<int64_t>(0, device.stats().pixels)) / 1e6;
            uiPixels += double(std::max<int64_t>(0, device.stats().passes[int(RenderPass::Unlit)].pixels)
                               + std::max<int64_t>(0, device.stats().passes[int(RenderPass::UiLayer)].pixels)) / 1e6;
        }
        Figures f;
        f.name = name;
        std::sort(totals.begin(), totals.end());
        f.median = totals[totals.size() / 2];
        f.p95 = totals[std::min(totals.size() - 1, totals.size() * 95 / 100)];
        f.submit = submit / double(totals.size());
        f.uiDrawn = uiDrawn / double(totals.size());
        f.uiKept = uiKept / double(totals.size());
        f.uiRedraws = uiRedraws / double(totals.size());
        f.pixels = pixels / double(totals.size());
        f.uiPixels = uiPixels / double(totals.size());
        f.last = device.stats();
        for (LevelEnvironment* env : world.FindObjectsOfType<LevelEnvironment>())
            for (Renderer* r : env->gameObject().GetComponentsInChildren<Renderer>()) {
                ++f.worldDraws;
                if (MeshPtr m = r->drawMesh()) f.worldTriangles += int(m->triangleCount());
            }
        if (!args_.shots.empty()) {
            std::string file = args_.shots + "/" + name + ".png", error;
            for (char& c : file)
                if (c == ' ') c = '_';
            if (!device.CaptureScreenshot(file, 1, error)) std::fprintf(stderr, "bench_frames: %s\n", error.c_str());
        }
        Print(f);
        return f;
    }

    // Pixel counts are the previous frame's (they arrive a frame late).
    static double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

    // `frameMs`: the world's frame (update and submit), the rest being the wait for the rasteriser.
    static void PrintSlowFrame(const std::string& name, int frame, double ms, double frameMs, const FrameStats& s)
    {
        std::string passes;
        for (int i = 0; i < int(RenderPass::Count); ++i)
            if (s.passes[i].pixels > 0) {
                char part[64];
                std::snprintf(part, sizeof part, " %s %.2fM", RenderPassName(RenderPass(i)), double(s.passes[i].pixels) / 1e6);
                passes += part;
            }
        std::printf("  slow %s frame %d: %.2f ms, world frame %.2f ms, submit %.2f ms, draws %d, pixels before:%s\n", name.c_str(), frame,
                    ms, frameMs, s.submitMs, s.drawCalls, passes.c_str());
    }

    bool Wanted(const std::string& name) const { return args_.only.empty() || name.find(args_.only) != std::string::npos; }

    static void Print(const Figures& f)
    {
        const FrameStats& s = f.last;
        std::printf("%-26s median %6.2f ms  p95 %6.2f ms  submit %5.2f ms  draws %4d  state changes %4d  triangles %6d  pixels %5.2f M"
                    "  a frame: pixels %5.2f M, unlit and ui layer %5.2f M\n",
                    f.name.c_str(), f.median, f.p95, f.submit, s.drawCalls, s.stateChanges, s.triangles, double(std::max<int64_t>(0, s.pixels)) / 1e6,
                    f.pixels, f.uiPixels);
        std::string passes;
        for (int i = 0; i < int(RenderPass::Count); ++i) {
            const PassCounters& p = s.passes[i];
            if (p.drawCalls == 0 && p.pixels <= 0) continue;
            char part[96];
            std::snprintf(part, sizeof part, "  %s %d/%d/%.2fM", RenderPassName(RenderPass(i)), p.drawCalls, p.stateChanges, double(p.pixels) / 1e6);
            passes += part;
        }
        if (f.uiDrawn + f.uiKept > 0) {
            char part[128];
            std::snprintf(part, sizeof part, "  ui items a frame: drawn %.1f kept %.1f, layers drawn %.2f", f.uiDrawn, f.uiKept, f.uiRedraws);
            passes += part;
        }
        if (f.worldDraws > 0) {
            char part[96];
            std::snprintf(part, sizeof part, "  world round the level: draws %d triangles %d", f.worldDraws, f.worldTriangles);
            passes += part;
        }
        if (!passes.empty()) std::printf("%-26s (draws/state changes/pixels)%s\n", "", passes.c_str());
        std::fflush(stdout);
    }

    Window& window_;
    const Args& args_;
};

// A world with the shipped "Main" scene at a level index, render scale held at 1.
struct LevelWorld {
    std::unique_ptr<World> world;
    GameManager* gm = nullptr;

    // `group` 0 is level group A, 1 is B; templates belong to their world, so each world picks its own.
    bool Open(Window& window, int group, int index)
    {
        WorldOptions options;
        options.dataDir = FreshDataDir();
        world = std::make_unique<World>(options);
        std::string error;
        if (!AttachRenderer(window, *world, error) || !world->LoadSceneNow("Main")) return false;
        gm = GameManager::Instance.get();
        if (!gm) return false;
        LevelGroup* g = group ? gm->LevelGroupB.get() : gm->LevelGroupA.get();
        if (!g) return false;
        gm->Levels = g->levels;
        gm->levelIndex = index;
        gm->showAds = false;
        gm->dynamicPerformance = false;
        world->Frame(1.0f / 60.0f);
        world->Sub<RenderSettings>().renderScale = 1.0f;
        return gm->level != nullptr;
    }
    void KillAll()
    {
        if (!gm->level) return;
        for (CountedEnemy* e : gm->level->gameObject().GetComponentsInChildren<CountedEnemy>(true))
            if (e->isAlive) {
                e->isAlive = false;
                e->OnDie.Invoke();
            }
    }
};

struct ShippedLevel {
    std::string name;
    int group = 0, index = 0;
};

// Every level of both groups, each template once, in group order.
std::vector<ShippedLevel> ShippedLevels(Window& window)
{
    std::vector<ShippedLevel> out;
    LevelWorld lw;
    if (!lw.Open(window, 0, 0)) return out;
    std::set<const Level*> seen;
    int group = 0;
    for (LevelGroup* g : {lw.gm->LevelGroupA.get(), lw.gm->LevelGroupB.get()}) {
        for (size_t i = 0; g && i < g->levels.size(); ++i)
            if (Level* l = g->levels[i].get(); l && seen.insert(l).second) out.push_back({l->gameObject().name, group, int(i)});
        ++group;
    }
    return out;
}

int RunOnce(const Args& args)
{
    Log::SetEcho(std::getenv("BENCH_LOG") != nullptr);
    auto window = bench::OpenBenchWindow("bench_frames");
    if (!window) return 1;
    std::string error;
    if (!args.shots.empty()) std::filesystem::create_directories(args.shots);
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("== %s, video driver %s, %dx%d, LP_NUM_THREADS=%s, %d frames a screen, no pacing, load average %.1f\n",
                window->glRenderer().c_str(), window->videoDriver().c_str(), window->drawableWidth(), window->drawableHeight(),
                threads ? threads : "(all cores)", args.frames, bench::LoadAverage());
    Bench bench(*window, args);
    std::vector<Figures> all;
    double bare = 0;
    {
        World world;
        if (!AttachRenderer(*window, world, error)) return 1;
        world.CreateObject("Camera")->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
        bare = bench.Measure("bare clear and swap", world, 10).p95;
    }

    // Screens of the level scene over the first level; then every level in play.
    auto levels = ShippedLevels(*window);
    if (levels.empty()) {
        std::fprintf(stderr, "bench_frames: the shipped level groups hold no levels\n");
        return 1;
    }
    struct LevelScreen {
        const char* name;
        int warmup;
        std::function<void(LevelWorld&)> setup;
        // Runs before every frame, warm-up included, with the frame's number.
        std::function<void(LevelWorld&, int)> step;
    };
    const LevelScreen screens[] = {
        {"start", 30, [](LevelWorld&) {}},
        {"win", 60, [](LevelWorld& w) { w.gm->SetState(State::Playing); w.KillAll(); }},
        {"fail", 90, [](LevelWorld& w) {
             w.gm->SetState(State::Playing);
             if (auto* life = dynamic_cast<PlayerLife*>(w.gm->player.get())) life->isDead = true;
         }},
        {"advert card", 30, [](LevelWorld& w) {
             World& world = *w.world;
             AdvertCard::Show(world, AdvertKind::Interstitial, 30, false, 0, [&world](const std::string& id) { return ServiceText(world, id); });
         }},
        // Three keys at a win open the chest screen 1.7 s later, over the win screen.
        {"chest", 150, [](LevelWorld& w) { w.gm->keys = 3; w.gm->SetState(State::Playing); w.KillAll(); }},
        {"welcome gift", 30, [](LevelWorld& w) {
             w.gm->newUserReward = 250;
             if (auto* scene = w.world->FindObjectOfType<MainScene>()) scene->showNewUserReward();
         }},
        // The win screen hands over to the ability offer (at the level that offers it).
        {"ability offer", 90, [](LevelWorld& w) { w.gm->SetState(State::Playing); w.KillAll(); },
         [](LevelWorld& w, int frame) {
             if (frame == 20)
                 if (auto* win = w.world->FindObjectOfType<WinScreenUI>()) win->showUnlockAbilityRV();
         }},
        // The win screen's skin progress hands over to the skin offer.
        {"skin offer", 90, [](LevelWorld& w) { w.gm->SetState(State::Playing); w.KillAll(); },
         [](LevelWorld& w, int frame) {
             if (frame == 20)
                 if (auto* progress = w.world->FindObjectOfType<UnlockProgressUI>()) progress->showUnlock();
         }},
    };
    for (const LevelScreen& s : screens) {
        if (!bench.Wanted(s.name)) continue;
        LevelWorld lw;
        if (!lw.Open(*window, 0, 0)) continue;
        s.setup(lw);
        int frame = 0;
        all.push_back(bench.Measure(s.name, *lw.world, s.warmup, [&] {
            if (s.step) s.step(lw, frame);
            ++frame;
        }));
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        std::string name = "play " + levels[i].name;
        if (!bench.Wanted(name)) continue;
        LevelWorld lw;
        if (!lw.Open(*window, levels[i].group, levels[i].index)) continue;
        lw.gm->SetState(State::Playing);
        PlayBot thrower(*lw.world);
        all.push_back(bench.Measure(name, *lw.world, 30, [&] { thrower.BeforeFrame(); }));
    }

    // The other scenes of the build, reached the way play reaches them: those before "Main" open a
    // fresh start, those after it open from a level scene, whose game core they keep.
    {
        WorldOptions options;
        options.dataDir = FreshDataDir();
        std::vector<std::string> scenes = World(options).Sub<BuildOrder>().scenes();
        bool afterMain = false;
        for (const std::string& scene : scenes) {
            std::string name = "scene " + scene;
            if (scene == "Main") afterMain = true;
            if (scene == "Main" || !bench.Wanted(name)) continue;
            LevelWorld lw;
            if (afterMain) {
                if (!lw.Open(*window, 0, 0)) continue;
            } else {
                WorldOptions o;
                o.dataDir = FreshDataDir();
                lw.world = std::make_unique<World>(o);
                if (!AttachRenderer(*window, *lw.world, error)) continue;
            }
            World& world = *lw.world;
            if (!world.LoadSceneNow(scene)) continue;
            world.Frame(1.0f / 60.0f);
            if (auto* gm = GameManager::Instance.get()) gm->dynamicPerformance = false;
            world.Sub<RenderSettings>().renderScale = 1.0f;
            all.push_back(bench.Measure(name, world, 30));
        }
    }
    // A run of the basket challenge, enemies coming and thrown by the bot.
    if (bench.Wanted("challenge run")) {
        LevelWorld lw;
        if (lw.Open(*window, 0, 0) && lw.world->LoadSceneNow("BasketChallenge")) {
            World& world = *lw.world;
            world.Frame(1.0f / 60.0f);
            if (auto* gm = GameManager::Instance.get()) {
                gm->dynamicPerformance = false;
                gm->SetState(State::Playing);
            }
            world.Sub<RenderSettings>().renderScale = 1.0f;
            PlayBot thrower(world);
            thrower.goOn = false;
            all.push_back(bench.Measure("challenge run", world, 150, [&] { thrower.BeforeFrame(); }));
        }
    }

    // The level with the most enemies at its start, its enemies copied beside themselves 2, 4 (and on,
    // up to 160 enemies) times: the bot plays on, so they walk, fight and die.
    if (bench.Wanted("enemies")) {
        const ShippedLevel* busiest = nullptr;
        size_t most = 0;
        for (const ShippedLevel& l : levels) {
            WorldOptions options;
            options.dataDir = FreshDataDir();
            World probe(options);
            if (!probe.LoadSceneNow("Main")) continue;
            GameManager* gm = GameManager::Instance.get();
            LevelGroup* g = gm ? (l.group ? gm->LevelGroupB.get() : gm->LevelGroupA.get()) : nullptr;
            if (!g) continue;
            gm->Levels = g->levels;
            gm->levelIndex = l.index;
            probe.LoadSceneNow("Main");
            probe.Frame(1.0f / 60.0f);
            if (size_t n = probe.FindObjectsOfType<Enemy>().size(); n > most) {
                most = n;
                busiest = &l;
            }
        }
        std::vector<double> logCounts, logMedians;
        for (int times = 1; busiest && (times <= 4 || most * size_t(times) <= 160); times *= 2) {
            LevelWorld lw;
            if (!lw.Open(*window, busiest->group, busiest->index)) break;
            std::vector<GameObject*> originals;
            for (Enemy* e : lw.world->FindObjectsOfType<Enemy>()) originals.push_back(&e->gameObject());
            for (int copy = 1; copy < times; ++copy)
                for (GameObject* o : originals)
                    Instantiate(*o, o->transform().position() + Vector3(0.45f * float(copy % 4), 0, 0.6f * float(copy)),
                                o->transform().rotation(), o->transform().parent());
            lw.gm->SetState(State::Playing);
            PlayBot thrower(*lw.world);
            const size_t count = originals.size() * size_t(times);
            std::string name = "enemies x" + std::to_string(times) + " (" + std::to_string(count) + ")";
            // Apart from the frame ratio, which is the shipped content's.
            Figures f = bench.Measure(name, *lw.world, 30, [&] { thrower.BeforeFrame(); });
            if (count == 0 || f.median <= 0) break;
            logCounts.push_back(std::log(double(count)));
            logMedians.push_back(std::log(f.median));
        }
        if (logCounts.size() >= 3)
            std::printf("enemy growth exponent: %.2f (median frame time against enemies, %s, %.0f to %.0f enemies; load average %.1f)\n",
                        bench::Slope(logCounts, logMedians), busiest->name.c_str(), std::exp(logCounts.front()),
                        std::exp(logCounts.back()), bench::LoadAverage());
    }

    double worst = 0;
    std::string worstName;
    for (auto& f : all)
        if (f.p95 > worst) {
            worst = f.p95;
            worstName = f.name;
        }
    std::printf("bare frame p95 %.2f ms; worst p95 %.2f ms (%s); budget %.2f ms\n", bare, worst, worstName.c_str(), kBudgetMs);
    std::printf("frame ratio: %.2f (load average %.1f)\n\n", worst / kBudgetMs, bench::LoadAverage());
    std::fflush(stdout);
    bench::RemoveDataDir(bench::FreshDataDir("gravhand-bench-frames"));
    return 0;
}

// Runs this program again with LP_NUM_THREADS set (or unset for all threads): llvmpipe reads it once,
// when the GL context is made.
int RunChild(const char* self, const std::vector<std::string>& forwarded, const char* threads)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LP_NUM_THREADS=", 15) != 0) env.emplace_back(*e);
    if (threads) env.push_back(std::string("LP_NUM_THREADS=") + threads);
    std::vector<char*> envp, argv;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{self, "--run"};
    args.insert(args.end(), forwarded.begin(), forwarded.end());
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "bench_frames: cannot start a measuring run: %s\n", std::strerror(errno));
        return 1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char** argv)
{
    gh::bench::RegisterEverything();
    gh::AudioLibrary::PrepareAllInBackground(); // as the game does, so no frame measures a sound being made
    Args args;
    std::vector<std::string> forwarded;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--run") args.child = true;
        else if (a == "--frames" && hasValue) {
            args.frames = std::max(10, std::atoi(argv[++i]));
            forwarded.insert(forwarded.end(), {a, argv[i]});
        } else if ((a == "--only" || a == "--shots") && hasValue) {
            (a == "--only" ? args.only : args.shots) = argv[++i];
            forwarded.insert(forwarded.end(), {a, argv[i]});
        } else if (a == "--no-kept-ui" || a == "--slow-frames") {
            (a == "--no-kept-ui" ? args.keepUi : args.slowFrames) = a == "--slow-frames";
            forwarded.push_back(a);
        } else if (a == "--threads" && hasValue && (std::string(argv[i + 1]) == "2" || std::string(argv[i + 1]) == "all")) {
            args.threads = argv[++i];
        } else {
            std::fprintf(stderr, "usage: bench_frames [--frames N] [--only TEXT] [--shots DIR] [--threads 2|all] [--no-kept-ui] [--slow-frames]\n");
            return 2;
        }
    }
    if (args.child) return RunOnce(args);
    int rc = 0;
    if (args.threads.empty() || args.threads == "2") rc |= RunChild(argv[0], forwarded, "2");
    if (args.threads.empty() || args.threads == "all") rc |= RunChild(argv[0], forwarded, nullptr);
    return rc;
}
