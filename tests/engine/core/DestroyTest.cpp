// Deferred destruction and references that read as null once their target is gone.
#include "support/Probe.h"
#include "engine/core/Log.h"
#include "engine/core/ProgrammerError.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

using test::IndexOf;
using test::Journal;
using test::Probe;

// The label is set after AddComponent has returned, so Awake is journalled under the default name
// "probe" and later steps under the label. The World owns the probe, and the returned pointer is
// valid only until its destruction is carried out.
Probe* Spawn(World& w, const std::string& label, Transform* parent = nullptr)
{
    auto* p = w.CreateObject(label, parent)->AddComponent<Probe>();
    p->label = label;
    return p;
}

TEST(Destroy, HappensAtTheEndOfTheFrameAndNullsEveryRef)
{
    test::JournalScope journal;
    World w;
    Probe* parent = Spawn(w, "P");
    Probe* child = Spawn(w, "C", &parent->transform());
    Ref<GameObject> parentRef = &parent->gameObject();
    Ref<GameObject> childRef = &child->gameObject();
    Ref<Probe> childProbe = child;
    // A Ref to the base type made from another Ref must follow the same target and turn null
    // together with it.
    Ref<Component> asBase = childProbe;
    w.Frame(1.0f / 60.0f);

    w.Destroy(parent->gameObject());
    EXPECT_TRUE(parentRef) << "still there until the end of the frame";
    EXPECT_TRUE(parentRef->destroyPending());
    EXPECT_TRUE(childRef->destroyPending()) << "children are marked with their parent";
    EXPECT_EQ(w.Find("P"), nullptr) << "searches skip objects being destroyed";
    // Emptied after the Destroy call, so the journal holds only the frame that carries out the
    // destruction, and an index of -1 means the step did not run in it.
    Journal().clear();
    w.Frame(1.0f / 60.0f);
    EXPECT_EQ(IndexOf("P.Update"), -1) << "a destroyed object gets no more updates";
    EXPECT_EQ(IndexOf("C.Update"), -1);
    EXPECT_LT(IndexOf("C.OnDisable"), IndexOf("C.OnDestroy"));
    // Children go before their parent, so a child's OnDestroy still runs while the parent is
    // there.
    EXPECT_LT(IndexOf("C.OnDestroy"), IndexOf("P.OnDestroy"));
    for (bool alive : {bool(parentRef), bool(childRef), bool(childProbe), bool(asBase)}) EXPECT_FALSE(alive);
    EXPECT_TRUE(childProbe == nullptr);
    EXPECT_EQ(childProbe.get(), nullptr);
    EXPECT_EQ(w.componentCount(), 0u);
    EXPECT_EQ(w.activeScene().objectCount(), 0u);
}

// Destroyed objects leave empty slots that are squeezed out later: searches must still go by age and
// skip the gaps, and objects moved between scenes must still be found and destroyed.
TEST(Destroy, ManyDestroysKeepSearchOrderAndCounts)
{
    World w;
    std::vector<GameObject*> made;
    // Every third object is kept, 0, 3 and so on up to 297: 100 kept and 200 gone, so kept[i] must
    // be made[i * 3].
    for (int i = 0; i < 300; ++i) {
        GameObject* g = w.CreateObject(i % 3 == 0 ? "Kept" : "Gone");
        g->tag = i % 3 == 0 ? "kept" : "gone";
        made.push_back(g);
    }
    for (GameObject* g : made)
        if (g->name == "Gone") w.Destroy(*g);
    w.Frame(1.0f / 60.0f);
    EXPECT_EQ(w.activeScene().objectCount(), 100u);
    EXPECT_EQ(w.Find("Kept"), made[0]) << "the oldest object of a name is found first";
    EXPECT_EQ(w.Find("Gone"), nullptr);
    auto kept = w.FindGameObjectsWithTag("kept");
    ASSERT_EQ(kept.size(), 100u);
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], made[i * 3]) << "creation order at " << i;
    w.Destroy(*made[0]);
    w.Frame(1.0f / 60.0f);
    EXPECT_EQ(w.Find("Kept"), made[3]);
    // Created while the older ones are still there, so it ends up behind a long run of empty slots
    // that the search has to cross.
    GameObject* late = w.CreateObject("Kept");
    // Starts at 3 because made[0] was destroyed in the frame before and its pointer must not be
    // used again.
    for (size_t i = 3; i < made.size(); i += 3) w.Destroy(*made[i]);
    w.Frame(1.0f / 60.0f);
    EXPECT_EQ(w.Find("Kept"), late);
    EXPECT_EQ(w.activeScene().objectCount(), 1u);
}

