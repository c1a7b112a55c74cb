// A 20-enemy level played for 30 s of game time by the playing bot, headless. Prints game seconds
// per wall second, the CPU time of one fixed step split into physics and everything else (game code
// and engine bookkeeping), and `overhead: X` = whole step / physics.
#include "engine/core/Log.h"
#include "engine/core/Subsystem.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Templates.h"
#include "game/core/GameManager.h"
#include "game/play/Enemy.h"
#include "game/play/Level.h"
#include "game/tools/PlayBot.h"
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace {

using namespace gh;
using namespace gh::game;

double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Two probes around the physics step: one just before it, one just after.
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

} // namespace

int main()
{
    Log::SetEcho(false);
    std::string dataDir = (std::filesystem::temp_directory_path() / "gravhand-bench-levelplay").string();
    std::filesystem::create_directories(dataDir);
    WorldOptions options;
    options.dataDir = dataDir;
    World world(options);

    PhysicsClock clock;
    world.Sub<PhysicsWorld>();
    world.AddSubsystem<ProbeBefore>(clock, true, -101);
    world.AddSubsystem<ProbeAfter>(clock, false, -99);

    GameManager* gm = nullptr;
    {
        World::AwakeBatch batch(world);
        gm = world.CreateObject("GameManager")->AddComponent<GameManager>();
        gm->showAds = false;
    }
    if (GameObject* rig = world.Sub<TemplateLibrary>().Get("templates/player/player_rig")) Instantiate(*rig);
    GameObject* levelObject = BuildLevel(world);
    gm->level = levelObject->GetComponent<Level>();
    gm->SetState(State::Start);
    PlayBot thrower(world);

    const float gameSeconds = 30;
    const double wallStart = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const double cpuStart = CpuSeconds();
    const float start = world.time.time;
    int frames = 0;
    double scriptCpu = 0; // the scripted player is the bench's, not the game's
    while (world.time.time - start < gameSeconds && frames < 100000) {
        double t0 = CpuSeconds();
        thrower.BeforeFrame();
        scriptCpu += CpuSeconds() - t0;
        world.Frame(1.0f / 60.0f);
        ++frames;
    }
    const double cpu = CpuSeconds() - cpuStart - scriptCpu;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() - wallStart;

    int alive = 0;
    for (Enemy* e : world.FindObjectsOfType<Enemy>())
        if (e->isAlive) ++alive;
    const double steps = double(std::max<int64_t>(clock.steps, 1));
    const double stepMs = cpu / steps * 1000.0;
    const double physicsMs = clock.total / steps * 1000.0;
    std::printf("levelplay: 20 enemies, %.0f s of game time, %d frames, %lld fixed steps\n", double(gameSeconds), frames,
                static_cast<long long>(clock.steps));
    std::printf("throws: %d, presses: %d, enemies killed: %d of 20, state: %s\n", thrower.throws, thrower.presses,
                gm->level ? gm->level->killedEnemies : -1, EnumToString(gm->currentState()));
    std::printf("game seconds per wall second: %.1f\n", double(gameSeconds) / wall);
    std::printf("cpu per fixed step: %.3f ms (physics %.3f ms, game and engine %.3f ms)\n", stepMs, physicsMs, stepMs - physicsMs);
    std::printf("overhead: %.2f\n", physicsMs > 0 ? stepMs / physicsMs : 0.0);
    (void)alive;
    return 0;
}
