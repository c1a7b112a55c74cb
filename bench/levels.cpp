// Plays every level of both level groups headless with the playing bot, through the shipped "Main"
// scene, with several seeds, and prints per level how often it was won and the median game seconds
// to win, then the share of levels won in at least half their seeds ("bot wins: X%") and the game
// seconds played over all of them per second of this thread's CPU time (one core; loading and the bot's
// own time left out), and per wall second beside the machine's load average (a shared machine's wall
// clock counts the time other programs hold the core).
#include "bench/BenchSupport.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "game/core/GameManager.h"
#include "game/play/Enemy.h"
#include "game/core/Level.h"
#include "game/core/LevelGroup.h"
#include "game/play/Player.h"
#include "game/tools/PlayBot.h"
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

using namespace gh;
using namespace gh::game;

namespace {

using gh::bench::CpuSeconds;
using gh::bench::LoadAverage;


struct Outcome {
    std::string name;
    State state = State::Playing;
    float seconds = 0;
    double playWall = 0; // wall seconds of play, loading and the bot's own time left out
    double playCpu = 0;  // CPU seconds of play on this thread, the same left out
    int killed = 0, total = 0, throws = 0;
};

Outcome PlayLevel(const char* group, int index, uint32_t seed, float maxSeconds)
{
    Outcome out;
    std::string dir = bench::FreshDataDir("gravhand-bench-levels");
    WorldOptions options;
    options.dataDir = dir;
    options.seed = seed;
    World world(options);
    if (!world.LoadSceneNow("Main")) return out;
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return out;
    LevelGroup* g = world.Sub<AssetLibrary>().Get<LevelGroup>(std::string("levels/") + group);
    if (!g) return out;
    gm->Levels = g->levels;
    gm->levelIndex = index;
    gm->showAds = false;
    // The level of that index, freshly loaded, as the level scene builds it.
    world.LoadSceneNow("Main");
    PlayBot bot(world);
    bot.goOn = false;
    float start = world.time.time;
    const auto playStart = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    double botWall = 0, botCpu = 0;
    bool named = false;
    while (world.time.time - start < maxSeconds) {
        const auto b0 = std::chrono::steady_clock::now();
        const double c0 = CpuSeconds();
        bot.BeforeFrame();
        botCpu += CpuSeconds() - c0;
        botWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - b0).count();
        world.Frame(1.0f / 60.0f);
        if (!named && gm->level) {
            out.name = gm->level->LevelName;
            out.total = gm->level->totalEnemies;
            named = true;
        }
        State s = gm->currentState();
        if (s == State::Win || s == State::Fail) {
            out.state = s;
            break;
        }
    }
    out.seconds = world.time.time - start;
    out.playWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - playStart).count() - botWall;
    out.playCpu = CpuSeconds() - cpuStart - botCpu;
    if (gm->level) out.killed = gm->level->killedEnemies;
    out.throws = bot.throws;
    return out;
}

int GroupSize(const char* group)
{
    WorldOptions options;
    options.dataDir = bench::FreshDataDir("gravhand-bench-levels");
    World world(options);
    LevelGroup* g = world.Sub<AssetLibrary>().Get<LevelGroup>(std::string("levels/") + group);
    return g ? int(g->levels.size()) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    gh::bench::RegisterEverything();
    gh::bench::PrepareSounds();
    Log::SetEcho(false);
    // Seeds per level: the first argument, 5 unless given.
    int seeds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    int levels = 0, levelsWon = 0, runs = 0, runsWon = 0;
    double gameSeconds = 0, playWall = 0, playCpu = 0;
    const double loadBefore = LoadAverage();
    auto t0 = std::chrono::steady_clock::now();
    for (const char* group : {"LevelGroupA", "LevelGroupB"}) {
        int n = GroupSize(group);
        for (int i = 0; i < n; ++i) {
            std::vector<float> winSeconds;
            std::string name;
            int fails = 0, timeouts = 0, throws = 0;
            for (int s = 1; s <= seeds; ++s) {
                Outcome o = PlayLevel(group, i, uint32_t(s), 120);
                name = o.name;
                gameSeconds += o.seconds;
                playWall += o.playWall;
                playCpu += o.playCpu;
                throws += o.throws;
                if (o.state == State::Win) winSeconds.push_back(o.seconds);
                else if (o.state == State::Fail) ++fails;
                else ++timeouts;
            }
            ++levels;
            runs += seeds;
            runsWon += int(winSeconds.size());
            if (2 * int(winSeconds.size()) >= seeds) ++levelsWon;
            std::sort(winSeconds.begin(), winSeconds.end());
            double median = winSeconds.empty() ? 0 : winSeconds.size() % 2 ? winSeconds[winSeconds.size() / 2]
                                                 : 0.5 * (winSeconds[winSeconds.size() / 2 - 1] + winSeconds[winSeconds.size() / 2]);
            std::printf("%s %2d %-20s won %d/%d  median %5.1f s to win  failed %d  timed out %d  throws %.1f a run\n", group, i + 1,
                        name.c_str(), int(winSeconds.size()), seeds, median, fails, timeouts, double(throws) / seeds);
        }
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("runs won: %d of %d (%.1f s wall)\n", runsWon, runs, wall);
    std::printf("game seconds per CPU second over all levels (one core): %.0f (%.0f s of game time in %.2f s of CPU)\n",
                playCpu > 0 ? gameSeconds / playCpu : 0.0, gameSeconds, playCpu);
    std::printf("game seconds per wall second over all levels: %.0f (%.1f s of play; load average %.1f before, %.1f after)\n",
                playWall > 0 ? gameSeconds / playWall : 0.0, playWall, loadBefore, LoadAverage());
    std::printf("bot wins: %.0f%% (%d of %d levels won in at least half their seeds)\n", levels ? 100.0 * levelsWon / levels : 0.0,
                levelsWon, levels);
    return 0;
}
