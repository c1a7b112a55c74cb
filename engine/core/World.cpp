/*
 * Runs the game world frame by frame and owns its scenes, delayed calls, routines and subsystems.
 * A component is registered, joins the live list when it first wakes, gets its Start on a later
 * pass and is then walked by the frame. Callbacks may create, stop or destroy things at almost any
 * point, so walks go by index, removals leave a null or a flag, and the lists are tidied between
 * walks. Queues hold object handles, whose target is tested before use, instead of bare pointers.
 * Destroy only marks and queues; the freeing, and then a requested scene change, come near the end
 * of the frame.
 */
#include "engine/core/World.h"
#include "engine/core/CaptureClock.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ProgrammerError.h"
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace gh {
namespace {

// Frame lengths arrive as floats (1/60 s is not exact): a moment due within this much of now is due.
constexpr double kClockSlack = 1e-6;

} // namespace

std::string ProgramFolder()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // A link that cannot be read gives an empty string, not an exception, because the error code
    // form is used.
    return ec ? std::string() : exe.parent_path().string();
}

std::string FindContentFolder(const std::vector<std::string>& candidates)
{
    std::error_code ec;
    // The first folder that exists wins, so the order of the candidates is their priority. One
    // that cannot be examined counts as absent.
    for (const std::string& c : candidates)
        if (!c.empty() && std::filesystem::is_directory(c, ec)) return std::filesystem::path(c).lexically_normal().string();
    return {};
}

WorldSetup& WorldSetup::Startup()
{
    // Built on the first call, so code that runs during static initialisation can already fill it
    // in.
    static WorldSetup setup;
    return setup;
}

World::World(WorldOptions options)
    : random(Random::Named(options.seed, "play")), options_(std::move(options)), setup_(options_.setup ? *options_.setup : WorldSetup::Startup())
{
    contentDir_ = options_.contentDir.empty() ? setup_.contentDir : options_.contentDir;
    if (setup_.readLayerNames) setup_.readLayerNames(layers_, contentDir_);
    // The persistent scene goes in first: searches reach it before the others, and the destructor,
    // which walks backwards, unloads it after them.
    auto persistent = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
    persistent_ = persistent.get();
    scenes_.push_back(std::move(persistent));
    auto first = std::make_unique<Scene>(*this, "Untitled");
    active_ = first.get();
    scenes_.push_back(std::move(first));
    // Kept out of scenes_, so Find and the tag searches do not see what is in it.
    library_ = std::make_unique<Scene>(*this, "Library");
    auto root = std::make_unique<GameObject>(*this, "Library");
    // With an inactive root, components placed below it are registered but do not wake, since
    // waking needs an active hierarchy.
    root->activeSelf_ = false;
    HierarchyChanged();
    libraryRoot_ = &library_->Adopt(std::move(root), true);
}

Random& World::Stream(std::string_view name)
{
    // A stream is made on first use from the world's seed and its name, so the order in which
    // streams are first asked for does not matter.
    auto it = streams_.find(name);
    if (it == streams_.end()) it = streams_.emplace(std::string(name), Random::Named(options_.seed, name)).first;
    return it->second;
}

World::~World()
{
    // Components leave their subsystems before the subsystems go.
    ++sceneChangeDepth_;
    // The depth raised above makes a LoadSceneNow from an OnDestroy queue its scene instead of
    // building one in the middle of the teardown.
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) UnloadScene(**it);
    UnloadScene(*library_);
    // A coroutine handle does not own its frame: clearing the list alone would leak the routines
    // still suspended.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    invokes_.clear();
    // Reverse of order(), one at a time, so a subsystem goes before those placed ahead of it.
    for (auto it = subsystems_.rbegin(); it != subsystems_.rend(); ++it) it->reset();
    subsystems_.clear();
}

GameObject* World::CreateObject(std::string name, Transform* parent)
{
    Scene* scene = parent ? parent->gameObject().scene() : active_;
    if (!scene) scene = active_;
    GameObject& go = scene->Adopt(std::make_unique<GameObject>(*this, std::move(name)), parent == nullptr);
    if (parent) {
        // The link is written on both sides: the child needs its parent, and destruction finds the
        // child through the parent's list.
        go.transform_.parent_ = parent;
        go.transform_.Invalidate();
        parent->children_.push_back(&go.transform_);
        HierarchyChanged();
    }
    return &go;
}

