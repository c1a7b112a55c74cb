// Object templates: nested templates with overrides, copying with references remapped, wired calls, assets.
#include "engine/core/Log.h"
#include "engine/reflect/Asset.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "support/ContentFolder.h"
#include "support/Probe.h"
#include <gtest/gtest.h>

namespace gh {
namespace test {

// Builds templates from JSON, copies them into a world and checks where values and references end
// up. Most tests use Library, which adds templates from text under a name, and ProbeAt, which
// fetches the Probe at a child path; the Probe's fields and the journal show what was loaded,
// called or woken. Nested templates have to be known by name before a template that places them is
// added. The last two tests load from a temporary content folder instead, where a name can be read
// again from its file, and TestSkin is the asset type read there.
class TestSkin : public Asset {
public:
    std::string id;
    int unlockLevel = 0;
    Color tint{1, 1, 1, 1};
};
// The strings are the keys looked up in the asset's JSON, so renaming a member leaves content
// valid but renaming a string does not.
GH_REFLECT(TestSkin)
{
    t.Field("id", &TestSkin::id);
    t.Field("unlockLevel", &TestSkin::unlockLevel);
    t.Field("tint", &TestSkin::tint);
}

} // namespace test

namespace {

using test::Probe;

// Both references name the child Head, but they resolve differently: target yields the object,
// partner the Probe on it. The child comes later in the text than the reference, so references can
// be resolved only once the tree exists.
const char* kNail = R"({"format": 1, "name": "Nail",
  "components": [{"type": "Probe", "label": "nail", "target": "#Head", "partner": "#Head"}],
  "children": [{"name": "Head", "components": [{"type": "Probe", "label": "head", "count": 1}]}]})";

// Places the nail under a new name and changes it in two ways. The components list beside
// "template" applies to the nail's root, setting its count to 7, while "overrides" reaches
// children by path, raising Head's count from 1 to 9. The crate's own partner points into that
// nested copy.
const char* kCrate = R"({"format": 1, "name": "Crate", "tag": "CanGrab",
  "components": [{"type": "Probe", "label": "crate", "target": "#Lid", "partner": "#Nail2/Head", "numbers": [1, 2, 3]}],
  "children": [
    {"name": "Lid", "position": [0, 0.5, 0], "components": [{"type": "Probe", "label": "lid"}]},
    {"template": "templates/nail", "name": "Nail2", "position": [0, 1, 0],
     "components": [{"type": "Probe", "count": 7}],
     "overrides": {"Head": {"scale": 2, "components": [{"type": "Probe", "count": 9}]}}}]})";

// Members are built in this order and destroyed in reverse: lib is a reference into world and must
// come after it, and the journal outlives the world, so it is still there while the world is torn
// down.
struct Library {
    test::JournalScope journal;
    World world;
    TemplateLibrary& lib = world.Sub<TemplateLibrary>();
    // Issues fail the test here with their full text, but the root is returned even when it is
    // null, so callers check it before using it.
    GameObject* Add(const std::string& name, const char* text)
    {
        LoadContext ctx(&world, name + ".json");
        GameObject* root = lib.Add(name, Json::parse(text), ctx);
        EXPECT_TRUE(ctx.ok()) << ctx.Summary();
        return root;
    }
};

// An empty path means the root itself. The result is null when the path leads nowhere or the
// object has no Probe.
Probe* ProbeAt(GameObject& root, const char* path)
{
    Transform* t = *path ? root.transform().Find(path) : &root.transform();
    return t ? t->gameObject().GetComponent<Probe>() : nullptr;
}

