// Physics benchmark: 200 boxes and 20 ragdolls (the shipped enemy body: 11 bodies, 10 joints each) falling on a ground,
// 1,000 steps of 0.02 s, through our layer (objects, components, callbacks) and through raw Bullet
// built the same way; then our layer against raw Bullet on piles of 250 to 8,000 awake boxes (one
// `physics ratio at N bodies: X` line each, then how the ratio and each side's cost grow with the
// count), how many awake boxes fit in a 60 fps frame, and the cost of queries. The ratios are of this
// thread's CPU time, which other programs on a shared machine sway far less than the wall clock; the
// machine's load average is printed beside them.
#include "bench/BenchSupport.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RagdollSettler.h"
#include "engine/physics/Rigidbody.h"
#include "samples/PhysicsScenes.h"
#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace gh;

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

constexpr int kBoxes = 200;
constexpr int kRagdolls = 20;
constexpr int kSteps = 1000;
constexpr float kDt = 0.02f;
constexpr float kBoxSize = 0.5f;
constexpr float kBoxSpacing = 0.8f;
constexpr float kBoxBottom = 1.0f;

// Five columns 1.6 apart, centred on x = 0. Each row of five starts 2 higher than the last, and z
// cycles through three depths, so the bodies do not fall in one plane. For i = 7: x = 2 * 1.6 -
// 3.2 = 0, y = 4 + 1 * 2 = 6, z = 6 + 1 * 0.5 = 6.5.
Vector3 RagdollSpot(int i) { return {float(i % 5) * 1.6f - 3.2f, 4.0f + float(i / 5) * 2.0f, 6.0f + float(i % 3) * 0.5f}; }

// Counts contacts, so every pair's callbacks really run.
class ImpactCounter : public Component {
public:
    // Static, so the totals run over all instances and carry on from one world to the next. main()
    // zeroes them before each timed run of our layer.
    static inline long enters = 0, stays = 0;
    void OnCollisionEnter(const Collision& c) override { enters += c.contactCount() > 0; }
    void OnCollisionStay(const Collision&) override { ++stays; }
};

// ---- our layer --------------------------------------------------------------------------------

// One step of the scene, apart, so an instruction-counting profiler can count the steps alone
// (valgrind --tool=callgrind --toggle-collect='*OurSceneStep*' bench_physics --settled).
[[gnu::noinline]] void OurSceneStep(World& world) { world.Frame(kDt); }

double RunOurs(int& awakeAtEnd, bool settle = false, double* lastStepsSeconds = nullptr)
{
    World world;
    PhysicsWorld& pw = world.Sub<PhysicsWorld>();
    BuildGround(world);
    for (GameObject* b : BuildBoxRain(world, kBoxes, kBoxSize, kBoxSpacing, kBoxBottom)) b->AddComponent<ImpactCounter>();
    for (int i = 0; i < kRagdolls; ++i) {
        GameObject* r = BuildRagdoll(world, RagdollSpot(i));
        for (Rigidbody* rb : r->GetComponentsInChildren<Rigidbody>()) rb->gameObject().AddComponent<ImpactCounter>();
        if (settle) r->AddComponent<RagdollSettler>();
    }
    const double t0 = bench::CpuSeconds();
    double tail = t0;
    for (int i = 0; i < kSteps; ++i) {
        if (i == kSteps - 100) tail = bench::CpuSeconds();
        OurSceneStep(world);
    }
    const double t1 = bench::CpuSeconds();
    if (lastStepsSeconds) *lastStepsSeconds = (t1 - tail) / 100.0;
    awakeAtEnd = pw.stats().awakeBodies;
    std::printf("  our layer: %.3f s, %d contact pairs at the end\n", t1 - t0, pw.stats().contactPairs);
    return t1 - t0;
}

// ---- raw Bullet, the same scene ---------------------------------------------------------------

struct RawWorld {
    // Declaration order matters: the dispatcher points at the config, and the world points at all
    // four before it. Members are destroyed in reverse, so joints go before bodies, bodies before
    // shapes, and the world before what it was built on.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    RawWorld()
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
    }
    ~RawWorld()
    {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    btRigidBody* Add(btCollisionShape* shape, float mass, const btVector3& at, float angularDamping, float sleepSpeed = 0.1f)
    {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        // Our default material is friction 0.6 averaged; Bullet multiplies, so give each side its root.
        info.m_friction = std::sqrt(0.6f);
        auto body = std::make_unique<btRigidBody>(info);
        body->setDamping(0, angularDamping);
        body->setSleepingThresholds(sleepSpeed, sleepSpeed);
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }
};