TEST(Destroy, TwiceOrNullIsHarmlessAndOnDestroyRunsOnce)
{
    test::JournalScope journal;
    World w;
    Probe* p = Spawn(w, "P");
    w.Destroy(p->gameObject());
    w.Destroy(p->gameObject());
    // Aimed at the component of an object that is already going; it must not lead to a second
    // OnDisable or OnDestroy.
    w.Destroy(static_cast<Object*>(p));
    w.Destroy(nullptr);
    w.Frame(1.0f / 60.0f);
    EXPECT_EQ(test::CountOf("P.OnDestroy"), 1);
    EXPECT_EQ(test::CountOf("P.OnDisable"), 1);
}

TEST(Destroy, FromInsideUpdateStopsTheRestOfTheObjectThisFrame)
{
    test::JournalScope journal;
    World w;
    Probe* first = Spawn(w, "First");
    // Added to the same object after the first probe, so its Update would come later in the same
    // frame, after the object has been marked.
    Probe* second = first->gameObject().AddComponent<Probe>();
    second->label = "Second";
    Probe* other = Spawn(w, "Other");
    first->onUpdate = [](Probe& self) { self.world().Destroy(self.gameObject()); };
    w.Frame(1.0f / 60.0f);
    EXPECT_NE(IndexOf("First.Update"), -1);
    EXPECT_EQ(IndexOf("Second.Update"), -1) << "a sibling of the destroyed object updates no more";
    EXPECT_NE(IndexOf("Other.Update"), -1);
    EXPECT_EQ(IndexOf("First.LateUpdate"), -1);
    // It never got an Update, but it did wake, so it still gets its OnDestroy.
    EXPECT_NE(IndexOf("Second.OnDestroy"), -1);
    EXPECT_EQ(w.Find("First"), nullptr);
    EXPECT_NE(w.Find("Other"), nullptr);
    (void)other;
}

TEST(Destroy, FromInsideOnDestroySettlesInTheSameFrame)
{
    test::JournalScope journal;
    World w;
    Probe* a = Spawn(w, "A");
    Probe* b = Spawn(w, "B");
    Probe* c = Spawn(w, "C");
    Ref<GameObject> bRef = &b->gameObject(), cRef = &c->gameObject();
    // Destroying A leads to B, and B leads to C, each step from inside an OnDestroy. Capturing
    // plain pointers works because each target is still alive when the callback before it runs.
    a->onDestroy = [b](Probe& self) { self.world().Destroy(b->gameObject()); };
    b->onDestroy = [c](Probe& self) {
        self.world().Destroy(c->gameObject());
        self.world().Destroy(self.gameObject()); // itself again: harmless
    };
    w.Frame(1.0f / 60.0f);
    w.Destroy(a->gameObject());
    // Only one frame is given, so a chain that left B or C for the next frame would fail the
    // checks on the references.
    w.Frame(1.0f / 60.0f);
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(cRef);
    EXPECT_EQ(test::CountOf("B.OnDestroy"), 1);
    EXPECT_EQ(w.componentCount(), 0u);
}

TEST(Destroy, AComponentAloneLeavesItsObject)
{
    test::JournalScope journal;
    World w;
    Probe* p = Spawn(w, "P");
    auto* counter = p->gameObject().AddComponent<test::TickCounter>();
    Ref<Probe> ref = p;
    w.Frame(1.0f / 60.0f);
    // The cast hands over the component itself and not its game object, which must stay behind
    // with its other component.
    w.Destroy(static_cast<Object*>(p));
    // The pointer can still be used here because the probe is only marked; its memory goes at the
    // end of the next frame.
    EXPECT_EQ(p->gameObject().GetComponent<Probe>(), nullptr) << "a component being destroyed is not found";
    w.Frame(1.0f / 60.0f);
    EXPECT_FALSE(ref);
    EXPECT_NE(w.Find("P"), nullptr);
    EXPECT_EQ(w.Find("P")->components().size(), 1u);
    int before = counter->updates;
    w.Frame(1.0f / 60.0f);
    EXPECT_EQ(counter->updates, before + 1);
}

TEST(Destroy, WithADelayWaitsOnTheScaledClock)
{
    test::JournalScope journal;
    World w;
    Ref<GameObject> ref = &Spawn(w, "P")->gameObject();
    w.time.timeScale = 0.5f;
    w.Destroy(*ref, 1.0f);
    // One scaled second is two real seconds: 120 frames at 60 per second.
    w.RunFrames(110);
    EXPECT_TRUE(ref);
    w.RunFrames(12);
    EXPECT_FALSE(ref);
    // Frozen time never reaches the moment.
    Ref<GameObject> frozen = &Spawn(w, "F")->gameObject();
    w.Destroy(*frozen, 0.1f);
    w.time.timeScale = 0;
    w.RunFrames(300);
    EXPECT_TRUE(frozen);
}

TEST(Destroy, TheWorldGoingAwayDestroysEverythingOnce)
{
    // Declared outside the inner block so that the journal is still there to read after the World
    // is gone.
    test::JournalScope journal;
    {
        World w;
        Probe* p = Spawn(w, "P");
        Spawn(w, "C", &p->transform());
        // Moves P and its child out of what a scene load would clear, so the end of the World has
        // to cover these objects as well as S in the active scene.
        w.DontDestroyOnLoad(p->gameObject());
        Spawn(w, "S");
        w.Frame(1.0f / 60.0f);
    }
    for (const char* l : {"P", "C", "S"}) EXPECT_EQ(test::CountOf(std::string(l) + ".OnDestroy"), 1) << l;
}

