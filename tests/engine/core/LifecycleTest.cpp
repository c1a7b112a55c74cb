// The order of lifecycle steps across a loaded scene, activation changes and destruction.
#include "support/Probe.h"
#include "engine/core/Log.h"
#include "engine/core/ProgrammerError.h"
#include "support/ContentFolder.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

using test::IndexOf;
using test::Journal;
using test::Probe;

// Three objects, one inactive, one nested; Probes reference each other across objects.
const char* kScene = R"({"format": 1, "objects": [
  {"name": "A", "components": [{"type": "Probe", "label": "A", "target": "#Inner", "partner": "#Inner"}],
   "children": [{"name": "Inner", "components": [{"type": "Probe", "label": "A1"}]}]},
  {"name": "B", "components": [{"type": "Probe", "label": "B"}]},
  {"name": "Sleeper", "active": false, "components": [{"type": "Probe", "label": "Z"}]}
]})";

// The members are destroyed in reverse order, so the world goes first, while the journal scope and
// the content folder it was given still exist. No scene is loaded here: a test calls one of the
// load functions itself, and until then neither A, B nor O exists.
struct SceneWorld {
    test::ContentFolder content;
    test::JournalScope journal;
    std::unique_ptr<World> world;
    // Both scene files are written before the world is constructed on that folder. A test may pass
    // its own text for Level; Other stays the same, a single object O.
    explicit SceneWorld(const char* scene = kScene)
    {
        content.Write("scenes/Level.json", scene);
        content.Write("scenes/Other.json", R"({"objects": [{"name": "O", "components": [{"type": "Probe", "label": "O"}]}]})");
        world = std::make_unique<World>(WorldOptions{.contentDir = content.path()});
    }
    // Looks in the active scene, so a path that finds nothing and an object without a Probe both
    // give null. Tests that use the result directly rely on the object being in the scene just
    // loaded.
    Probe* ProbeOf(const char* path) const
    {
        GameObject* go = world->activeScene().Find(path);
        return go ? go->GetComponent<Probe>() : nullptr;
    }
};

