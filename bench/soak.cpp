// Soak: plays 10,000 levels headless, level to level through the real "Main" scene, and prints peak
// memory near the start and at the end and `rss growth: X%`. Enemies are killed through their own death
// operation the moment they are alive, so a level lasts a few frames and the figure measures what every
// level leaves behind (objects, templates, listeners, log and analytics state), not play itself.
//
//   bench_soak [LEVELS]
#include "bench/Registration.h"
#include "BenchSupport.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/play/Enemy.h"
#include "game/play/EnemyVariants.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

using namespace gh;
using namespace gh::game;
using gh::bench::StatusKb;

// Bytes the program holds on the heap: unlike the resident size, not rounded to pages nor kept up by
// freed memory the allocator has not handed back, so a few bytes a level show.
long HeapInUse()
{
    struct mallinfo2 m = mallinfo2();
    return long(m.uordblks + m.hblkhd);
}

} // namespace

int main(int argc, char** argv)
{
    gh::bench::RegisterEverything();
    const int levels = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int warmup = std::min(200, levels / 10);
    Log::SetEcho(false);
    std::string dataDir = gh::bench::FreshDataDir("gravhand-bench-soak");
    WorldOptions options;
    options.dataDir = dataDir;
    options.headless = true;
    World world(options);
    if (!world.LoadSceneNow("Main")) {
        std::fprintf(stderr, "soak: the Main scene does not load\n");
        return 1;
    }
    const float dt = 1.0f / 60.0f;
    int won = 0, stuck = 0;
    long startRss = 0, startPeak = 0, startHeap = 0;
    auto wallStart = std::chrono::steady_clock::now();
    for (int n = 0; n < levels; ++n) {
        if (n == warmup) {
            startRss = StatusKb("VmRSS:");
            startPeak = StatusKb("VmHWM:");
            startHeap = HeapInUse();
        }
        GameManager* gm = GameManager::Instance.get();
        if (!gm) {
            std::fprintf(stderr, "soak: no game core after level %d\n", n);
            return 1;
        }
        gm->fakeClicking = [] { return true; };
        // Up to 20 s of game time a level: spawners bring their enemies over time.
        int frames = 0;
        for (; frames < 60 * 20 && gm->currentState() != State::Win; ++frames) {
            for (Enemy* e : world.FindObjectsOfType<Enemy>())
                if (e->isAlive) e->die();
            for (SpecialEnemy* e : world.FindObjectsOfType<SpecialEnemy>())
                if (e->isAlive) e->Die();
            world.Frame(dt);
        }
        if (gm->currentState() == State::Win) ++won;
        else ++stuck;
        int before = world.sceneLoadCount();
        gm->StartNextLevel();
        for (int i = 0; i < 600 && world.sceneLoadCount() == before; ++i) world.Frame(dt);
        if (world.activeScene().name() != "Main") {
            // The base opens at its level; going back to the level scene is the next level's start.
            world.LoadSceneNow("Main");
        }
        if ((n + 1) % std::max(1, levels / 10) == 0)
            std::printf("soak: %d levels, rss %ld kB, heap %ld kB, %d won, %d not won in 20 s\n", n + 1, StatusKb("VmRSS:"),
                        HeapInUse() / 1024, won, stuck);
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    long endRss = StatusKb("VmRSS:"), endPeak = StatusKb("VmHWM:");
    std::printf("soak: %d levels in %.0f s (%d won, %d not won in 20 s)\n", levels, wall, won, stuck);
    std::printf("peak memory at start (after %d levels): %ld kB (rss %ld kB)\n", warmup, startPeak, startRss);
    std::printf("peak memory at end: %ld kB (rss %ld kB)\n", endPeak, endRss);
    std::printf("rss growth: %.2f%% (load average %.1f)\n", startRss > 0 ? 100.0 * double(endRss - startRss) / double(startRss) : 0.0,
                gh::bench::LoadAverage());
    long heapGrowth = HeapInUse() - startHeap;
    std::printf("heap growth: %ld bytes (%.1f bytes a level over %d levels)\n", heapGrowth,
                levels > warmup ? double(heapGrowth) / double(levels - warmup) : 0.0, levels - warmup);
    return 0;
}