// Follows one nail through its placement in the crate: overridden fields change, the others keep
// the nail's values, and the nail template stays as it was.
TEST(Templates, NestedTemplatesTakeTheirOverrides)
{
    Library l;
    GameObject* nail = l.Add("templates/nail", kNail);
    GameObject* crate = l.Add("templates/crate", kCrate);
    ASSERT_TRUE(nail && crate);
    // Templates are kept inactive: none of their components woke.
    EXPECT_FALSE(crate->activeInHierarchy());
    EXPECT_EQ(test::Journal(), std::vector<std::string>{});

    // The placement's name replaces the template's own, so the child is found as Nail2 and not as
    // Nail.
    GameObject& nested = crate->transform().Find("Nail2")->gameObject();
    EXPECT_EQ(nested.transform().localPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(ProbeAt(nested, "")->count, 7) << "component override by type on the nested root";
    EXPECT_EQ(ProbeAt(nested, "")->label, "nail") << "fields not overridden keep the nested template's values";
    EXPECT_EQ(nested.GetComponents<Probe>().size(), 1u) << "an override does not add a second component";
    EXPECT_EQ(ProbeAt(nested, "Head")->count, 9) << "override by child path";
    EXPECT_EQ(nested.transform().Find("Head")->localScale(), Vector3(2.0f));
    // The nested template's own references point into the nested copy, not into the nail template.
    EXPECT_EQ(ProbeAt(nested, "")->target.get(), &nested.transform().Find("Head")->gameObject());
    // The nail template itself is untouched.
    EXPECT_EQ(ProbeAt(*nail, "Head")->count, 1);
    EXPECT_EQ(nail->transform().Find("Head")->localScale(), Vector3(1.0f));
}

// A placed template changed only where it differs: a field of a child two templates deep, the second of
// two components of one type, and references from the placement both into its copy and out of it.
TEST(Templates, APlacementChangesDeepChildrenAndTheNthComponentOfAType)
{
    Library l;
    l.Add("templates/nail", kNail);
    l.Add("templates/crate", kCrate);
    l.Add("templates/pair", R"({"name": "Pair", "components": [{"type": "Probe", "label": "first"}, {"type": "Probe", "label": "second"}]})");
    // Head's count is 1 in the nail, 9 in the crate and 4 here, and the outermost value wins.
    // "#Sign" and "#Crate1" are looked up from Shelf, where the override is written, not from the
    // crate. For Pair1 the entries pair up with the template's Probes in order: the empty first
    // entry only holds its place so that the second reaches the second Probe, and the third finds
    // no partner and is added.
    GameObject* shelf = l.Add("templates/shelf", R"({"name": "Shelf", "children": [
      {"name": "Sign"},
      {"template": "templates/crate", "name": "Crate1",
       "overrides": {"Nail2/Head": {"position": [0, 2, 0], "components": [{"type": "Probe", "count": 4, "target": "#Sign", "partner": "#Crate1"}]}}},
      {"template": "templates/pair", "name": "Pair1", "components": [{"type": "Probe"}, {"type": "Probe", "count": 5}, {"type": "Probe", "label": "third"}]}]})");
    ASSERT_NE(shelf, nullptr);
    GameObject& crate = shelf->transform().Find("Crate1")->gameObject();
    Probe* head = ProbeAt(crate, "Nail2/Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->count, 4) << "the placement's override wins over the crate's own";
    EXPECT_EQ(head->label, "head") << "fields neither overrides keep the nail's value";
    EXPECT_EQ(crate.transform().Find("Nail2/Head")->localScale(), Vector3(2.0f)) << "the crate's own override of the head stays";
    EXPECT_EQ(crate.transform().Find("Nail2/Head")->localPosition(), Vector3(0, 2, 0));
    EXPECT_EQ(head->target.get(), &shelf->transform().Find("Sign")->gameObject());
    EXPECT_EQ(head->partner.get(), ProbeAt(crate, "")) << "a reference from an override resolves in the placing tree";
    // The crate wrote this reference as "#Nail2/Head" for its own tree, so it must land on the
    // very Probe that the shelf has overridden.
    EXPECT_EQ(ProbeAt(crate, "")->partner.get(), head) << "the crate's own reference follows into its copy";

    std::vector<Probe*> pair = shelf->transform().Find("Pair1")->gameObject().GetComponents<Probe>();
    ASSERT_EQ(pair.size(), 3u) << "an entry beyond the template's components of its type adds one";
    EXPECT_EQ(pair[0]->label, "first");
    EXPECT_EQ(pair[0]->count, 0);
    EXPECT_EQ(pair[1]->label, "second");
    EXPECT_EQ(pair[1]->count, 5);
    EXPECT_EQ(pair[2]->label, "third");
}