// Turns a drag, applied per step as v / (1 + drag * dt), into Bullet's damping, applied as v * (1
// - damping)^dt. Raising to 1 / dt here cancels Bullet's power of dt. For drag 0.05 and dt 0.02,
// (1 / 1.001)^50 is about 0.951, so the damping is about 0.049 and one step again scales by 1 /
// 1.001.
float Damping(float drag) { return 1.0f - std::pow(1.0f / (1.0f + drag * kDt), 1.0f / kDt); }

double RunRaw(int& awakeAtEnd)
{
    RawWorld raw;
    raw.shapes.push_back(std::make_unique<btBoxShape>(btVector3(30, 0.5f, 30)));
    raw.Add(raw.shapes.back().get(), 0, btVector3(0, -0.5f, 0), 0);
    // The boxes where BuildBoxRain puts them.
    {
        World layout;
        auto boxes = BuildBoxRain(layout, kBoxes, kBoxSize, kBoxSpacing, kBoxBottom);
        auto box = std::make_unique<btBoxShape>(btVector3(kBoxSize, kBoxSize, kBoxSize) * 0.5f);
        box->setMargin(std::clamp(kBoxSize * 0.05f, 0.001f, 0.04f));
        for (GameObject* b : boxes) {
            Vector3 p = b->transform().position();
            raw.Add(box.get(), 1.0f, btVector3(p.x, p.y, p.z), Damping(0.05f));
        }
        raw.shapes.push_back(std::move(box));
    }
    // The ragdolls as our layer builds them from the enemy template, mirrored body by body and joint by
    // joint: the same shapes (shared, so `layout` outlives the raw world's use of them), masses,
    // dampings, frames and limits.
    World layout;
    for (int r = 0; r < kRagdolls; ++r) BuildRagdoll(layout, RagdollSpot(r));
    layout.Sub<PhysicsWorld>().SyncTransforms();
    std::map<const btRigidBody*, btRigidBody*> copies;
    for (Rigidbody* rb : layout.FindObjectsOfType<Rigidbody>()) {
        const btRigidBody* src = rb->bulletBody();
        if (!src) continue;
        float mass = src->getInvMass() > 0 ? 1.0f / src->getInvMass() : 0.0f;
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, const_cast<btCollisionShape*>(src->getCollisionShape()),
                                                      src->getLocalInertia());
        info.m_startWorldTransform = src->getWorldTransform();
        info.m_friction = src->getFriction();
        info.m_restitution = src->getRestitution();
        auto body = std::make_unique<btRigidBody>(info);
        body->setDamping(src->getLinearDamping(), src->getAngularDamping());
        body->setSleepingThresholds(src->getLinearSleepingThreshold(), src->getAngularSleepingThreshold());
        raw.world.addRigidBody(body.get());
        copies[src] = body.get();
        raw.bodies.push_back(std::move(body));
    }
    for (CharacterJoint* j : layout.FindObjectsOfType<CharacterJoint>()) {
        auto* c = static_cast<btConeTwistConstraint*>(j->constraint());
        if (!c || !copies.count(&c->getRigidBodyA()) || !copies.count(&c->getRigidBodyB())) continue;
        auto joint = std::make_unique<btConeTwistConstraint>(*copies[&c->getRigidBodyA()], *copies[&c->getRigidBodyB()], c->getAFrame(),
                                                             c->getBFrame());
        joint->setLimit(c->getSwingSpan1(), c->getSwingSpan2(), c->getTwistSpan(), 0.9f, 0.3f, 1.0f);
        raw.world.addConstraint(joint.get(), true);
        raw.joints.push_back(std::move(joint));
    }
    const double t0 = bench::CpuSeconds();
    for (int i = 0; i < kSteps; ++i) raw.world.stepSimulation(kDt, 1, kDt * (1.0f - 1e-6f));
    const double t1 = bench::CpuSeconds();
    awakeAtEnd = 0;
    for (auto& b : raw.bodies)
        if (!b->isStaticObject() && b->isActive()) ++awakeAtEnd;
    int touching = 0;
    for (int i = 0; i < raw.dispatcher.getNumManifolds(); ++i)
        touching += raw.dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0;
    std::printf("  raw Bullet: %.3f s, %d touching manifolds at the end, %zu joints\n", t1 - t0, touching, raw.joints.size());
    return t1 - t0;
}

// ---- cost against the count: the same awake boxes through our layer and through raw Bullet -----

constexpr int kPileWarmup = 60, kPileMeasured = 60;

// The steps alone, apart, so an instruction-counting profiler can count just them
// (valgrind --tool=callgrind --toggle-collect='*PileSteps*' bench_physics --pile N [raw]).
[[gnu::noinline]] void OurPileSteps(World& world, int steps)
{
    for (int i = 0; i < steps; ++i) world.Frame(kDt);
}
[[gnu::noinline]] void RawPileSteps(btDiscreteDynamicsWorld& world, int steps)
{
    for (int i = 0; i < steps; ++i) world.stepSimulation(kDt, 1, kDt * (1.0f - 1e-6f));
}

