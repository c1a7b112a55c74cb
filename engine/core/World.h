// One running game: the clocks, the scenes and their objects, the frame loop, delayed calls and
// routines, and the engine services (subsystems). Tests build their own World; nothing is global.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/ProgrammerError.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"
#include "engine/core/WorldSetup.h"
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace gh {

// The folder of the running program; empty when it cannot be told.
std::string ProgramFolder();
// The first of `candidates` that is a folder (a program lists where its content may be: beside it, its
// share folder, a folder named by the environment); empty when none is.
std::string FindContentFolder(const std::vector<std::string>& candidates);

struct WorldOptions {
    bool headless = true;
    uint32_t seed = 12345u;
    std::string contentDir;  // empty: the start-up setup's (WorldSetup::contentDir)
    std::string dataDir;     // persistent folder; empty: none (tests) or the XDG data folder (app)
    std::shared_ptr<const WorldSetup> setup; // copied when the world is made; null: the start-up setup
    // The launch environment as the program hands it over (variable -> value), and the prefix of the
    // variables that override settings (engine/platform/Settings.h); nothing reads the process's own.
    std::map<std::string, std::string> environment;
    std::string settingsPrefix;
    // What web requests give as their user agent ("game/1.0"); empty: none.
    std::string userAgent;
};

// Progress of a scene loaded in the background; it becomes the active scene only once
// `allowSceneActivation` is true.
// A load that fails is done too, with `error` saying why (and the scene that was there stays, unless
// the failure came only after it had been unloaded).
struct AsyncOperation {
    std::string sceneName;
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    std::string error;
    bool failed() const { return !error.empty(); }
};

class World {
public:
    using SceneBuilder = WorldSetup::SceneBuilder;

    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time time;
    // The play stream of this world's seed: every game choice that has no stream of its own.
    Random random;
    // The stream called `name` of this world's seed (engine/core/Random.h), made on first use. Effects,
    // spawners and screens draw from streams of their own, so adding a particle or a shop pick leaves
    // the play stream's numbers as they were.
    Random& Stream(std::string_view name);
    const WorldOptions& options() const { return options_; }
    const std::string& contentDir() const { return contentDir_; }
    // This world's layer names, read from its content folder when it is made.
    Layers& layers() { return layers_; }
    const Layers& layers() const { return layers_; }

    // Objects. A new object joins its parent's scene, or the active scene.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Destroys a GameObject (with its children) or a Component at the end of the frame, or after a
    // delay on the scaled clock. Destroying twice, or a null pointer, is harmless.
    void Destroy(Object* object, float delaySeconds = 0);
    void Destroy(GameObject& object, float delaySeconds = 0) { Destroy(static_cast<Object*>(&object), delaySeconds); }
    // Moves a root object (or the root of the given object) to the scene that survives loads.
    void DontDestroyOnLoad(GameObject& object);

    // Finds among active objects of the loaded scenes.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const
    {
        for (Scene* s : LiveScenes())
            for (GameObject* root : s->rootObjects())
                if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const
    {
        std::vector<T*> out;
        for (Scene* s : LiveScenes())
            for (GameObject* root : s->rootObjects()) {
                auto part = root->GetComponentsInChildren<T>(includeInactive);
                out.insert(out.end(), part.begin(), part.end());
            }
        return out;
    }

    // This world's own scenes, scene reader, wired-call caller and layer-name reader, copied from its
    // options' setup when it was made. Changing them here changes this world only; the layer names were
    // read when the world was made.
    WorldSetup& setup() { return setup_; }
    const WorldSetup& setup() const { return setup_; }
    // A code-built scene of this world only (a test's or a tool's); a name without a builder is built by
    // the setup's scene loader (scenes as data files).
    void AddScene(const std::string& name, SceneBuilder builder) { setup_.scenes[name] = std::move(builder); }
    // True when `name` is a code-built scene or one the loader can read; `error` says why not.
    bool CanLoadScene(const std::string& name, std::string& error);

    Scene& activeScene() { return *active_; }
    const Scene& activeScene() const { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    // Replaces the loaded scenes with `name` at the end of this frame. Unknown names are logged.
    void LoadScene(std::string name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string name);
    // Loads now (start-up and tests); false with a logged error when the scene cannot be built. Refused
    // inside a frame or a scene change (it would free the objects being walked): that call is reported as
    // a programmer error and the scene loads at the end of the frame instead.
    bool LoadSceneNow(const std::string& name, SourceLocation where = SourceLocation::current());
    // A scene that holds objects no Update ever reaches (the template library).
    Scene& libraryScene() { return *library_; }
    GameObject& libraryRoot() { return *libraryRoot_; }
    int64_t sceneLoadCount() const { return sceneLoadCount_; }

    // The frame. `realDeltaSeconds` is the wall-clock length of the last frame (fixed in headless runs).
    void Frame(float realDeltaSeconds);
    void RunFrames(int count, float realDeltaSeconds = 1.0f / 60.0f);
    // Runs frames until `seconds` of scaled game time have passed (bounded by `maxFrames`).
    void RunFor(float seconds, float realDeltaSeconds = 1.0f / 60.0f, int maxFrames = 1000000);
    // True while Frame() runs (services use it to tell work made during a frame from work made between).
    bool inFrame() const { return inFrame_; }
    void Quit() { quitRequested_ = true; }
    // The application went to the background (true: minimised, unfocused, a hidden page) or came back
    // (false): every subsystem and every active component hears it, in that order. While it is away the
    // world stands still: Frame() moves no clock and runs no step, and sound holds.
    void SendApplicationPause(bool paused);
    bool applicationPaused() const { return applicationPaused_; }
    bool quitRequested() const { return quitRequested_; }

    // Subsystems: at most one of each type, created on first use.
    template <class T>
    T* GetSubsystem() const
    {
        auto it = subsystemIndex_.find(std::type_index(typeid(T)));
        return it == subsystemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T, class... A>
    T& AddSubsystem(A&&... args)
    {
        if (T* existing = GetSubsystem<T>()) return *existing;
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *s;
        InsertSubsystem(std::type_index(typeid(T)), std::move(s));
        return ref;
    }
    template <class T>
    T& Sub()
    {
        if (T* s = GetSubsystem<T>()) return *s;
        return AddSubsystem<T>(*this);
    }

    // While a batch is open, new components wait; closing it awakes and enables them in creation
    // order, so every object of a loaded scene or copied template exists before any Awake runs.
    class AwakeBatch {
    public:
        explicit AwakeBatch(World& w) : world_(w) { ++world_.awakeDeferDepth_; }
        ~AwakeBatch() { world_.CloseAwakeBatch(); }
        AwakeBatch(const AwakeBatch&) = delete;
        AwakeBatch& operator=(const AwakeBatch&) = delete;
    private:
        World& world_;
    };

    // Internal API used by components and objects.
    void RegisterComponent(Component& c);
    void ActivateComponent(Component& c);   // Awake (once) and OnEnable if active
    void DeactivateComponent(Component& c); // OnDisable if enabled before
    void AddInvoke(Component& owner, std::string name, std::function<void()> fn, float delay, float repeat);
    void CancelInvokes(const Component& owner, std::string_view name, bool all);
    bool HasInvoke(const Component& owner, std::string_view name, bool any) const;
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component& owner);
    size_t activeRoutineCount() const;
    // The component whose OnDestroy is running, if any (named in reports of what it did).
    const Component* componentInOnDestroy() const { return inOnDestroy_; }
    size_t componentCount() const;
    // Bumped whenever an object's activity or parent changes: cached activity is checked against it.
    uint64_t hierarchyEpoch() const { return hierarchyEpoch_; }
    void HierarchyChanged() { ++hierarchyEpoch_; }
    std::vector<Scene*> LiveScenes() const;

private:
    std::map<std::string, Random, std::less<>> streams_;
    struct InvokeEntry {
        std::shared_ptr<ObjectHandle> owner;
        std::string name;
        std::function<void()> fn;
        double due;
        float repeat; // <= 0: once
        bool cancelled = false;
    };
    struct RoutineEntry {
        RoutineId id;
        std::shared_ptr<ObjectHandle> owner;
        Routine::Handle handle;
        bool stopped = false; // ends once no routine is running
    };
    struct TimedDestroy {
        std::shared_ptr<ObjectHandle> target;
        double due;
    };

    void InsertSubsystem(std::type_index type, std::unique_ptr<Subsystem> s);
    void CloseAwakeBatch();
    void RunStarts();
    void RunInvokes();
    void RunRoutines();
    bool StepRoutine(Routine::Handle h); // false when finished
    void EndRoutine(RoutineEntry& r);
    bool RoutineReady(Routine::Handle h);
    void FlushDestroys();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& c);
    void UnloadScene(Scene& scene);
    bool BuildScene(const std::string& name, std::string& error);
    bool LoadSceneLogged(const std::string& name, std::string& error);
    void ProcessSceneLoads();
    // The awoken components, in registration order: the per-frame steps walk these, not the whole
    // registry (which also holds every never-woken template of the library).
    void AddLive(Component& c);
    void RemoveLive(Component& c);
    void PrepareLive();

    WorldOptions options_;
    std::string contentDir_;
    Layers layers_;
    WorldSetup setup_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;
    std::unique_ptr<Scene> library_;
    GameObject* libraryRoot_ = nullptr;
    int64_t nextRegistrySerial_ = 0;
    size_t registeredComponents_ = 0;
    std::vector<Component*> pendingAwake_;
    int awakeDeferDepth_ = 0;
    std::vector<Component*> live_;
    size_t deadLive_ = 0;
    int64_t lastLiveSerial_ = -1;
    bool liveUnsorted_ = false;
    std::vector<std::shared_ptr<ObjectHandle>> pendingDestroy_;
    std::vector<TimedDestroy> timedDestroy_;
    std::vector<InvokeEntry> invokes_;
    std::vector<RoutineEntry> routines_;
    RoutineId nextRoutineId_ = 1;
    int routineDepth_ = 0; // routines running right now (nested starts)
    std::string pendingScene_;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::map<std::type_index, Subsystem*> subsystemIndex_;
    double fixedAccumulator_ = 0;
    int64_t sceneLoadCount_ = 0;
    bool quitRequested_ = false;
    bool applicationPaused_ = false;
    bool inFrame_ = false;
    const Component* inOnDestroy_ = nullptr;
    int sceneChangeDepth_ = 0; // inside BuildScene or the world's own teardown
    uint64_t hierarchyEpoch_ = 1;
};

} // namespace gh