// Copies one template twice and checks each kind of reference: those inside the tree must move to
// the copy, those leading out must stay.
TEST(Templates, ACopyPointsAtItselfInsideAndAtTheSameThingsOutside)
{
    Library l;
    l.Add("templates/nail", kNail);
    GameObject* crate = l.Add("templates/crate", kCrate);
    ASSERT_NE(crate, nullptr);
    GameObject* outside = l.world.CreateObject("Outside");
    // Set on the template before copying, as no "#" path can name an object outside the tree.
    ProbeAt(*crate, "Lid")->target = outside;

    GameObject* a = Instantiate(*crate, Vector3(5, 0, 0), kIdentityRotation);
    GameObject* b = Instantiate(*crate);
    ASSERT_TRUE(a && b);
    // Both copies get the same checks, so a reference remapped into the first copy by mistake
    // would show up in the second.
    for (GameObject* copy : {a, b}) {
        SCOPED_TRACE(copy == a ? "first copy" : "second copy");
        Probe* root = ProbeAt(*copy, "");
        EXPECT_TRUE(copy->activeInHierarchy());
        EXPECT_EQ(copy->tag, "CanGrab");
        EXPECT_EQ(root->target.get(), &copy->transform().Find("Lid")->gameObject());
        EXPECT_EQ(root->partner.get(), ProbeAt(*copy, "Nail2/Head"));
        EXPECT_EQ(ProbeAt(*copy, "Nail2")->target.get(), &copy->transform().Find("Nail2/Head")->gameObject());
        EXPECT_EQ(ProbeAt(*copy, "Lid")->target.get(), outside) << "a reference out of the tree is kept";
        EXPECT_EQ(root->numbers, (std::vector<int>{1, 2, 3}));
        // Awake ran after the whole copy existed, with its references already remapped.
        EXPECT_EQ(root->targetAtAwake, &copy->transform().Find("Lid")->gameObject());
        EXPECT_EQ(root->partnerAtAwake, ProbeAt(*copy, "Nail2/Head"));
    }
    EXPECT_EQ(a->transform().position(), Vector3(5, 0, 0));
    // The lid's local offset (0, 0.5, 0) is added to the copy's position (5, 0, 0).
    EXPECT_EQ(a->transform().Find("Lid")->position(), Vector3(5, 0.5f, 0));
    // One for each copy. The inactive template adds none, or the count would be 3.
    EXPECT_EQ(test::CountOf("crate.Awake"), 2);
    EXPECT_EQ(test::CountOf("head.Awake"), 2);
    // Changing one copy changes neither the other nor the template.
    ProbeAt(*a, "")->numbers.push_back(4);
    // The list has to be copied by value: with shared storage the push on the first copy would
    // make this 4.
    EXPECT_EQ(ProbeAt(*b, "")->numbers.size(), 3u);
    EXPECT_EQ(ProbeAt(*crate, "")->numbers.size(), 3u);
}

// The source here is an object in the world that has changed since it was made, so the copies must
// take its present state and not that of the template.
TEST(Templates, ALiveObjectCopiesWithItsCurrentValues)
{
    Library l;
    l.Add("templates/nail", kNail);
    GameObject* crate = l.Add("templates/crate", kCrate);
    GameObject* live = Instantiate(*crate);
    ProbeAt(*live, "")->count = 42;
    live->transform().Find("Lid")->gameObject().SetActive(false);
    Probe* lidProbe = ProbeAt(*live, "Lid");

    // Given a component, Instantiate copies the whole object that holds it and returns the
    // matching component of the copy.
    Probe* copyOfLid = Instantiate(*lidProbe);
    ASSERT_NE(copyOfLid, nullptr);
    EXPECT_NE(copyOfLid, lidProbe);
    EXPECT_EQ(copyOfLid->gameObject().name, "Lid");
    EXPECT_FALSE(copyOfLid->gameObject().activeSelf()) << "activity is copied";

    GameObject* again = Instantiate(*live);
    EXPECT_EQ(ProbeAt(*again, "")->count, 42);
    // The lid is inactive in the source, and the reference to it is still remapped into the new
    // copy.
    EXPECT_EQ(ProbeAt(*again, "")->target.get(), &again->transform().Find("Lid")->gameObject());
    EXPECT_FALSE(again->transform().Find("Lid")->gameObject().activeSelf());
}