// Mean step time of `count` boxes that never sleep, once they have landed on each other.
double OurPileStep(int count)
{
    World world;
    PhysicsWorld& pw = world.Sub<PhysicsWorld>();
    BuildGround(world, {200, 1, 200});
    for (GameObject* b : BuildBoxRain(world, count, kBoxSize, 0.6f, 0.3f)) b->GetComponent<Rigidbody>()->sleepThreshold = 0;
    OurPileSteps(world, kPileWarmup);
    const double t0 = bench::CpuSeconds();
    OurPileSteps(world, kPileMeasured);
    const double t1 = bench::CpuSeconds();
    if (pw.stats().awakeBodies < count) std::printf("  (only %d of %d awake)\n", pw.stats().awakeBodies, count);
    return (t1 - t0) / kPileMeasured;
}

double RawPileStep(int count)
{
    RawWorld raw;
    raw.shapes.push_back(std::make_unique<btBoxShape>(btVector3(100, 0.5f, 100)));
    raw.Add(raw.shapes.back().get(), 0, btVector3(0, -0.5f, 0), 0);
    auto box = std::make_unique<btBoxShape>(btVector3(kBoxSize, kBoxSize, kBoxSize) * 0.5f);
    box->setMargin(std::clamp(kBoxSize * 0.05f, 0.001f, 0.04f));
    World layout;
    for (GameObject* b : BuildBoxRain(layout, count, kBoxSize, 0.6f, 0.3f)) {
        Vector3 p = b->transform().position();
        raw.Add(box.get(), 1.0f, btVector3(p.x, p.y, p.z), Damping(0.05f), 0.0f);
    }
    raw.shapes.push_back(std::move(box));
    RawPileSteps(raw.world, kPileWarmup);
    const double t0 = bench::CpuSeconds();
    RawPileSteps(raw.world, kPileMeasured);
    const double t1 = bench::CpuSeconds();
    return (t1 - t0) / kPileMeasured;
}

void RatioAgainstCount()
{
    std::printf("our layer against raw Bullet on piles of awake boxes (load average %.1f)\n", bench::LoadAverage());
    std::vector<double> logN, ratios, logOurs, logRaw;
    for (int count : {250, 1000, 2000, 4000, 8000}) {
        // Side by side, twice each, alternating, keeping each side's faster run: the machine is shared.
        double ours = 1e9, raw = 1e9;
        for (int round = 0; round < 2; ++round) {
            raw = std::min(raw, RawPileStep(count));
            ours = std::min(ours, OurPileStep(count));
        }
        std::printf("  %5d awake boxes: raw Bullet %.3f ms, our layer %.3f ms a step (load average %.1f)\n", count, raw * 1000.0,
                    ours * 1000.0, bench::LoadAverage());
        std::printf("physics ratio at %d bodies: %.3f\n", count, ours / raw);
        std::fflush(stdout);
        logN.push_back(std::log2(double(count)));
        ratios.push_back(ours / raw);
        logOurs.push_back(std::log2(ours));
        logRaw.push_back(std::log2(raw));
    }
    std::printf("physics ratio slope: %+.3f per doubling of the bodies; step time grows as bodies^%.3f in our layer, bodies^%.3f "
                "in raw Bullet\n",
                bench::Slope(logN, ratios), bench::Slope(logN, logOurs), bench::Slope(logN, logRaw));
}

// ---- stress: awake boxes per 16.7 ms step -----------------------------------------------------

int AwakeBoxesWithin(double budget)
{
    int lo = 0, hi = 0;
    int n = 500;
    for (;;) {
        double t = OurPileStep(n);
        std::printf("  %5d awake boxes: %.2f ms per step\n", n, t * 1000.0);
        if (t > budget) {
            hi = n;
            break;
        }
        lo = n;
        n = int(n * 1.4);
        if (n > 20000) return lo;
    }
    while (hi - lo > std::max(50, lo / 20)) {
        int mid = (lo + hi) / 2;
        double t = OurPileStep(mid);
        std::printf("  %5d awake boxes: %.2f ms per step\n", mid, t * 1000.0);
        (t > budget ? hi : lo) = mid;
    }
    return lo;
}

// ---- queries ----------------------------------------------------------------------------------

