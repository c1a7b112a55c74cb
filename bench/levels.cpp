// Plays every level of both level groups headless with the scripted thrower, through the shipped
// "Main" scene, and prints for each whether it was won, failed or ran out of time, then the game seconds
// played per wall second over all of them.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "game/core/GameManager.h"
#include "game/play/Enemy.h"
#include "game/play/Level.h"
#include "game/play/LevelGroup.h"
#include "game/play/Player.h"
#include "game/tools/ScriptedThrower.h"
#include <chrono>
#include <cstdio>
#include <filesystem>

using namespace gh;
using namespace gh::game;

namespace {

struct Outcome {
    std::string name;
    State state = State::Playing;
    float seconds = 0;
    double playWall = 0; // wall seconds of play, loading and the scripted player excluded
    int killed = 0, total = 0, throws = 0;
};

int LevelCount(const char* group)
{
    std::string dir = (std::filesystem::temp_directory_path() / "gravhand-bench-levels").string();
    std::filesystem::create_directories(dir);
    WorldOptions options;
    options.dataDir = dir;
    World world(options);
    LevelGroup* g = world.Sub<AssetLibrary>().Get<LevelGroup>(std::string("levels/") + group);
    return g ? int(g->levels.size()) : 0;
}

Outcome PlayLevel(const char* group, int index, float maxSeconds)
{
    Outcome out;
    std::string dir = (std::filesystem::temp_directory_path() / "gravhand-bench-levels").string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    WorldOptions options;
    options.dataDir = dir;
    World world(options);
    if (!world.LoadSceneNow("Main")) return out;
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return out;
    LevelGroup* g = world.Sub<AssetLibrary>().Get<LevelGroup>(std::string("levels/") + group);
    if (!g) return out;
    gm->Levels = g->levels;
    gm->levelIndex = index;
    gm->showAds = false;
    ScriptedThrower thrower(world);
    const auto playStart = std::chrono::steady_clock::now();
    float start = world.time.time;
    bool named = false;
    double scriptWall = 0; // the scripted player's own time, left out of the play time
    while (world.time.time - start < maxSeconds) {
        const auto s0 = std::chrono::steady_clock::now();
        thrower.BeforeFrame();
        scriptWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - s0).count();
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
    out.playWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - playStart).count() - scriptWall;
    if (gm->level) out.killed = gm->level->killedEnemies;
    out.throws = thrower.throws;
    return out;
}

} // namespace

int main()
{
    Log::SetEcho(false);
    int won = 0, runs = 0;
    double gameTotal = 0, wallTotal = 0, playTotal = 0;
    for (const char* group : {"LevelGroupA", "LevelGroupB"}) {
        const int count = LevelCount(group);
        for (int i = 0; i < count; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            Outcome o = PlayLevel(group, i, 120);
            double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            gameTotal += o.seconds;
            wallTotal += wall;
            playTotal += o.playWall;
            ++runs;
            if (o.state == State::Win) ++won;
            std::printf("%s %2d %-18s %-7s %5.1f s game, %4.2f s wall (%4.2f s play), killed %d/%d, throws %d\n", group, i + 1,
                        o.name.c_str(), o.state == State::Win ? "WON" : o.state == State::Fail ? "FAILED" : "TIMEOUT", double(o.seconds), wall,
                        o.playWall,
                        o.killed, o.total, o.throws);
        }
    }
    std::printf("won %d of %d\n", won, runs);
    // Play alone is what a level costs once it runs; each run here also loads a fresh world and the
    // level groups, which the game does once.
    std::printf("game seconds per wall second over all levels: %.0f (%.0f s of game time in %.1f s of play)\n",
                playTotal > 0 ? gameTotal / playTotal : 0.0, gameTotal, playTotal);
    std::printf("with loading: %.0f (%.1f s of wall time)\n", wallTotal > 0 ? gameTotal / wallTotal : 0.0, wallTotal);
    return 0;
}