TEST(Lifecycle, ALoadedSceneAwakesEverythingBeforeAnyStartAndStartsBeforeTheFirstUpdate)
{
    SceneWorld s;
    ASSERT_TRUE(s.world->LoadSceneNow("Level"));
    // Awake already saw the finished tree: references across objects were resolved.
    Probe* a = s.ProbeOf("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->targetAtAwake, s.world->activeScene().Find("A/Inner"));
    EXPECT_EQ(a->partnerAtAwake, s.ProbeOf("A/Inner"));
    // Loading walks the tree depth first in file order, and an object's OnEnable follows its own
    // Awake before the next object wakes. No Start appears yet, because that is left to the first
    // frame.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "B.Awake", "B.OnEnable"}));

    s.world->Frame(0.025f); // long enough for one fixed step
    // B.OnEnable is the last entry written by the load, so a Start after it comes after the whole
    // scene has woken. IndexOf gives -1 for a missing entry, so these chained comparisons also
    // fail when a step did not happen at all.
    for (const char* l : {"A", "A1", "B"}) {
        std::string label = l;
        SCOPED_TRACE(label);
        EXPECT_LT(IndexOf("B.OnEnable"), IndexOf(label + ".Start"));
        EXPECT_LT(IndexOf(label + ".Start"), IndexOf(label + ".FixedUpdate"));
        EXPECT_LT(IndexOf(label + ".FixedUpdate"), IndexOf(label + ".Update"));
        EXPECT_LT(IndexOf(label + ".Update"), IndexOf(label + ".LateUpdate"));
    }
    // The inactive object has not been woken.
    EXPECT_EQ(IndexOf("Z.Awake"), -1);
    EXPECT_EQ(test::CountOf("A.Start"), 1);
    s.world->RunFrames(3);
    EXPECT_EQ(test::CountOf("A.Start"), 1);
    // One single frame and then three more make four updates, against one Start.
    EXPECT_EQ(test::CountOf("A.Update"), 4);
}

TEST(Lifecycle, ActivationRunsAwakeOnceAndPairsOnEnableWithOnDisable)
{
    SceneWorld s;
    ASSERT_TRUE(s.world->LoadSceneNow("Level"));
    // Running a frame first gets the pending Starts out of the way, so that the journal cleared
    // below records what the activation changes cause.
    s.world->Frame(1.0f / 60.0f);
    // The scene's own Find reaches inactive objects, which World::Find leaves out.
    GameObject* sleeper = s.world->activeScene().Find("Sleeper");
    GameObject* a = s.world->activeScene().Find("A");
    Journal().clear();

    sleeper->SetActive(true);
    // Awake and OnEnable run inside SetActive itself, before any frame; Start waits for the next
    // one.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Z.Awake", "Z.OnEnable"}));
    s.world->Frame(1.0f / 60.0f);
    EXPECT_LT(IndexOf("Z.Start"), IndexOf("Z.Update"));

    Journal().clear();
    // A parent switch reaches its children; switching twice the same way does nothing.
    a->SetActive(false);
    a->SetActive(false);
    // The parent is told before its child, and the repeated call has added no second pair of
    // entries.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A.OnDisable", "A1.OnDisable"}));
    s.world->Frame(1.0f / 60.0f);
    EXPECT_EQ(IndexOf("A.Update"), -1);
    EXPECT_EQ(IndexOf("A1.Update"), -1);
    Journal().clear();
    a->SetActive(true);
    // No Awake this time: both components were woken when the scene was loaded.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A.OnEnable", "A1.OnEnable"}));

    // A disabled component gets no Update but its object stays active.
    Journal().clear();
    s.ProbeOf("B")->SetEnabled(false);
    s.world->Frame(1.0f / 60.0f);
    // Index 0 because SetEnabled writes OnDisable at once, ahead of anything the frame adds to the
    // cleared journal.
    EXPECT_EQ(IndexOf("B.OnDisable"), 0);
    EXPECT_EQ(IndexOf("B.Update"), -1);
    EXPECT_NE(IndexOf("A.Update"), -1);
    // A component disabled before it ever started starts only once enabled.
    Journal().clear();
    // The object is active, so AddComponent wakes and enables the Probe straight away. It is then
    // disabled before a frame has had the chance to start it.
    GameObject* late = s.world->CreateObject("Late");
    auto* p = late->AddComponent<Probe>();
    p->label = "L"; // after Awake: the label only shows from here on
    p->SetEnabled(false);
    s.world->RunFrames(2);
    EXPECT_EQ(IndexOf("L.Start"), -1);
    p->SetEnabled(true);
    s.world->Frame(1.0f / 60.0f);
    EXPECT_LT(IndexOf("L.Start"), IndexOf("L.Update"));
}

TEST(Lifecycle, WhatAStartOrAMoveMakesReadyStartsBeforeItsFirstUpdate)
{
    // Starts are only looked for again after something wakes, is enabled, activated or moved: each of
    // these, done by another component's Start or between frames, must still start the one it readies.
    test::JournalScope journal;
    World w;
    GameObject* early = w.CreateObject("Early");
    early->AddComponent<Probe>()->label = "E";
    early->SetActive(false); // woken, never started
    // Moved is active in itself but sits under an inactive parent, so its Probe has been woken and
    // still cannot start.
    GameObject* holder = w.CreateObject("Holder");
    GameObject* moved = w.CreateObject("Moved", &holder->transform());
    moved->AddComponent<Probe>()->label = "M";
    holder->SetActive(false);
    GameObject* starter = w.CreateObject("Starter");
    // Starter is made after Early, so by the time its Start runs a single pass in creation order
    // would already have gone by Early. The search for pending Starts has to be repeated within
    // the frame, or E would miss its Start or be updated without one.
    auto* s = starter->AddComponent<Probe>();
    s->label = "S";
    s->onStart = [&](Probe&) { early->SetActive(true); };
    w.Frame(1.0f / 60.0f);
    EXPECT_NE(IndexOf("E.Start"), -1) << "readied by a later component's Start";
    EXPECT_LT(IndexOf("E.Start"), IndexOf("E.Update"));
    w.RunFrames(3, 1.0f / 60.0f);
    EXPECT_EQ(IndexOf("M.Start"), -1);
    Journal().clear();
    // Nothing calls SetActive or SetEnabled here; leaving the inactive Holder is alone enough to
    // make M ready.
    moved->transform().SetParent(nullptr);
    w.Frame(1.0f / 60.0f);
    EXPECT_NE(IndexOf("M.Start"), -1) << "readied by leaving an inactive parent";
    EXPECT_LT(IndexOf("M.Start"), IndexOf("M.Update"));
}

TEST(Lifecycle, ComponentsAddedDuringAFrameStartNextFrame)
{
    SceneWorld s;
    ASSERT_TRUE(s.world->LoadSceneNow("Level"));
    Probe* b = s.ProbeOf("B");
    Probe* added = nullptr;
    // The callback runs again in the second frame, so the check on added keeps it to one new
    // component. The label is set after AddComponent has returned, hence no N.Awake in the
    // journal.
    b->onUpdate = [&](Probe& self) {
        if (added) return;
        added = self.gameObject().AddComponent<Probe>();
        added->label = "N";
    };
    s.world->Frame(1.0f / 60.0f);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(IndexOf("N.Update"), -1) << "a component added in Update waits for the next frame";
    s.world->Frame(1.0f / 60.0f);
    EXPECT_LT(IndexOf("N.Start"), IndexOf("N.Update"));
}

TEST(Lifecycle, SceneChangeDisablesAndDestroysEverythingButWhatIsKept)
{
    SceneWorld s;
    ASSERT_TRUE(s.world->LoadSceneNow("Level"));
    s.world->Frame(1.0f / 60.0f);
    GameObject* b = s.world->activeScene().Find("B");
    s.world->DontDestroyOnLoad(*b);
    // The object changes scene as soon as DontDestroyOnLoad is called, not when the next load
    // happens.
    EXPECT_EQ(b->scene(), &s.world->persistentScene());
    // A Ref tests false once its object is destroyed, so it can be asked after the load, when a
    // plain pointer to A could no longer be used.
    Ref<GameObject> a = s.world->activeScene().Find("A");
    Ref<GameObject> bRef = b;
    Journal().clear();

    s.world->LoadScene("Other");
    EXPECT_TRUE(a) << "loading waits for the end of the frame";
    // This one frame still runs the old scene, then tears it down and loads Other at its end, so
    // O.Awake is in the same journal as A.OnDestroy.
    s.world->Frame(1.0f / 60.0f);
    EXPECT_FALSE(a);
    EXPECT_TRUE(bRef);
    EXPECT_EQ(s.world->activeScene().name(), "Other");
    EXPECT_LT(IndexOf("A.OnDisable"), IndexOf("A.OnDestroy"));
    EXPECT_LT(IndexOf("A1.OnDestroy"), IndexOf("A.OnDestroy")) << "children go first";
    EXPECT_NE(IndexOf("Z.OnDestroy"), 0) << "an object never woken has no OnDestroy";
    EXPECT_EQ(IndexOf("Z.OnDestroy"), -1);
    EXPECT_EQ(IndexOf("B.OnDestroy"), -1);
    EXPECT_EQ(IndexOf("B.OnDisable"), -1);
    EXPECT_LT(IndexOf("A.OnDestroy"), IndexOf("O.Awake"));
    // The kept object still runs in the new scene.
    Journal().clear();
    s.world->Frame(1.0f / 60.0f);
    EXPECT_NE(IndexOf("B.Update"), -1);
    EXPECT_NE(IndexOf("O.Update"), -1);
    // World::Find covers the persistent scene as well as the active one.
    EXPECT_EQ(s.world->Find("B"), b);
}

TEST(Lifecycle, AnObjectMadeInOnDestroyDuringASceneChangeIsCleanedUp)
{
    // Spawning an effect when destroyed is common; during a scene change it must not outlive its scene
    // half-registered.
    SceneWorld s;
    ASSERT_TRUE(s.world->LoadSceneNow("Level"));
    s.world->Frame(1.0f / 60.0f);
    // The callback runs while the old scene is being torn down, and takes the world from the Probe
    // itself. The added component matters: if it stayed registered after its object had gone, the
    // frames run below would still try to tick it.
    s.ProbeOf("B")->onDestroy = [](Probe& self) {
        GameObject* debris = self.world().CreateObject("Debris");
        debris->AddComponent<test::TickCounter>();
    };
    ASSERT_TRUE(s.world->LoadSceneNow("Other"));
    s.world->RunFrames(3);
    EXPECT_EQ(s.world->Find("Debris"), nullptr);
    for (GameObject* root : s.world->activeScene().rootObjects()) EXPECT_EQ(root->name, "O");
}

TEST(Lifecycle, UnknownOrBrokenScenesAreRefusedAndTheCurrentSceneStays)
{
    SceneWorld s;
    // The text stops after 27 characters with the object and the array still open, so the parser
    // reports column 28, just past the end.
    s.content.Write("scenes/Broken.json", "{\"objects\": [ {\"name\": \"X\" ");
    ASSERT_TRUE(s.world->LoadSceneNow("Level"));
    s.world->Frame(1.0f / 60.0f);
    LogCapture log;
    EXPECT_FALSE(s.world->LoadSceneNow("Nowhere"));
    EXPECT_TRUE(log.Contains("cannot load scene \"Nowhere\": no scene named \"Nowhere\"")) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_EQ(s.world->activeScene().name(), "Level");
    EXPECT_NE(s.world->Find("A"), nullptr);

    log.Clear();
    // The queued load gives its caller no result; the failure shows up as a log line when the
    // frame reaches the load.
    s.world->LoadScene("Broken");
    s.world->Frame(1.0f / 60.0f);
    EXPECT_TRUE(log.Contains("cannot load scene \"Broken\": " + s.content / "scenes/Broken.json:1:28: syntax error"))
        << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_EQ(s.world->activeScene().name(), "Level");
    EXPECT_NE(s.world->Find("A"), nullptr);
}

TEST(Lifecycle, AsyncLoadWaitsWhileActivationIsHeld)
{
    SceneWorld s;
    ASSERT_TRUE(s.world->LoadSceneNow("Level"));
    auto op = s.world->LoadSceneAsync("Other");
    // Set before the first frame, since a load that is not held would activate within that frame.
    op->allowSceneActivation = false;
    s.world->RunFrames(10);
    EXPECT_FALSE(op->isDone);
    // 0.9 is where progress rests when the scene has been read and waits only for activation; 1.0
    // is reached once it is active.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_EQ(s.world->activeScene().name(), "Level");
    EXPECT_NE(s.world->Find("A"), nullptr);
    op->allowSceneActivation = true;
    s.world->Frame(1.0f / 60.0f);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(s.world->activeScene().name(), "Other");
    EXPECT_EQ(s.world->Find("A"), nullptr);
    // Level and Other make two; the ten frames of waiting added nothing.
    EXPECT_EQ(s.world->sceneLoadCount(), 2);
    // Done once: later frames load nothing more.
    s.world->RunFrames(3);
    EXPECT_EQ(s.world->sceneLoadCount(), 2);
}

TEST(Lifecycle, ScenesBuiltInCodeLoadByName)
{
    test::JournalScope journal;
    World world;
    // The function is run by the load, not by AddScene. CreateObject is given no scene, yet the
    // object lands in the one being built, as the check on scene() below confirms.
    world.AddScene("CodeBuilt", [](World& w, Scene&) {
        auto* p = w.CreateObject("Built")->AddComponent<Probe>();
        p->label = "C";
    });
    ASSERT_TRUE(world.LoadSceneNow("CodeBuilt"));
    EXPECT_EQ(world.activeScene().name(), "CodeBuilt");
    ASSERT_NE(world.Find("Built"), nullptr);
    EXPECT_EQ(world.Find("Built")->scene(), &world.activeScene());
    // Added to that world only: another world has no such scene and keeps its own.
    World other;
    LogCapture log;
    std::string error;
    // CanLoadScene answers without loading and puts its reason in error.
    EXPECT_FALSE(other.CanLoadScene("CodeBuilt", error));
    EXPECT_FALSE(other.LoadSceneNow("CodeBuilt"));
    EXPECT_EQ(other.Find("Built"), nullptr);
}

TEST(Lifecycle, LoadSceneNowInsideAFrameIsReportedAndLoadsAtTheEndOfTheFrame)
{
    SceneWorld s;
    ASSERT_TRUE(s.world->LoadSceneNow("Level"));
    ProgrammerErrorCapture errors;
    // The count runs on across tests, so it is compared with its value from before rather than
    // with 1.
    int64_t before = ProgrammerErrors::Count();
    // Starts as true so that the false expected below can only come from the callback having run.
    bool loadedNow = true;
    int line = 0;
    s.ProbeOf("A")->onUpdate = [&](Probe& self) {
        // Names the line of the LoadSceneNow call directly below, which the report must point to.
        // The two lines have to stay next to each other.
        line = __LINE__ + 1;
        loadedNow = self.world().LoadSceneNow("Other");
        // The objects of the frame are still there for the rest of it.
        EXPECT_NE(self.world().Find("B"), nullptr);
    };
    // A is destroyed with its scene at the end of this frame, so the callback runs once and one
    // error is reported.
    s.world->Frame(1.0f / 60.0f);
    EXPECT_FALSE(loadedNow);
    EXPECT_EQ(s.world->activeScene().name(), "Other");
    EXPECT_EQ(s.world->sceneLoadCount(), 2);
    EXPECT_EQ(ProgrammerErrors::Count(), before + 1);
    // An ASSERT, because errors()[0] is read below and must exist.
    ASSERT_EQ(errors.errors().size(), 1u);
    EXPECT_TRUE(errors.Contains("LoadSceneNow(\"Other\") called inside a frame"));
    EXPECT_NE(errors.errors()[0].where.find("tests/engine/core/LifecycleTest.cpp:" + std::to_string(line)), std::string::npos)
        << "the report names the caller: " << errors.errors()[0].where;
}

TEST(Lifecycle, AnAsyncLoadThatCannotBeReadIsDoneWithAnErrorAndTheSceneStays)
{
    struct Case {
        const char* scene;
        const char* error;
    };
    for (Case c : {Case{"Missing", "no scene named \"Missing\""}, Case{"Broken", "scenes/Broken.json:1:28: syntax error"}}) {
        SCOPED_TRACE(c.scene);
        SceneWorld s;
        s.content.Write("scenes/Broken.json", "{\"objects\": [ {\"name\": \"X\" ");
        ASSERT_TRUE(s.world->LoadSceneNow("Level"));
        LogCapture log;
        auto op = s.world->LoadSceneAsync(c.scene);
        // Holding activation must not keep a failed load open: it still has to finish, with its
        // error set.
        op->allowSceneActivation = false;
        s.world->RunFrames(3);
        EXPECT_TRUE(op->isDone);
        EXPECT_TRUE(op->failed());
        EXPECT_NE(op->error.find(c.error), std::string::npos) << op->error;
        EXPECT_LT(op->progress, 0.9f) << "a failed load never looks ready";
        EXPECT_TRUE(log.Contains(std::string("cannot load scene \"") + c.scene + "\""));
        EXPECT_EQ(s.world->activeScene().name(), "Level");
        EXPECT_NE(s.world->Find("A"), nullptr);
        // Only Level counts; a load that failed is not added.
        EXPECT_EQ(s.world->sceneLoadCount(), 1);
    }
    // A load that works carries no error.
    SceneWorld s;
    // No scene was loaded before this, and activation is allowed by default, so one frame
    // completes it.
    auto op = s.world->LoadSceneAsync("Other");
    s.world->Frame(1.0f / 60.0f);
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed());
}

} // namespace
} // namespace gh