// Calls listed in JSON must act on the copy's own children, run before listeners added in code,
// and be passed over once their target is gone.
TEST(Templates, WiredCallsFromDataReachTheCopy)
{
    Library l;
    GameObject* button = l.Add("templates/button", R"({"name": "Button",
      "components": [{"type": "Probe", "label": "button",
        "onPing": [{"target": "#Target", "call": "Probe.PingWith", "arg": 5},
                   {"target": "#Panel", "call": "GameObject.SetActive", "arg": false}]}],
      "children": [{"name": "Target", "components": [{"type": "Probe", "label": "target"}]}, {"name": "Panel"}]})");
    ASSERT_NE(button, nullptr);
    GameObject* copy = Instantiate(*button);
    std::vector<std::string> order;
    Probe* target = ProbeAt(*copy, "Target");
    // The raw pointer dangles once the object is destroyed below. The Ref can still be asked then,
    // and reads as empty.
    Ref<Probe> targetRef = target;
    // The listener is tied to target as its owner. It sees pings == 1 only if the wired PingWith
    // call has already run, which is how it records the order.
    ProbeAt(*copy, "")->onPing.AddListener(target, [&] { order.push_back(targetRef->pings == 1 ? "code after wired" : "code first"); });
    ProbeAt(*copy, "")->onPing.Invoke();
    EXPECT_EQ(target->pings, 1);
    EXPECT_EQ(target->lastPingArg, 5);
    EXPECT_EQ(ProbeAt(*button, "Target")->pings, 0) << "the template's own target is not called";
    // The second wired call passed false to SetActive, so the calls reach plain objects as well as
    // components.
    EXPECT_FALSE(copy->transform().Find("Panel")->gameObject().activeSelf());
    EXPECT_EQ(order, std::vector<std::string>{"code after wired"});
    // A wired target that was destroyed is skipped.
    l.world.Destroy(target->gameObject());
    l.world.Frame(1.0f / 60.0f);
    ProbeAt(*copy, "")->onPing.Invoke();
    EXPECT_FALSE(targetRef);
    // The listener added in code belonged to the destroyed target too, so it did not run again and
    // the list keeps its one entry.
    EXPECT_EQ(order.size(), 1u);
}

// Writes a template to JSON, loads that under another name and writes it once more; both texts
// must be equal.
TEST(Templates, AWrittenTreeReadsBackTheSame)
{
    Library l;
    l.Add("templates/nail", kNail);
    GameObject* crate = l.Add("templates/crate", kCrate);
    Json written = WriteObjectTree(*crate);
    LoadContext ctx(&l.world, "written.json");
    GameObject* back = l.lib.Add("templates/written", written, ctx);
    ASSERT_NE(back, nullptr) << ctx.Summary() << written.dump(1);
    EXPECT_EQ(WriteObjectTree(*back), written);
    // Equal texts would not reveal something lost in both writes, so a reference and the doubly
    // overridden count are checked on the objects themselves.
    EXPECT_EQ(ProbeAt(*back, "")->partner.get(), ProbeAt(*back, "Nail2/Head"));
    EXPECT_EQ(ProbeAt(*back, "Nail2/Head")->count, 9);
}

// A template destroyed (a tool, a fuzz run) reads as gone: the next lookup loads it afresh, and a
// template naming it is built from the fresh copy, never from the destroyed one.
TEST(Templates, ADestroyedTemplateIsLoadedAgainNotUsedDangling)
{
    test::ContentFolder content;
    content.Write("templates/part.json", R"({"name": "Part", "children": [{"name": "Bit"}]})");
    World world(WorldOptions{.contentDir = content.path()});
    auto& lib = world.Sub<TemplateLibrary>();
    GameObject* first = lib.Get("templates/part");
    ASSERT_NE(first, nullptr);
    // The library is not told separately; the lookups below must find out by themselves that the
    // object they knew is gone.
    world.Destroy(*first);
    world.Frame(1.0f / 60.0f);
    LoadContext ctx(&world, "holder.json");
    // The holder is added before anyone asks for the part again, so placing it has to trigger the
    // new load from the file.
    GameObject* holder = lib.Add("holder", Json::parse(R"({"name": "H", "children": [{"template": "templates/part"}]})"), ctx);
    ASSERT_NE(holder, nullptr) << ctx.Summary();
    ASSERT_EQ(holder->transform().childCount(), 1);
    EXPECT_EQ(holder->transform().GetChild(0)->gameObject().name, "Part");
    GameObject* again = lib.Get("templates/part");
    ASSERT_NE(again, nullptr);
    // The name must belong to the newly loaded object, not just to the destroyed one.
    EXPECT_EQ(lib.NameOf(*again), "templates/part");
}

