// Costs of the object model: copying a template, a frame of many components, an empty frame, and a save
// of the preferences store.
#include "bench/BenchSupport.h"
#include "engine/core/World.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace gh::bench {

// A small component with a little state and a reference, like most of the game's.
class Spinner : public Component {
public:
    float speed = 90.0f;
    float angle = 0;
    Ref<Spinner> parentSpinner;
    void Update() override { angle += speed * time().deltaTime; }
};
GH_REFLECT(Spinner)
{
    t.Field("speed", &Spinner::speed);
    t.Field("parentSpinner", &Spinner::parentSpinner);
}

// 200 objects in a four-way tree, each spinner pointing at its parent's (references to remap).
GameObject* BuildTemplate(World& w)
{
    std::vector<GameObject*> objects;
    objects.push_back(w.CreateObject("Big"));
    objects[0]->AddComponent<Spinner>();
    for (size_t i = 1; i < 200; ++i) {
        GameObject* parent = objects[(i - 1) / 4];
        GameObject* o = w.CreateObject("Part" + std::to_string(i), &parent->transform());
        o->transform().SetLocalPosition(Vector3(float(i % 4), 0.5f, 0));
        o->AddComponent<Spinner>()->parentSpinner = parent->GetComponent<Spinner>();
        objects.push_back(o);
    }
    w.Sub<TemplateLibrary>().AddObject("templates/big", *objects[0]);
    return objects[0];
}

void InstantiateTemplateOf200(benchmark::State& state)
{
    World w;
    GameObject* tmpl = BuildTemplate(w);
    int objects = 0;
    for (auto _ : state) {
        GameObject* copy = Instantiate(*tmpl);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        objects = int(w.activeScene().objectCount());
        w.Destroy(*copy);
        w.Frame(1.0f / 60.0f);
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
    state.counters["copies/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(InstantiateTemplateOf200)->Unit(benchmark::kMicrosecond)->UseRealTime();

void FrameOf10000Components(benchmark::State& state)
{
    World w;
    for (int i = 0; i < 10000; ++i) {
        std::string name = "S"; // appended, not `"S" + ...`: GCC 12 warns wrongly about that at -O3
        w.CreateObject(name += std::to_string(i))->AddComponent<Spinner>();
    }
    w.Frame(1.0f / 60.0f); // everything started
    for (auto _ : state) w.Frame(1.0f / 60.0f);
    state.counters["components"] = double(w.componentCount());
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(FrameOf10000Components)->Unit(benchmark::kMicrosecond)->UseRealTime();

void EmptySceneHeadlessFrame(benchmark::State& state)
{
    World w;
    for (auto _ : state) w.Frame(1.0f / 60.0f);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(EmptySceneHeadlessFrame)->UseRealTime();

// A save flushes to disk twice (the file and its folder): the figure says how often the game may save.
void PreferencesSave(benchmark::State& state)
{
    std::string dir = (std::filesystem::temp_directory_path() / "gravhand-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        PlayerPrefs prefs(dir);
        for (int i = 0; i < 40; ++i) prefs.SetInt("key" + std::to_string(i), i);
        prefs.SetString("ViewedGames", "123456789");
        int n = 0;
        for (auto _ : state) {
            prefs.SetInt("coins", ++n);
            prefs.Save();
        }
    }
    std::filesystem::remove_all(dir);
    state.counters["saves/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(PreferencesSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace gh::bench

int main(int argc, char** argv)
{
    gh::bench::RegisterEverything();
    gh::bench::RegisterSpinnerType();
    gh::bench::AddLoadAverageContext();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
