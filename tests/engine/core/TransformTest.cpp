// Transforms, the object tree and the ways of finding objects and components.
#include "engine/core/Log.h"
#include "support/Probe.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

// The tolerance is absolute and applies to each axis by itself, so a failure names the component
// that is off.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, WorldPoseFollowsTheParents)
{
    World w;
    Transform& parent = w.CreateObject("P")->transform();
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalRotation(Euler(0, 90, 0)); // +Z turns to +X in a left-handed world
    parent.SetLocalScale(Vector3(2.0f));
    Transform& child = w.CreateObject("C", &parent)->transform();
    child.SetLocalPosition({0, 0, 1});
    // The parent's scale, rotation and position apply in that order: (0, 0, 1) doubles to (0, 0,
    // 2), turns to (2, 0, 0) and shifts by 10 to (12, 0, 0).
    ExpectNear(child.position(), {12, 0, 0});
    ExpectNear(child.forward(), {1, 0, 0});
    ExpectNear(parent.TransformPoint({0, 1, 1}), {12, 2, 0});
    ExpectNear(parent.InverseTransformPoint({12, 2, 0}), {0, 1, 1});
    ExpectNear(child.lossyScale(), Vector3(2.0f));
    // SetPosition takes a world position, so the parent's pose has to be undone: the offset (0, 0,
    // 4) becomes (-4, 0, 0) in the parent's axes, then halves.
    child.SetPosition({10, 0, 4});
    ExpectNear(child.localPosition(), {-2, 0, 0}); // world +Z is the parent's -X, at half scale

    // Euler angles read back as they were set.
    for (Vector3 e : {Vector3(10, 20, 30), Vector3(0, 270, 0), Vector3(350, 5, 90)}) {
        Transform& t = w.CreateObject("E")->transform();
        t.SetEulerAngles(e);
        // Directions are compared instead of the angles, because more than one Euler triple can
        // describe the same rotation.
        ExpectNear(Euler(t.eulerAngles()) * Vec3::forward, Euler(e) * Vec3::forward);
    }
}

TEST(Transform, LookAtTurnsForwardToTheTarget)
{
    World w;
    Transform& eye = w.CreateObject("Eye")->transform();
    eye.SetPosition({1, 2, 3});
    for (Vector3 target : {Vector3(1, 2, 10), Vector3(-5, 2, 3), Vector3(4, 6, -1)}) {
        eye.LookAt(target);
        ExpectNear(eye.forward(), Normalized(target - eye.position()));
        EXPECT_GE(eye.up().y, 0.0f) << "stays upright";
    }
    Quaternion before = eye.rotation();
    eye.LookAt(eye.position()); // no direction: unchanged
    // A quaternion and its negation are the same rotation, so the absolute value of the dot
    // product is what must be near 1.
    EXPECT_NEAR(glm::abs(glm::dot(before, eye.rotation())), 1.0f, 1e-6f);
}

TEST(Transform, ReparentingKeepsTheWorldPoseOrTheLocalOne)
{
    World w;
    Transform& a = w.CreateObject("A")->transform();
    a.SetPosition({5, 0, 0});
    a.SetRotation(Euler(0, 45, 0));
    a.SetLocalScale(Vector3(2.0f));
    Transform& t = w.CreateObject("T")->transform();
    t.SetPosition({1, 1, 1});
    // Passing true keeps the world pose, so the local values are recomputed: under a parent scaled
    // by 2 the local scale must become 0.5 for lossyScale to stay 1.
    t.SetParent(&a, true);
    ExpectNear(t.position(), {1, 1, 1});
    ExpectNear(t.lossyScale(), Vector3(1.0f));
    // Passing false keeps the local numbers, which without a parent become the world pose. The
    // object then joins the end of the scene's root list.
    t.SetParent(nullptr, false);
    EXPECT_EQ(t.parent(), nullptr);
    EXPECT_EQ(w.activeScene().rootObjects().back(), &t.gameObject());
    Vector3 local = t.localPosition();
    t.SetParent(&a, false);
    ExpectNear(t.localPosition(), local);
    // A cycle is refused.
    a.SetParent(&t);
    EXPECT_EQ(a.parent(), nullptr);
    // The refused call must leave both links as they were, with t still under a.
    EXPECT_EQ(t.parent(), &a);
}