void World::Destroy(Object* object, float delaySeconds)
{
    // An object already marked is not queued again, so a second Destroy on it, or on something
    // below a destroyed object, does nothing.
    if (!object || object->destroyPending()) return;
    if (delaySeconds > 0) {
        // Due on scaled time, so a time scale of 0 holds it back. The object is not marked until
        // then, and the handle copes with its going sooner.
        timedDestroy_.push_back({object->handle(), time.timeAsDouble + double(delaySeconds)});
        return;
    }
    object->MarkDestroyPending();
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // The whole subtree is marked now, so searches by name or tag skip it for the rest of the
        // frame. Only the top is queued, as DestroyNow takes the children with it.
        std::vector<Transform*> stack{&go->transform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->gameObject().MarkDestroyPending();
            for (auto& c : t->gameObject().components_) c->MarkDestroyPending();
            for (Transform* ch : t->children()) stack.push_back(ch);
        }
    }
    pendingDestroy_.push_back(object->handle());
}

void World::DontDestroyOnLoad(GameObject& object)
{
    // The root is what moves, so asking for a child keeps its whole tree.
    GameObject& root = object.transform().root().gameObject();
    Scene* from = root.scene();
    if (!from || from == persistent_) return;
    from->OnReparented(root, persistent_);
}

std::vector<Scene*> World::LiveScenes() const
{
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    return out;
}