void Queries()
{
    World world;
    PhysicsWorld& pw = world.Sub<PhysicsWorld>();
    BuildGround(world);
    BuildBoxRain(world, kBoxes, kBoxSize, kBoxSpacing, kBoxBottom);
    for (int i = 0; i < kRagdolls; ++i) BuildRagdoll(world, RagdollSpot(i));
    for (int i = 0; i < 200; ++i) world.Frame(kDt);
    Random rng(7);
    auto x = [&](Random& r) { return r.Range(-6.0f, 6.0f); };
    auto z = [&](Random& r) { return r.Range(-4.0f, 10.0f); };
    int hits = 0;
    RaycastHit hit;
    auto t0 = Clock::now();
    for (int i = 0; i < 1000; ++i) {
        Vector3 from(x(rng), 12, z(rng) - 8);
        Vector3 to(x(rng), 0, z(rng));
        hits += pw.Raycast(from, to - from, hit, 50);
    }
    auto t1 = Clock::now();
    size_t found = 0;
    for (int i = 0; i < 100; ++i) found += pw.OverlapSphere({x(rng), 0.5f, z(rng)}, 1.5f).size();
    auto t2 = Clock::now();
    std::printf("1000 ray casts: %.3f ms (%d hits)\n", Seconds(t0, t1) * 1000.0, hits);
    std::printf("100 overlap spheres (radius 1.5): %.3f ms (%zu colliders found)\n", Seconds(t1, t2) * 1000.0, found);
}

} // namespace

int main(int argc, char** argv)
{
    gh::bench::RegisterEverything();
    // `bench_physics --pile N [raw]`: only one side's pile of N awake boxes, to look at under a profiler.
    if (argc >= 3 && std::string(argv[1]) == "--pile") {
        int count = std::max(1, std::atoi(argv[2]));
        bool raw = argc >= 4 && std::string(argv[3]) == "raw";
        double step = raw ? RawPileStep(count) : OurPileStep(count);
        std::printf("%s, %d awake boxes: %.3f ms a step (load average %.1f)\n", raw ? "raw Bullet" : "our layer", count, step * 1000.0,
                    bench::LoadAverage());
        return 0;
    }
    // `bench_physics --settled`: only the scene with its ragdolls settled, to look at under a profiler.
    if (argc >= 2 && std::string(argv[1]) == "--settled") {
        int awake = 0;
        double tail = 0;
        RunOurs(awake, true, &tail);
        std::printf("settled scene: last 100 steps %.3f ms a step, %d awake (load average %.1f)\n", tail * 1000.0, awake,
                    bench::LoadAverage());
        return 0;
    }
    // The counts come from the shipped rig itself, so the line stays true when the rig changes.
    size_t bodies = 0, joints = 0;
    {
        World world;
        if (GameObject* r = BuildRagdoll(world, {0, 0, 0})) {
            bodies = r->GetComponentsInChildren<Rigidbody>(true).size();
            joints = r->GetComponentsInChildren<Joint>(true).size();
        }
    }
    if (bodies == 0) {
        std::fprintf(stderr, "bench_physics: the shipped ragdoll cannot be built\n");
        return 1;
    }
    std::printf("load average %.1f\n", bench::LoadAverage());
    std::printf("scene: %d boxes + %d ragdolls of %zu bodies and %zu joints (%zu bodies, %zu joints), %d steps of %.2f s\n", kBoxes,
                kRagdolls, bodies, joints, size_t(kBoxes) + kRagdolls * bodies, kRagdolls * joints, kSteps, double(kDt));
    int awakeOurs = 0, awakeRaw = 0;
    // Each twice, alternating, keeping the faster run: the machine is shared and noisy.
    double raw = 1e9, ours = 1e9;
    for (int round = 0; round < 2; ++round) {
        raw = std::min(raw, RunRaw(awakeRaw));
        ImpactCounter::enters = ImpactCounter::stays = 0;
        ours = std::min(ours, RunOurs(awakeOurs));
    }
    std::printf("raw Bullet: %.3f s (%.3f ms per step), %d bodies awake at the end\n", raw, raw * 1000.0 / kSteps, awakeRaw);
    std::printf("our layer:  %.3f s (%.3f ms per step), %d bodies awake at the end, %ld contact enters, %ld stays\n", ours,
                ours * 1000.0 / kSteps, awakeOurs, ImpactCounter::enters, ImpactCounter::stays);
    std::printf("ratio: %.3f (load average %.1f)\n", ours / raw, bench::LoadAverage());
    double tailPlain = 0, tailSettled = 0;
    int awakePlain = 0, awakeSettled = 0;
    RunOurs(awakePlain, false, &tailPlain);
    RunOurs(awakeSettled, true, &tailSettled);
    std::printf("last 100 steps: %.3f ms per step with %d bodies awake; with a RagdollSettler on each ragdoll %.3f ms, %d awake\n",
                tailPlain * 1000.0, awakePlain, tailSettled * 1000.0, awakeSettled);
    if (getenv("PHYSICS_BENCH_QUICK")) return 0;
    RatioAgainstCount();
    std::printf("stress: awake boxes stepped at 50 Hz within 16.7 ms on one core\n");
    int boxes = AwakeBoxesWithin(1.0 / 60.0);
    std::printf("awake boxes within 16.7 ms: %d\n", boxes);
    Queries();
    return 0;
}