TEST(Transform, PathsAndSearches)
{
    World w;
    GameObject* rig = w.CreateObject("Rig");
    GameObject* hips = w.CreateObject("Hips", &rig->transform());
    GameObject* hand = w.CreateObject("HandR", &hips->transform());
    hand->tag = "Hand";
    hand->AddComponent<test::TickCounter>();
    GameObject* off = w.CreateObject("Off", &hips->transform());
    off->AddComponent<test::TickCounter>();
    // Only the object is switched off; its component stays attached, which is what the searches
    // below tell apart.
    off->SetActive(false);

    EXPECT_EQ(rig->transform().Find("Hips/HandR"), &hand->transform());
    EXPECT_EQ(rig->transform().Find("Hips/Nope"), nullptr);
    EXPECT_EQ(rig->transform().FindDeep("HandR"), &hand->transform());
    // The path leaves out the root's own name, so it can be passed back to Find on the root.
    // World::Find needs the root's name in a path, but also takes a bare name at any depth.
    EXPECT_EQ(hand->transform().PathFromRoot(), "Hips/HandR");
    EXPECT_EQ(w.Find("Rig/Hips/HandR"), hand);
    EXPECT_EQ(w.Find("HandR"), hand);
    EXPECT_EQ(w.Find("Off"), nullptr) << "inactive objects are not found";
    EXPECT_EQ(w.FindWithTag("Hand"), hand);
    EXPECT_EQ(w.FindGameObjectsWithTag("Hand").size(), 1u);
    EXPECT_EQ(rig->GetComponentsInChildren<test::TickCounter>().size(), 1u);
    // Passing true also counts components on inactive objects, so Off joins HandR.
    EXPECT_EQ(rig->GetComponentsInChildren<test::TickCounter>(true).size(), 2u);
    EXPECT_EQ(w.FindObjectsOfType<test::TickCounter>().size(), 1u);
    // The search upwards begins at the object itself, not at its parent.
    EXPECT_EQ(hand->GetComponentInParent<test::TickCounter>(), hand->GetComponent<test::TickCounter>());
    EXPECT_EQ(hand->transform().root().gameObject().name, "Rig");
}

TEST(Transform, MovingUnderAnInactiveParentDisablesAndBack)
{
    test::JournalScope journal;
    World w;
    GameObject* shelf = w.CreateObject("Shelf");
    shelf->SetActive(false);
    auto* p = w.CreateObject("Box")->AddComponent<test::Probe>();
    p->label = "Box";
    // Creating the probe may already have written entries; clearing them leaves only what the two
    // moves cause.
    test::Journal().clear();
    // Box itself stays switched on. It is disabled only because its new parent is inactive, so
    // leaving that parent enables it again.
    p->transform().SetParent(&shelf->transform());
    EXPECT_EQ(test::Journal(), std::vector<std::string>{"Box.OnDisable"});
    p->transform().SetParent(nullptr);
    EXPECT_EQ(test::Journal(), (std::vector<std::string>{"Box.OnDisable", "Box.OnEnable"}));
}

TEST(Transform, AChildMovedUnderAKeptObjectLeavesTheSceneWithIt)
{
    World w;
    GameObject* keep = w.CreateObject("Keep");
    w.DontDestroyOnLoad(*keep);
    GameObject* loose = w.CreateObject("Loose");
    w.CreateObject("Inner", &loose->transform());
    loose->transform().SetParent(&keep->transform());
    EXPECT_EQ(loose->scene(), &w.persistentScene());
    // Only Loose was reparented, yet its whole subtree has to change scene, or Inner would go with
    // the old scene on the next load.
    EXPECT_EQ(loose->transform().Find("Inner")->gameObject().scene(), &w.persistentScene());
    w.AddScene("Empty", [](World&, Scene&) {});
    ASSERT_TRUE(w.LoadSceneNow("Empty"));
    EXPECT_NE(w.Find("Keep/Loose/Inner"), nullptr);
}

TEST(Random, TheSameSeedGivesTheSameSequence)
{
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        float x = a.Range(-3.0f, 3.0f);
        EXPECT_EQ(x, b.Range(-3.0f, 3.0f));
        EXPECT_GE(x, -3.0f);
        EXPECT_LE(x, 3.0f);
        // The integer range leaves out its upper bound, unlike the checks on the float range,
        // which allow 3 itself.
        int n = a.Range(0, 5);
        EXPECT_EQ(n, b.Range(0, 5));
        EXPECT_TRUE(n >= 0 && n < 5);
        differs |= c.Range(-3.0f, 3.0f) != x;
        // The result is dropped; the draw keeps c at the same place in its sequence as a and b.
        c.Range(0, 5);
    }
    EXPECT_TRUE(differs);
    // An empty integer range gives back its lower bound.
    EXPECT_EQ(a.Range(4, 4), 4);
    EXPECT_LE(Magnitude(a.insideUnitSphere()), 1.0f);
    EXPECT_NEAR(Magnitude(a.onUnitSphere()), 1.0f, 1e-5f);
}

TEST(Log, ListenersSeeEveryLineOnceAndMayLogThemselves)
{
    std::vector<std::string> seen;
    int id = Log::AddListener([&](LogLevel level, std::string_view text) {
        seen.push_back(std::string(level == LogLevel::Error ? "E " : "I ") + std::string(text));
        Log::Info("echo from a listener"); // must not recurse for ever
    });
    Log::Info("[GAMEMANAGER] SAVED");
    Log::Error("boom");
    Log::RemoveListener(id);
    Log::Info("after removal");
    // Two entries prove three things: each line arrives once, the echoes logged inside the
    // listener do not come back to it, and nothing arrives after removal.
    EXPECT_EQ(seen, (std::vector<std::string>{"I [GAMEMANAGER] SAVED", "E boom"}));
}

} // namespace
} // namespace gh