GameObject* World::Find(std::string_view nameOrPath) const
{
    bool isPath = nameOrPath.find('/') != std::string_view::npos;
    for (Scene* s : LiveScenes()) {
        if (isPath) {
            // Only the scene's own match for the path is tested; if it is inactive the search goes
            // on to the next scene.
            if (GameObject* g = s->Find(nameOrPath); g && g->activeInHierarchy()) return g;
            continue;
        }
        for (auto& o : s->objects_)
            if (o && o->name == nameOrPath && !o->destroyPending() && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const
{
    for (Scene* s : LiveScenes())
        for (auto& o : s->objects_)
            if (o && o->tag == tag && !o->destroyPending() && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const
{
    std::vector<GameObject*> out;
    for (Scene* s : LiveScenes())
        for (auto& o : s->objects_)
            if (o && o->tag == tag && !o->destroyPending() && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

// ---- components -------------------------------------------------------------------------------

void World::RegisterComponent(Component& c)
{
    // Serials grow in order of registration and PrepareLive sorts by them, so the frame's walks
    // keep that order even for components that woke late.
    c.registrySerial_ = nextRegistrySerial_++;
    ++registeredComponents_;
    if (awakeDeferDepth_ > 0) {
        pendingAwake_.push_back(&c);
        return;
    }
    if (c.gameObject().activeInHierarchy()) ActivateComponent(c);
}

void World::ActivateComponent(Component& c)
{
    if (awakeDeferDepth_ > 0 || c.destroyPending()) return;
    if (!c.gameObject().activeInHierarchy()) return;
    if (!c.awoken_) {
        // Set before the call, so an activation that comes back here from inside Awake does not
        // wake it twice. Awake does not depend on enabled_; OnEnable does.
        c.awoken_ = true;
        AddLive(c);
        c.Awake();
        if (c.destroyPending()) return;
    }
    // Activity is tested again because Awake may have switched its own object off. enabledCalled_
    // pairs each OnEnable with one OnDisable.
    if (c.enabled_ && !c.enabledCalled_ && c.gameObject().activeInHierarchy()) {
        c.enabledCalled_ = true;
        c.OnEnable();
    }
}

void World::DeactivateComponent(Component& c)
{
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.OnDisable();
}

void World::CloseAwakeBatch()
{
    // Batches nest; only closing the outermost one wakes anything.
    if (--awakeDeferDepth_ > 0) return;
    // Awakes may create more objects; those join the list as it is walked.
    std::vector<Component*> batch;
    // The depth is already zero here, so a component made by one of these Awakes is activated
    // directly by RegisterComponent. A batch opened inside an Awake starts with an empty list of
    // its own.
    batch.swap(pendingAwake_);
    // An Awake may get a later component of the batch destroyed; its handle then has no target,
    // where the pointer would dangle.
    std::vector<std::shared_ptr<ObjectHandle>> handles;
    handles.reserve(batch.size());
    for (Component* c : batch) handles.push_back(c->handle());
    for (auto& h : handles)
        if (h->target) ActivateComponent(*static_cast<Component*>(h->target));
}

size_t World::componentCount() const { return registeredComponents_; }

void World::AddLive(Component& c)
{
    if (c.liveIndex_ >= 0) return;
    // A serial of 3 arriving after 7 is appended all the same and only flagged: sorting now could
    // move entries under a walk.
    if (c.registrySerial_ < lastLiveSerial_) liveUnsorted_ = true;
    else lastLiveSerial_ = c.registrySerial_;
    c.liveIndex_ = int32_t(live_.size());
    live_.push_back(&c);
}

void World::RemoveLive(Component& c)
{
    if (c.liveIndex_ >= 0 && size_t(c.liveIndex_) < live_.size() && live_[size_t(c.liveIndex_)] == &c) {
        // The slot is emptied, not erased, so a walk in progress keeps its indices and merely
        // skips a null.
        live_[size_t(c.liveIndex_)] = nullptr;
        ++deadLive_;
    }
    c.liveIndex_ = -1;
}

// Between the frame's walks only: drops the gone and restores registration order after late wakers.
void World::PrepareLive()
{
    if (!liveUnsorted_ && deadLive_ == 0) return;
    size_t w = 0;
    for (size_t i = 0; i < live_.size(); ++i)
        if (live_[i]) live_[w++] = live_[i];
    live_.resize(w);
    if (liveUnsorted_)
        std::sort(live_.begin(), live_.end(), [](const Component* a, const Component* b) { return a->registrySerial_ < b->registrySerial_; });
    // RemoveLive finds a component by this index, so it must be rewritten after entries move: [A,
    // null, C] becomes [A, C], and C goes from 2 to 1.
    for (size_t i = 0; i < live_.size(); ++i) live_[i]->liveIndex_ = int32_t(i);
    lastLiveSerial_ = live_.empty() ? -1 : live_.back()->registrySerial_;
    deadLive_ = 0;
    liveUnsorted_ = false;
}

void World::RunStarts()
{
    PrepareLive();
    // The size is read again on each turn, so a component woken by another's Start gets its own
    // Start in this same pass.
    for (size_t i = 0; i < live_.size(); ++i) {
        Component* c = live_[i];
        if (!c || c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
}

// ---- delayed calls ----------------------------------------------------------------------------

void World::AddInvoke(Component& owner, std::string name, std::function<void()> fn, float delay, float repeat)
{
    // A negative delay counts as none, but even then the call waits for the next RunInvokes. A
    // repeat of 0 or less means it runs once.
    invokes_.push_back({owner.handle(), std::move(name), std::move(fn), time.timeAsDouble + double(std::max(0.0f, delay)), repeat});
}

void World::CancelInvokes(const Component& owner, std::string_view name, bool all)
{
    // Flagged only, because RunInvokes may be holding indices into this list; it erases the
    // cancelled entries when it is done.
    for (auto& e : invokes_)
        if (e.owner == owner.handle() && (all || e.name == name)) e.cancelled = true;
}

bool World::HasInvoke(const Component& owner, std::string_view name, bool any) const
{
    for (auto& e : invokes_)
        if (!e.cancelled && e.owner == owner.handle() && (any || e.name == name)) return true;
    return false;
}

void World::RunInvokes()
{
    // Due calls in due order; calls added while running wait for the next frame.
    size_t count = invokes_.size();
    std::vector<size_t> due;
    // With the slack, a call due at 0.5 runs when the clock reads 0.4999995 instead of slipping a
    // whole frame.
    for (size_t i = 0; i < count; ++i)
        if (!invokes_[i].cancelled && invokes_[i].due <= time.timeAsDouble + kClockSlack) due.push_back(i);
    // Stable, so calls due at the same moment run in the order they were added.
    std::stable_sort(due.begin(), due.end(), [&](size_t a, size_t b) { return invokes_[a].due < invokes_[b].due; });
    for (size_t i : due) {
        InvokeEntry& e = invokes_[i];
        // An earlier call in this pass may have cancelled this one.
        if (e.cancelled) continue;
        if (!e.owner->target || e.owner->target->destroyPending()) {
            e.cancelled = true;
            continue;
        }
        // Run from a copy: if the call adds another, the list may reallocate and move the stored
        // function while it is executing.
        std::function<void()> fn = e.fn;
        // The next time counts from the due time, not from now, so lateness does not add up: every
        // 0.5 s, due at 1.0 and run at 1.02, it is next due at 1.5. This is settled before the
        // call, so a call that cancels itself stays cancelled.
        if (e.repeat > 0)
            invokes_[i].due += e.repeat;
        else
            invokes_[i].cancelled = true;
        fn(); // may push to invokes_; index i stays valid, references do not
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled || !e.owner->target; });
}

// ---- routines ---------------------------------------------------------------------------------

RoutineId World::StartRoutine(Component& owner, Routine routine)
{
    // Release hands the coroutine frame over to the world, so every path from here must either
    // list it or destroy it.
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    if (owner.destroyPending() || !owner.gameObject().activeInHierarchy()) {
        // It would be stopped before its first wait ends; say so instead of dropping it silently.
        Log::Warning("routine not started: \"" + owner.gameObject().name + "\" is inactive or being destroyed");
        h.destroy();
        return 0;
    }
    RoutineId id = nextRoutineId_++;
    // Listed before its first step, so a routine that stops itself (or its owner's routines) is found.
    size_t index = routines_.size();
    routines_.push_back({id, owner.handle(), h});
    // Runs at once up to its first wait, as a routine started from code expects.
    bool alive = StepRoutine(h);
    // Looked up again by index, as the first step may have started other routines and moved the
    // entries.
    RoutineEntry& e = routines_[index];
    if ((!alive || e.stopped) && e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
    // A routine that finished within its first step still returns its id; 0 means that nothing was
    // started.
    return id;
}

void World::EndRoutine(RoutineEntry& r)
{
    // An entry without a handle has already ended and is waiting for RunRoutines to erase it, so
    // ending it twice does nothing.
    if (!r.handle) return;
    // A routine frame cannot be freed while a routine is running: the one running may be stopping
    // itself. RunRoutines frees it once no routine runs.
    if (routineDepth_ > 0) {
        r.stopped = true;
        return;
    }
    r.handle.destroy();
    r.handle = {};
}

void World::StopRoutine(RoutineId id)
{
    for (auto& r : routines_)
        if (r.id == id) EndRoutine(r);
}

void World::StopRoutines(const Component& owner)
{
    for (auto& r : routines_)
        if (r.owner == owner.handle()) EndRoutine(r);
}

size_t World::activeRoutineCount() const
{
    size_t n = 0;
    for (auto& r : routines_)
        if (r.handle && !r.stopped) ++n;
    return n;
}

bool World::RoutineReady(Routine::Handle h)
{
    auto& p = h.promise();
    switch (p.waitKind) {
    case Routine::WaitKind::None: return true;
    case Routine::WaitKind::Seconds:
        // A negative wakeAt means the wait is not armed yet: the first call sets the moment, later
        // ones compare with it. A wait of 2 s armed at 10 ends at 12 of scaled time, so it stands
        // still while the time scale is 0; RealSeconds goes by the unscaled clock.
        if (p.wakeAt < 0) p.wakeAt = time.timeAsDouble + p.waitSeconds;
        return time.timeAsDouble + kClockSlack >= p.wakeAt;
    case Routine::WaitKind::RealSeconds:
        if (p.wakeAt < 0) p.wakeAt = time.unscaledTimeAsDouble + p.waitSeconds;
        return time.unscaledTimeAsDouble + kClockSlack >= p.wakeAt;
    case Routine::WaitKind::Frame:
        if (p.wakeFrame < 0) p.wakeFrame = time.frameCount + 1;
        return time.frameCount >= p.wakeFrame;
    // A wait without a condition ends at once.
    case Routine::WaitKind::Until: return !p.until || p.until();
    }
    return true;
}

bool World::StepRoutine(Routine::Handle h)
{
    // True means the routine is suspended and must be stepped again; false means it finished or
    // failed, and the caller then has to destroy its frame.
    auto& p = h.promise();
    if (p.child) {
        // The parent stays suspended while its child runs. When the child ends, control falls
        // through and the parent resumes in the same step.
        if (!StepRoutine(p.child)) {
            p.child.destroy();
            p.child = {};
        } else {
            return true;
        }
    } else if (p.waitKind != Routine::WaitKind::None) {
        if (!RoutineReady(h)) return true;
    }
    // Cleared before resuming, so whatever is found here afterwards was set by this run of the
    // routine.
    p.waitKind = Routine::WaitKind::None;
    ++routineDepth_;
    h.resume();
    --routineDepth_;
    // The exception was kept in the promise and ends here in the log, so one failing routine does
    // not break the frame. A child that fails returns false just like one that finished, and its
    // parent carries on.
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            Log::Error(std::string("routine failed: ") + e.what());
        } catch (...) {
            Log::Error("routine failed");
        }
        return false;
    }
    if (h.done()) return false;
    if (p.child) {
        // A child routine runs at once up to its first wait.
        if (!StepRoutine(p.child)) {
            p.child.destroy();
            p.child = {};
            // The child ended without waiting, so the parent goes on at once and loses no frame.
            return StepRoutine(h);
        }
        return true;
    }
    // Seconds/frame waits start counting now; arm them.
    RoutineReady(h);
    // The answer of RoutineReady is not used, so even a wait of zero seconds lasts until the next
    // step.
    return true;
}

void World::RunRoutines()
{
    // Routines started during this pass have already run to their first wait, so they are left for
    // the next frame.
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& r = routines_[i];
        if (!r.handle) continue;
        Object* owner = r.owner->target;
        auto* comp = static_cast<Component*>(owner);
        // An inactive object ends its routines for good rather than pausing them. The test is on
        // the object, not on the component's enabled flag.
        if (r.stopped || !owner || owner->destroyPending() || !comp->gameObject().activeInHierarchy()) {
            EndRoutine(r);
            continue;
        }
        Routine::Handle h = r.handle;
        bool alive = StepRoutine(h);
        // StepRoutine may have started routines (vector grew): look the entry up again.
        RoutineEntry& again = routines_[i];
        if (!alive || again.stopped) EndRoutine(again);
    }
    // Routines stopped while others ran are freed now that none runs.
    for (auto& r : routines_)
        if (r.stopped) EndRoutine(r);
    // Entries are erased only here, after the walk, because the loop above and StartRoutine rely
    // on their indices.
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
}

// ---- destruction ------------------------------------------------------------------------------

void World::DestroyComponentNow(Component& c)
{
    // OnDisable comes before OnDestroy, and each is sent only if its counterpart ran: a component
    // that never woke hears neither.
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
    if (c.awoken_) {
        // An OnDestroy can lead to another component's destruction, so the outer one is remembered
        // and put back.
        const Component* outer = inOnDestroy_;
        inOnDestroy_ = &c;
        c.OnDestroy();
        inOnDestroy_ = outer;
    }
    StopRoutines(c);
    if (c.registrySerial_ >= 0) --registeredComponents_;
    // Marks the component as no longer counted, so the last sweep of UnloadScene does not subtract
    // it a second time.
    c.registrySerial_ = -1;
    RemoveLive(c);
    // Last, because StopRoutines finds the routines by this handle. Delayed calls are not removed
    // here; RunInvokes drops them once the handle has no target.
    c.ReleaseHandle();
}

void World::DestroyNow(GameObject& object)
{
    object.MarkDestroyPending();
    // Children first, so a parent's OnDestroy still sees a consistent object.
    auto destroyChildren = [&] {
        // Repeats until no child is left, since an OnDestroy may add new ones while the old ones
        // go.
        while (!object.transform().children().empty()) {
            auto children = object.transform().children();
            for (Transform* ch : children) DestroyNow(ch->gameObject());
        }
    };
    destroyChildren();
    // By index: a component added from an OnDestroy joins the list (inert, see AddComponent).
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        c->MarkDestroyPending();
        DestroyComponentNow(*c);
    }
    // An OnDestroy may have parented objects to this one: they go with it rather than keep a freed parent.
    destroyChildren();
    object.ReleaseHandle();
    object.transform().DetachFromParent();
    if (Scene* s = object.scene()) {
        // The scene gives up ownership and the object is freed on the next line, so nothing may
        // touch `object` after this block.
        auto owned = s->Release(object);
        owned.reset();
    }
}

void World::FlushDestroys()
{
    if (!timedDestroy_.empty()) {
        std::vector<TimedDestroy> keep;
        for (auto& t : timedDestroy_) {
            // The object went before its time was up; the entry is simply dropped.
            if (!t.target->target) continue;
            if (t.due <= time.timeAsDouble + kClockSlack)
                Destroy(t.target->target);
            else
                keep.push_back(t);
        }
        timedDestroy_.swap(keep);
    }
    // OnDestroy may destroy more; loop until settled.
    while (!pendingDestroy_.empty()) {
        // Taken out first, because an OnDestroy may queue more while the list is walked; those
        // form the next round.
        auto list = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& h : list) {
            Object* o = h->target;
            // Already gone, for instance together with a parent that stood earlier in the list.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                DestroyNow(*go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                GameObject& owner = c->gameObject();
                // Two steps: the component is first shut down and leaves the world's lists, then
                // its object gives it up.
                DestroyComponentNow(*c);
                owner.RemoveComponent(c);
            }
        }
    }
}

void World::UnloadScene(Scene& scene)
{
    for (auto& s : subsystems_)
        if (s) s->OnSceneUnloading(*this);
    // OnDestroy may make new objects (an effect on death) in the scene going away: they go too, through
    // the same steps, so no component is left registered after its object is freed. A scene that keeps
    // making objects as fast as they go is cut off after a few rounds.
    for (int round = 0; round < 8 && scene.objectCount() > 0; ++round) {
        // A copy, as destroying roots changes the scene's own list. If that list is empty while
        // objects remain, the parentless ones serve as roots.
        auto roots = scene.roots_;
        if (roots.empty())
            for (auto& o : scene.objects_)
                if (o && !o->transform().parent()) roots.push_back(o.get());
        std::vector<std::shared_ptr<ObjectHandle>> handles;
        for (GameObject* r : roots) {
            // All roots are marked before the first one dies, so an OnDestroy can tell that the
            // others are going too.
            r->MarkDestroyPending();
            handles.push_back(r->handle());
        }
        // An OnDestroy may destroy a root later in the list: go by handles.
        for (auto& h : handles)
            if (h->target) DestroyNow(*static_cast<GameObject*>(h->target));
    }
    // Whatever is left has no OnDestroy; it must still leave the component list.
    for (auto& o : scene.objects_) {
        if (!o) continue;
        for (auto& c : o->components_) {
            if (c->registrySerial_ >= 0) --registeredComponents_;
            c->registrySerial_ = -1;
            RemoveLive(*c);
        }
    }
    scene.objects_.clear();
    scene.freeSlots_ = 0;
    scene.roots_.clear();
}

// ---- scenes -----------------------------------------------------------------------------------

bool World::CanLoadScene(const std::string& name, std::string& error)
{
    // A registered builder is enough by itself; otherwise the probe decides and fills in the
    // error. With a loader but no probe, only the load itself can tell, so the answer is yes.
    if (setup_.scenes.count(name)) return true;
    if (setup_.sceneProbe) return setup_.sceneProbe(*this, name, error);
    if (setup_.sceneLoader) return true;
    error = "no scene named \"" + name + "\"";
    return false;
}

// Only notes the name, so a second call in the same frame replaces the first. ProcessSceneLoads
// acts on it.
void World::LoadScene(std::string name) { pendingScene_ = std::move(name); }

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(std::string name)
{
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = std::move(name);
    op->progress = 0.0f;
    // A scene that cannot be read fails now, before anyone waits on it or lets it activate.
    if (std::string error; !CanLoadScene(op->sceneName, error)) {
        Log::Error("cannot load scene \"" + op->sceneName + "\": " + error);
        op->error = std::move(error);
        op->isDone = true;
        return op;
    }
    asyncLoads_.push_back(op);
    return op;
}

bool World::BuildScene(const std::string& name, std::string& error)
{
    // Tested before anything is unloaded, so an unknown name leaves the present scenes standing.
    if (!CanLoadScene(name, error)) return false;
    ++sceneChangeDepth_;
    // Lowers the depth on every way out, exceptions included.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{sceneChangeDepth_};
    // Everything but the persistent scene goes.
    for (auto& s : scenes_)
        if (s.get() != persistent_) UnloadScene(*s);
    std::erase_if(scenes_, [&](auto& s) { return s.get() != persistent_; });
    auto scene = std::make_unique<Scene>(*this, name);
    // Set before the builder runs, because CreateObject without a parent puts its objects into the
    // active scene.
    active_ = scene.get();
    scenes_.push_back(std::move(scene));
    ++sceneLoadCount_;
    // Holds back the Awakes until the scene is complete, so each can find objects built after its
    // own. Being declared after `leave`, the batch closes first, and the Awakes still run with the
    // depth raised.
    AwakeBatch batch(*this);
    if (auto it = setup_.scenes.find(name); it != setup_.scenes.end()) {
        SceneBuilder build = it->second; // the builder may add scenes
        build(*this, *active_);
        return true;
    }
    if (setup_.sceneLoader) {
        WorldSetup::SceneLoader load = setup_.sceneLoader; // and may change the loader
        if (load(*this, *active_, name, error)) return true;
    }
    // A reason given by the loader is kept; this one fills in only when there is none.
    if (error.empty()) error = "no scene named \"" + name + "\"";
    return false;
}

namespace {

// A scene change frees the scene before it (objects, meshes, text, parsed content). The allocator keeps
// freed pages for itself unless told, and the next scene rarely fills them, so they stay resident.
void ReleaseFreedMemory()
{
#if defined(__GLIBC__)
    // A glibc extension, hence the guard; with other C libraries this function does nothing.
    malloc_trim(0);
#endif
}

} // namespace

bool World::LoadSceneLogged(const std::string& name, std::string& error)
{
    if (BuildScene(name, error)) {
        // Done after the new scene is built, so memory it has already reused is not handed back
        // first.
        ReleaseFreedMemory();
        return true;
    }
    Log::Error("cannot load scene \"" + name + "\": " + error);
    return false;
}

bool World::LoadSceneNow(const std::string& name, SourceLocation where)
{
    if (inFrame_ || sceneChangeDepth_ > 0) {
        ProgrammerErrors::Report("LoadSceneNow(\"" + name + "\") called " +
                                     (inFrame_ ? "inside a frame" : "while scenes are being changed") +
                                     ": it would free objects that are being walked; the scene loads at the end of the frame instead",
                                 where);
        // False therefore means "not loaded yet" here, while further down it means that the load
        // failed.
        LoadScene(name);
        return false;
    }
    std::string error;
    return LoadSceneLogged(name, error);
}

void World::ProcessSceneLoads()
{
    std::string next;
    std::shared_ptr<AsyncOperation> op;
    // At most one scene is loaded per frame: the first unfinished operation that is allowed to
    // activate, or else the name left by LoadScene.
    for (auto& a : asyncLoads_) {
        if (a->isDone) continue;
        if (a->allowSceneActivation) {
            op = a;
            break;
        }
        a->progress = 0.9f; // ready, held until activation is allowed
    }
    if (op) {
        next = op->sceneName;
    } else if (!pendingScene_.empty()) {
        next = pendingScene_;
    }
    if (next.empty()) return;
    // Cleared before loading, so a LoadScene called while the new scene wakes is kept for the next
    // frame.
    pendingScene_.clear();
    std::string error;
    bool ok = LoadSceneLogged(next, error);
    if (op) {
        op->isDone = true;
        if (ok) op->progress = 1.0f;
        else op->error = error;
        // Removed by identity, not position, as the load itself may have added operations to the
        // list.
        std::erase_if(asyncLoads_, [&](auto& a) { return a == op; });
    }
}

// ---- subsystems -------------------------------------------------------------------------------

void World::InsertSubsystem(std::type_index type, std::unique_ptr<Subsystem> s)
{
    Subsystem* raw = s.get();
    // Kept sorted by order(); an equal order goes after those already there, so 20 inserted into
    // 10, 20, 30 lands just before the 30.
    auto pos = std::upper_bound(subsystems_.begin(), subsystems_.end(), raw->order(),
                                [](int o, const std::unique_ptr<Subsystem>& e) { return o < e->order(); });
    subsystems_.insert(pos, std::move(s));
    subsystemIndex_[type] = raw;
}

// ---- the frame --------------------------------------------------------------------------------

void World::Frame(float realDeltaSeconds)
{
    // Returns before the clocks move, so no game time passes while paused.
    if (applicationPaused_) return;
    inFrame_ = true;
    // While capturing, the frame length comes from the capture rate and not from the caller: 50
    // frames per second give 0.02 s whatever the real time was.
    if (const CaptureClock* clock = GetSubsystem<CaptureClock>(); clock && clock->framesPerSecond > 0)
        realDeltaSeconds = 1.0f / float(clock->framesPerSecond);
    // A long stall is cut to the maximum: with a limit of 0.1, a frame of 0.5 s moves the game by
    // 0.1. realtimeSinceStartup below takes the uncut length.
    float unscaled = std::clamp(realDeltaSeconds, 0.0f, time.maximumDeltaTime);
    time.unscaledDeltaTime = unscaled;
    time.unscaledTimeAsDouble += unscaled;
    time.unscaledTime = float(time.unscaledTimeAsDouble);
    time.realtimeSinceStartup += realDeltaSeconds;
    float scaled = unscaled * std::max(0.0f, time.timeScale);
    time.deltaTime = scaled;
    // The sum is kept in double and the float copied from it, so rounding errors do not pile up
    // over a long run.
    time.timeAsDouble += scaled;
    time.time = float(time.timeAsDouble);
    ++time.frameCount;

    // By index here and below, as a subsystem may add another during the call and the vector may
    // reallocate.
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->BeginFrame(*this);
    RunStarts();

    // Fixed steps cover the scaled time that passed; slow motion means fewer steps.
    fixedAccumulator_ += scaled;
    int steps = 0;
    const float fixedDt = time.fixedDeltaTime;
    // With steps of 0.02, two frames of 0.0167 give 0.0333: one step, and 0.0133 carried over. The
    // tolerance keeps rounding from delaying a step. After 64 steps the rest stays in the
    // accumulator for later frames.
    while (fixedDt > 0 && fixedAccumulator_ >= fixedDt - 1e-6 && steps < 64) {
        fixedAccumulator_ -= fixedDt;
        ++steps;
        time.inFixedStep = true;
        float frameDelta = time.deltaTime;
        // Code that reads deltaTime within a step gets the step's length; the frame's own value is
        // put back afterwards.
        time.deltaTime = fixedDt;
        time.fixedTime += fixedDt;
        PrepareLive();
        size_t n = live_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = live_[i];
            if (c && !(c->skipSteps_ & Component::kSkipFixedUpdate) && c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
        }
        for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->FixedStep(*this, fixedDt);
        time.deltaTime = frameDelta;
        time.inFixedStep = false;
        // Components created in this step get their Start before the next one, since FixedUpdate
        // skips those not started.
        RunStarts();
    }
    // The tolerance can overdraw slightly: 0.0199995 less 0.02 leaves -0.0000005, which is
    // dropped.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

    RunStarts();
    // Needed again although RunStarts begins with it, because the Starts may have woken or removed
    // components.
    PrepareLive();
    size_t n = live_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (c && !(c->skipSteps_ & Component::kSkipUpdate) && c->started_ && c->isActiveAndEnabled()) c->Update();
    }
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Update(*this);
    // Delayed calls and routines run between Update and LateUpdate, so LateUpdate sees what they
    // changed.
    RunInvokes();
    RunRoutines();
    PrepareLive();
    n = live_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (c && !(c->skipSteps_ & Component::kSkipLateUpdate) && c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
    }
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->LateUpdate(*this);
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Render(*this);

    // After the last walk over components, so objects destroyed during the frame keep their memory
    // until here. Scene loads follow for the same reason.
    FlushDestroys();
    ProcessSceneLoads();
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->EndFrame(*this);
    inFrame_ = false;
}

void World::SendApplicationPause(bool paused)
{
    // Set before anyone is told, so Frame already returns early if called from one of these
    // handlers.
    applicationPaused_ = paused;
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->OnApplicationPause(*this, paused);
    // May come in the middle of a frame: walk the list as it is.
    size_t n = live_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (c && c->awoken_ && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
    }
}

void World::RunFrames(int count, float realDeltaSeconds)
{
    for (int i = 0; i < count && !quitRequested_; ++i) Frame(realDeltaSeconds);
}

void World::RunFor(float seconds, float realDeltaSeconds, int maxFrames)
{
    // Measured in scaled time. If that clock stands still, when paused or at a time scale of 0,
    // maxFrames is what ends the loop.
    double end = time.timeAsDouble + seconds;
    for (int i = 0; i < maxFrames && time.timeAsDouble + kClockSlack < end && !quitRequested_; ++i) Frame(realDeltaSeconds);
}

} // namespace gh