// One world goes through several stages: loading by name, refusing a broken file, loading assets,
// and losing templates to Destroy. The counts and lookups depend on the stages before them.
TEST(Templates, FilesLoadByNameAndABrokenOneIsRefusedOnce)
{
    test::ContentFolder content;
    content.Write("templates/nail.json", kNail);
    content.Write("templates/crate.json", kCrate);
    content.Write("templates/bad.json", R"({"name": "Bad", "components": [{"type": "Probe", "count": "many"}]})");
    // "type" picks the asset class to build, and the remaining keys match the fields reflected
    // above.
    content.Write("skins/fire.json", R"({"format": 1, "type": "TestSkin", "id": "skin_fire", "unlockLevel": 3, "tint": "#FF8000"})");
    content.Write("skins/broken.json", R"({"type": "TestSkin", "unlockLevel": 2.5})");
    World w(WorldOptions{.contentDir = content.path()});
    auto& lib = w.Sub<TemplateLibrary>();
    GameObject* crate = lib.Get("templates/crate");
    ASSERT_NE(crate, nullptr) << lib.lastError();
    EXPECT_EQ(lib.Get("templates/crate"), crate) << "loaded once";
    EXPECT_EQ(lib.NameOf(*crate), "templates/crate");
    {
        // The capture lives in this block, so the count covers the refusals made here and nothing
        // logged earlier.
        LogCapture log;
        EXPECT_EQ(lib.Get("templates/bad"), nullptr);
        EXPECT_EQ(lib.Get("templates/bad"), nullptr);
        EXPECT_EQ(log.Count("refused"), 1) << "a broken template is reported once";
        EXPECT_EQ(lib.lastError(), content / "templates/bad.json" + ": /components/0/count: expected a whole number, found \"many\"");
        EXPECT_EQ(lib.Get("templates/none"), nullptr);
        // A file that cannot be opened has no JSON path to name, so the message gives the system's
        // reason instead.
        EXPECT_EQ(lib.lastError(), "cannot open " + content / "templates/none.json" + ": No such file or directory");
    }
    // The broken template left nothing behind in the library.
    w.Frame(1.0f / 60.0f);
    // Only the crate was asked for by name; the nail came in because the crate places it.
    EXPECT_EQ(w.libraryRoot().transform().childCount(), 2) << "nail and crate only";

    auto& assets = w.Sub<AssetLibrary>();
    auto* fire = assets.Get<test::TestSkin>("skins/fire");
    ASSERT_NE(fire, nullptr) << assets.lastError();
    EXPECT_EQ(fire->id, "skin_fire");
    EXPECT_EQ(fire->unlockLevel, 3);
    EXPECT_EQ(fire->assetName, "skins/fire");
    // The green byte of "#FF8000" is hex 80, which is 128, scaled to 0..1 by dividing by 255.
    EXPECT_NEAR(fire->tint.g, 128 / 255.0f, 1e-6f);
    LogCapture log;
    EXPECT_EQ(assets.Get("skins/broken"), nullptr);
    // A fraction is refused for a whole-number field instead of being cut to 2.
    EXPECT_EQ(assets.lastError(), content / "skins/broken.json" + ": /unlockLevel: expected a whole number, found 2.5");

    // A template that game code destroys is gone by its name too: from its file when it has one, or
    // not at all, and a later placement of it reads no freed memory.
    GameObject* nail = lib.Get("templates/nail");
    ASSERT_NE(nail, nullptr);
    w.Destroy(nail);
    LoadContext ctx(&w, "made.json");
    // This template exists only in memory: the content folder has no file for its name, unlike the
    // nail.
    GameObject* made = lib.Add("made/thing", Json::parse(R"({"name": "Thing"})"), ctx);
    ASSERT_NE(made, nullptr);
    w.Destroy(made);
    w.Frame(1.0f / 60.0f);
    GameObject* again = lib.Get("templates/nail");
    ASSERT_NE(again, nullptr) << "read again from its file";
    // Finding the child with its Probe shows that the whole tree was read again, not just a root.
    EXPECT_NE(ProbeAt(*again, "Head"), nullptr);
    EXPECT_EQ(lib.Get("made/thing"), nullptr);
    LoadContext placing(&w, "placing.json");
    // The name leads to neither a living object nor a file, so the template that places it is
    // refused as a whole.
    EXPECT_EQ(lib.Add("placing", Json::parse(R"({"name": "P", "children": [{"template": "made/thing"}]})"), placing), nullptr);
}

} // namespace
} // namespace gh