// An OnDestroy that adds a component to its own object used to grow the component list the destroy loop
// was walking; one that parents a new object to it left that object with a freed parent.
TEST(Destroy, AnObjectBeingDestroyedTakesNoNewComponentsAndTakesNewChildrenWithIt)
{
    // The three ways an object can end, each of which has to cope with an OnDestroy that adds to
    // the object being destroyed.
    enum class Ending { EndOfFrame, SceneLoad, WorldGone };
    for (Ending ending : {Ending::EndOfFrame, Ending::SceneLoad, Ending::WorldGone}) {
        SCOPED_TRACE(int(ending));
        test::JournalScope journal;
        ProgrammerErrorCapture errors;
        // Held by pointer so that the test can end the World with reset and still read the journal
        // and the errors afterwards.
        auto w = std::make_unique<World>();
        w->AddScene("DestroyTestEmpty", [](World&, Scene&) {}); // this world's only
        Probe* p = Spawn(*w, "P");
        // Makes two components, which must stay inert, and one child, which must wake normally and
        // then go with its parent.
        p->onDestroy = [](Probe& self) {
            self.gameObject().AddComponent<Probe>();
            self.gameObject().AddComponent<test::TickCounter>();
            self.world().CreateObject("Late", &self.transform())->AddComponent<Probe>()->label = "Late";
        };
        w->Frame(1.0f / 60.0f);
        // A baseline taken before the destruction; the child's probe also wakes under the name
        // "probe", because its label is set afterwards, and so it raises this count by one.
        const int awakes = test::CountOf("probe.Awake"); // the spawned one, labelled after its Awake
        if (ending == Ending::EndOfFrame) {
            w->Destroy(p->gameObject());
            w->Frame(1.0f / 60.0f);
        } else if (ending == Ending::SceneLoad) {
            ASSERT_TRUE(w->LoadSceneNow("DestroyTestEmpty"));
        }
        // In the third case nothing has been destroyed yet at this point, so the counts can be
        // checked only for the first two.
        if (ending != Ending::WorldGone) {
            EXPECT_EQ(w->componentCount(), 0u);
            EXPECT_EQ(w->activeScene().objectCount(), 0u);
            EXPECT_EQ(w->Find("Late"), nullptr);
        }
        w.reset();
        EXPECT_EQ(test::CountOf("probe.Awake"), awakes + 1) << "only the child woke: a component added to an object being destroyed gets no step";
        EXPECT_EQ(test::CountOf("Late.OnDestroy"), 1) << "a child made by the OnDestroy goes with its parent";
        // One error for each refused component. Creating the child under the dying parent is
        // allowed and reports nothing.
        ASSERT_EQ(errors.errors().size(), 2u);
        EXPECT_EQ(errors.errors()[0].message,
                  "AddComponent<gh::test::Probe> on \"P\", which is being destroyed, from gh::test::Probe::OnDestroy on \"P\": "
                  "the component stays inert and goes with the object");
        EXPECT_TRUE(errors.Contains("AddComponent<gh::test::TickCounter>"));
    }
}

TEST(Destroy, AddingToAnObjectAfterDestroyIsReportedAndTheComponentNeverWakes)
{
    test::JournalScope journal;
    ProgrammerErrorCapture errors;
    LogCapture log;
    World w;
    Probe* p = Spawn(w, "P");
    const int awakes = test::CountOf("probe.Awake");
    w.Destroy(p->gameObject());
    // The call still returns a component, so code that uses the result at once does not meet a
    // null pointer, but it comes back already marked for destruction.
    Probe* late = p->gameObject().AddComponent<Probe>();
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->destroyPending());
    EXPECT_EQ(p->gameObject().GetComponent<test::Probe>(), nullptr);
    w.Frame(1.0f / 60.0f);
    // The count has not moved since before the Destroy, so the late component was discarded
    // without ever waking.
    EXPECT_EQ(test::CountOf("probe.Awake"), awakes);
    EXPECT_EQ(w.componentCount(), 0u);
    ASSERT_EQ(errors.errors().size(), 1u);
    EXPECT_NE(errors.errors()[0].where.find("engine/core/GameObject.cpp:"), std::string::npos) << errors.errors()[0].where;
    // The colon follows "destroyed" directly: the call comes from the test and not from a
    // component's callback, so no "from" part is added as in the OnDestroy case above.
    EXPECT_TRUE(log.Contains("programmer error: AddComponent<gh::test::Probe> on \"P\", which is being destroyed: "));
    EXPECT_EQ(log.lines().back().level, LogLevel::Error);
}

} // namespace
} // namespace gh
