// Two levels played for 30 s of game time each by the playing bot, headless: 20 enemies on a long
// roof, and a busy one with a helicopter, two enemy doors, explosive barrels, a breakable crate stack
// and water below. Each is played three times; the median run's figures are printed: game seconds per
// second of this thread's CPU time (one core) and per wall second (beside the load average: on a shared
// machine the wall clock also counts other programs' turns), the CPU time of one fixed step split into
// Bullet's own simulation, our physics layer around it (transforms in and out, joints, contacts and
// their callbacks) and everything else (game code and engine bookkeeping), and `overhead: X` = whole
// step / Bullet's simulation alone. The playing bot's time is the bench's and is left out.
#include "bench/BenchSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Subsystem.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Templates.h"
#include "game/core/GameManager.h"
#include "game/play/Enemy.h"
#include "game/play/EnemySpawner.h"
#include "game/core/Level.h"
#include "game/tools/PlayBot.h"
#include <chrono>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

namespace {

using gh::bench::CpuSeconds;
using gh::bench::LoadAverage;

using namespace gh;
using namespace gh::game;


// Two probes around the physics subsystem's step: one just before it, one just after.
struct PhysicsClock {
    double total = 0;
    double started = 0;
    int64_t steps = 0;
};
class PhysicsProbe : public Subsystem {
public:
    PhysicsProbe(PhysicsClock& clock, bool before, int order) : clock_(clock), before_(before), order_(order) {}
    int order() const override { return order_; }
    void FixedStep(World&, float) override
    {
        if (before_) {
            clock_.started = CpuSeconds();
        } else {
            clock_.total += CpuSeconds() - clock_.started;
            ++clock_.steps;
        }
    }

private:
    PhysicsClock& clock_;
    bool before_;
    int order_;
};
struct ProbeBefore : PhysicsProbe { using PhysicsProbe::PhysicsProbe; };
struct ProbeAfter : PhysicsProbe { using PhysicsProbe::PhysicsProbe; };

// Twenty enemies of every kind on a long roof, in four rows.
GameObject* BuildLevel(World& world)
{
    auto& lib = world.Sub<TemplateLibrary>();
    GameObject* root = world.CreateObject("BenchLevel");
    root->SetActive(false);
    root->AddComponent<Level>();
    auto place = [&](const char* name, Vector3 at) {
        if (GameObject* t = lib.Get(name)) Instantiate(*t, at, kIdentityRotation, &root->transform());
    };
    place("templates/kit/player_roof", {0, 0, -5});
    place("templates/kit/roof_long", {0, 0, 5});
    place("templates/kit/roof_long", {0, 0, 17});
    const char* kinds[] = {"templates/enemies/enemy_melee", "templates/enemies/enemy_melee", "templates/enemies/enemy_gun",
                           "templates/enemies/enemy_shield", "templates/enemies/enemy_melee"};
    for (int i = 0; i < 20; ++i) {
        float x = -2.0f + float(i % 5);
        float z = 8.0f + 3.0f * float(i / 5);
        place(kinds[i % 5], {x, 0, z});
    }
    root->SetActive(true);
    return root;
}

// Eight enemies, a helicopter, two doors of four enemies each, six explosive barrels, a crate stack and
// the sea under the roofs.
GameObject* BuildBusyLevel(World& world)
{
    auto& lib = world.Sub<TemplateLibrary>();
    GameObject* root = world.CreateObject("BusyLevel");
    root->SetActive(false);
    root->AddComponent<Level>();
    auto place = [&](const char* name, Vector3 at) -> GameObject* {
        GameObject* t = lib.Get(name);
        return t ? Instantiate(*t, at, kIdentityRotation, &root->transform()) : nullptr;
    };
    place("templates/kit/player_roof", {0, 0, -5});
    place("templates/kit/roof_long", {0, 0, 5});
    place("templates/kit/roof_long", {0, 0, 17});
    place("templates/kit/water_sea", {0, -3, 0});
    place("templates/kit/crate_stack", {-1.5, 0, 6});
    place("templates/enemies/helicopter", {0, 5, 13});
    for (float x : {-2.0f, 2.0f})
        if (GameObject* door = place("templates/kit/spawner_door", {x, 0, 16}))
            if (auto* s = door->GetComponent<EnemySpawner>()) {
                s->count = 4;
                s->spawnRate = 3;
            }
    for (int i = 0; i < 6; ++i) place("templates/kit/explosive_barrel", {-2.5f + float(i), 0.52f, 8.5f + float(i % 2)});
    const char* kinds[] = {"templates/enemies/enemy_melee", "templates/enemies/enemy_gun", "templates/enemies/enemy_shield",
                           "templates/enemies/enemy_tough"};
    for (int i = 0; i < 8; ++i) place(kinds[i % 4], {-2.0f + float(i % 4) * 1.3f, 0, 10.0f + 2.5f * float(i / 4)});
    root->SetActive(true);
    return root;
}

struct Figures {
    double cpuSpeed = 0, wallSpeed = 0, wallSpeedWithBot = 0, overhead = 0;
    double stepMs = 0, simulationMs = 0, layerMs = 0;
    int64_t steps = 0;
    int frames = 0, throws = 0, presses = 0, killed = 0, total = 0;
    State state = State::Start;
};

Figures PlayScenario(GameObject* (*build)(World&))
{
    std::string dataDir = bench::FreshDataDir("gravhand-bench-levelplay");
    WorldOptions options;
    options.dataDir = dataDir;
    World world(options);

    PhysicsClock clock;
    PhysicsWorld& physics = world.Sub<PhysicsWorld>();
    physics.measureSimulation = true;
    world.AddSubsystem<ProbeBefore>(clock, true, -101);
    world.AddSubsystem<ProbeAfter>(clock, false, -99);

    GameManager* gm = nullptr;
    {
        World::AwakeBatch batch(world);
        gm = world.CreateObject("GameManager")->AddComponent<GameManager>();
        gm->showAds = false;
    }
    if (GameObject* rig = world.Sub<TemplateLibrary>().Get("templates/player/player_rig")) Instantiate(*rig);
    GameObject* levelObject = build(world);
    gm->level = levelObject->GetComponent<Level>();
    gm->SetState(State::Start);
    PlayBot thrower(world);

    const float gameSeconds = 30;
    const double wallStart = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const double cpuStart = CpuSeconds();
    const float start = world.time.time;
    int frames = 0;
    double scriptCpu = 0; // the playing bot is the bench's, not the game's
    while (world.time.time - start < gameSeconds && frames < 100000) {
        double t0 = CpuSeconds();
        thrower.BeforeFrame();
        scriptCpu += CpuSeconds() - t0;
        world.Frame(1.0f / 60.0f);
        ++frames;
    }
    const double cpu = CpuSeconds() - cpuStart - scriptCpu;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() - wallStart;

    const double steps = double(std::max<int64_t>(clock.steps, 1));
    Figures f;
    f.steps = clock.steps;
    f.frames = frames;
    f.stepMs = cpu / steps * 1000.0;
    f.simulationMs = physics.simulationCpuSeconds() / steps * 1000.0;
    f.layerMs = clock.total / steps * 1000.0 - f.simulationMs;
    f.cpuSpeed = double(gameSeconds) / std::max(1e-9, cpu);
    f.wallSpeed = double(gameSeconds) / std::max(1e-9, wall - scriptCpu);
    f.wallSpeedWithBot = double(gameSeconds) / std::max(1e-9, wall);
    f.overhead = f.simulationMs > 0 ? f.stepMs / f.simulationMs : 0.0;
    f.throws = thrower.throws;
    f.presses = thrower.presses;
    f.killed = gm->level ? gm->level->killedEnemies : -1;
    f.total = gm->level ? gm->level->totalEnemies : -1;
    f.state = gm->currentState();
    return f;
}

void RunScenario(const char* label, GameObject* (*build)(World&))
{
    const double loadBefore = LoadAverage();
    std::vector<Figures> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(PlayScenario(build));
    std::sort(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.overhead < b.overhead; });
    const Figures& f = runs[1];
    std::printf("levelplay: %s, 30 s of game time, %d frames, %lld fixed steps (median of 3 runs)\n", label, f.frames,
                static_cast<long long>(f.steps));
    std::printf("throws: %d, presses: %d, enemies killed: %d of %d, state: %s\n", f.throws, f.presses, f.killed, f.total,
                EnumToString(f.state));
    std::printf("game seconds per CPU second (one core): %.0f\n", f.cpuSpeed);
    std::printf("game seconds per wall second: %.0f (%.0f with the playing bot; load average %.1f before, %.1f after)\n", f.wallSpeed,
                f.wallSpeedWithBot, loadBefore, LoadAverage());
    std::printf("cpu per fixed step: %.3f ms (Bullet %.3f ms, our physics layer %.3f ms, game and engine %.3f ms)\n", f.stepMs,
                f.simulationMs, f.layerMs, f.stepMs - f.simulationMs - f.layerMs);
    std::printf("overhead: %.2f (runs: %.2f %.2f %.2f)\n\n", f.overhead, runs[0].overhead, runs[1].overhead, runs[2].overhead);
}

} // namespace

int main()
{
    gh::bench::RegisterEverything();
    gh::bench::PrepareSounds();
    Log::SetEcho(false);
    RunScenario("20 enemies", BuildLevel);
    RunScenario("helicopter, two enemy doors, barrels, crates, water", BuildBusyLevel);
    return 0;
}
