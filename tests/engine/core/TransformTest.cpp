// Transforms, the object tree and the ways of finding objects and components.
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "support/Probe.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

// Compares component by component with an absolute tolerance, since the poses pass through
// rotations and matrices that round.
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
    // The child's (0,0,1) is scaled to (0,0,2), turned to (2,0,0) and then moved by the parent's
    // position to (12,0,0).
    ExpectNear(child.position(), {12, 0, 0});
    ExpectNear(child.forward(), {1, 0, 0});
    // Scale gives (0,2,2), the turn gives (2,2,0) and the move gives (12,2,0). The inverse below
    // undoes the same steps in reverse order.
    ExpectNear(parent.TransformPoint({0, 1, 1}), {12, 2, 0});
    ExpectNear(parent.InverseTransformPoint({12, 2, 0}), {0, 1, 1});
    ExpectNear(child.lossyScale(), Vector3(2.0f));
    child.SetPosition({10, 0, 4});
    // The offset from the parent is (0,0,4); turning it back gives (-4,0,0) and dividing by the
    // scale of 2 gives (-2,0,0).
    ExpectNear(child.localPosition(), {-2, 0, 0}); // world +Z is the parent's -X, at half scale

    // Euler angles read back as they were set.
    for (Vector3 e : {Vector3(10, 20, 30), Vector3(0, 270, 0), Vector3(350, 5, 90)}) {
        Transform& t = w.CreateObject("E")->transform();
        t.SetEulerAngles(e);
        // Compares where both rotations send forward rather than the three numbers, because
        // different angles can mean the same turn, such as 270 and -90.
        ExpectNear(Euler(t.eulerAngles()) * Vec3::forward, Euler(e) * Vec3::forward);
    }
}

TEST(Transform, LookAtTurnsForwardToTheTarget)
{
    World w;
    Transform& eye = w.CreateObject("Eye")->transform();
    eye.SetPosition({1, 2, 3});
    // Straight ahead, level to the side, and above and behind, which is the direction (3,4,-4).
    for (Vector3 target : {Vector3(1, 2, 10), Vector3(-5, 2, 3), Vector3(4, 6, -1)}) {
        eye.LookAt(target);
        ExpectNear(eye.forward(), Normalized(target - eye.position()));
        EXPECT_GE(eye.up().y, 0.0f) << "stays upright";
    }
    Quaternion before = eye.rotation();
    eye.LookAt(eye.position()); // no direction: unchanged
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is what has to be 1.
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
    // With true the local values are worked out again to hold the world pose: under a parent of
    // scale 2 the local scale becomes 0.5, so the world scale stays 1.
    t.SetParent(&a, true);
    ExpectNear(t.position(), {1, 1, 1});
    ExpectNear(t.lossyScale(), Vector3(1.0f));
    // With false the local values stay as they are and the world pose changes instead. An object
    // that becomes a root is put at the end of the scene's roots.
    t.SetParent(nullptr, false);
    EXPECT_EQ(t.parent(), nullptr);
    EXPECT_EQ(w.activeScene().rootObjects().back(), &t.gameObject());
    Vector3 local = t.localPosition();
    t.SetParent(&a, false);
    ExpectNear(t.localPosition(), local);
    // A cycle is refused.
    a.SetParent(&t);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(t.parent(), &a);
}

// World values worked out afresh from the local poses, the way the uncached code did.
struct FreshPose {
    Matrix4 matrix{1.0f};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1.0f};
    Vector3 position{0.0f};
};

// Collects the transforms from t up to its root, putting each at the front, then combines them
// from the root down so that a parent's value always stands left of its child's.
FreshPose FreshPoseOf(const Transform& t)
{
    std::vector<const Transform*> chain;
    for (const Transform* p = &t; p; p = p->parent()) chain.insert(chain.begin(), p);
    FreshPose f;
    // The root's values are taken as they are, not multiplied into an identity or normalized,
    // because the comparison is bit for bit and an extra step could change the last bit.
    for (size_t i = 0; i < chain.size(); ++i) {
        const Transform& c = *chain[i];
        Matrix4 local = glm::translate(Matrix4(1.0f), c.localPosition()) * glm::mat4_cast(c.localRotation()) *
                        glm::scale(Matrix4(1.0f), c.localScale());
        f.matrix = i == 0 ? local : f.matrix * local;
        f.rotation = i == 0 ? c.localRotation() : glm::normalize(f.rotation * c.localRotation());
        // The world scale is the plain product of the local scales, component by component, with
        // no regard to the rotations between them.
        f.scale = i == 0 ? c.localScale() : f.scale * c.localScale();
    }
    // Taken through the parent's TransformPoint rather than from the last column of the matrix, as
    // the two routes can round differently.
    f.position = t.parent() ? t.parent()->TransformPoint(t.localPosition()) : t.localPosition();
    return f;
}

// Reads one cached value (or all) and compares it bit for bit with a fresh one.
void ExpectFresh(const Transform& t, int which, const std::string& context)
{
    FreshPose f = FreshPoseOf(t);
    SCOPED_TRACE(context + ", " + t.gameObject().name);
    if (which == 0 || which == 1) {
        EXPECT_TRUE(t.localToWorldMatrix() == f.matrix);
    }
    if (which == 0 || which == 2) {
        EXPECT_TRUE(t.rotation() == f.rotation);
    }
    if (which == 0 || which == 3) {
        EXPECT_TRUE(t.lossyScale() == f.scale);
    }
    if (which == 0 || which == 4) {
        EXPECT_TRUE(t.position() == f.position);
    }
}

TEST(Transform, CachedWorldValuesFollowEveryChangeOfTheTree)
{
    // Random moves, turns, rescales and reparentings of a small tree, with reads of some values of
    // some transforms between them, so caches are left half filled in every pattern.
    World w;
    std::vector<Transform*> ts;
    // Makes two chains: T0 to T3 with T0 as root, and T4 to T6 with T4 as root. T6, the last one,
    // is the leaf whose change stamp is watched below.
    for (int i = 0; i < 7; ++i) {
        Transform* parent = i == 0 || i == 4 ? nullptr : ts[size_t(i - 1)];
        ts.push_back(&w.CreateObject("T" + std::to_string(i), parent)->transform());
    }
    // A fixed seed, so a failing step number can be reached again.
    Random rng(31);
    auto vec = [&](float lo, float hi) { return Vector3(rng.Range(lo, hi), rng.Range(lo, hi), rng.Range(lo, hi)); };
    for (int step = 0; step < 600; ++step) {
        Transform& t = *ts[size_t(rng.Range(0, int(ts.size())))];
        // 0 to 5 change a pose, 6 changes the parent and 7 changes nothing.
        const int op = rng.Range(0, 8);
        const std::string context = "step " + std::to_string(step) + " op " + std::to_string(op);
        const uint64_t stampBefore = ts.back()->changeStamp();
        // Asked before the operation, together with the stamp, because a reparenting may alter who
        // is above the leaf.
        const bool leafBelow = ts.back()->IsChildOf(t);
        switch (op) {
        case 0: t.SetLocalPosition(vec(-3, 3)); break;
        case 1: t.SetLocalRotation(Euler(vec(-180, 180))); break;
        case 2: t.SetLocalScale(vec(0.5f, 2)); break;
        case 3: t.SetPosition(vec(-5, 5)); break;
        case 4: t.Rotate(vec(-30, 30), Space::World); break;
        case 5: t.SetPositionAndRotation(vec(-5, 5), Euler(vec(-90, 90))); break;
        case 6: {
            // One time in four the transform becomes a root. Otherwise the target is picked freely
            // and may lie below t, in which case the move is refused and the tree must still read
            // correctly.
            Transform* to = rng.Range(0, 4) == 0 ? nullptr : ts[size_t(rng.Range(0, int(ts.size())))];
            t.SetParent(to, rng.Range(0, 2) == 0);
            break;
        }
        default: break; // only reads
        }
        // A pose change anywhere above the leaf has to reach its stamp. Operation 6 is left out,
        // since it may be refused.
        if (op < 6 && leafBelow) {
            EXPECT_NE(ts.back()->changeStamp(), stampBefore) << context;
        }
        if (op == 7) {
            EXPECT_EQ(ts.back()->changeStamp(), stampBefore) << context;
        }
        // Zero to three reads, each of a single value from 1 to 4. The full check, 0, is kept for
        // the end, as reading everything at each step would leave no cache half filled.
        const int reads = rng.Range(0, 4);
        for (int r = 0; r < reads; ++r) ExpectFresh(*ts[size_t(rng.Range(0, int(ts.size())))], rng.Range(1, 5), context);
    }
    for (Transform* t : ts) ExpectFresh(*t, 0, "end");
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
    // Switched off after its component was added; the counts below of one or two depend on whether
    // inactive objects are included.
    off->SetActive(false);

    // A transform's Find takes a path that starts at its children, so Rig itself is not named.
    // PathFromRoot leaves the root out in the same way, while World::Find expects a path to begin
    // with it.
    EXPECT_EQ(rig->transform().Find("Hips/HandR"), &hand->transform());
    EXPECT_EQ(rig->transform().Find("Hips/Nope"), nullptr);
    EXPECT_EQ(rig->transform().FindDeep("HandR"), &hand->transform());
    EXPECT_EQ(hand->transform().PathFromRoot(), "Hips/HandR");
    EXPECT_EQ(w.Find("Rig/Hips/HandR"), hand);
    EXPECT_EQ(w.Find("HandR"), hand);
    EXPECT_EQ(w.Find("Off"), nullptr) << "inactive objects are not found";
    EXPECT_EQ(w.FindWithTag("Hand"), hand);
    EXPECT_EQ(w.FindGameObjectsWithTag("Hand").size(), 1u);
    EXPECT_EQ(rig->GetComponentsInChildren<test::TickCounter>().size(), 1u);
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
    // Drops what the Probe wrote on being added, so that just the two moves are recorded.
    test::Journal().clear();
    // OnDisable and OnEnable run inside SetParent, with no frame needed, and coming back does not
    // wake the Probe a second time.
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
    // Keep is already in the persistent scene at this point, so joining it must move Loose and
    // also Inner, which is not touched directly.
    loose->transform().SetParent(&keep->transform());
    EXPECT_EQ(loose->scene(), &w.persistentScene());
    EXPECT_EQ(loose->transform().Find("Inner")->gameObject().scene(), &w.persistentScene());
    w.AddScene("Empty", [](World&, Scene&) {});
    // Loading clears the previous active scene. Had Inner still belonged to it, the search below
    // would find nothing.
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
        int n = a.Range(0, 5);
        EXPECT_EQ(n, b.Range(0, 5));
        // For integers the upper end is excluded, so Range(0, 5) gives 0 to 4.
        EXPECT_TRUE(n >= 0 && n < 5);
        differs |= c.Range(-3.0f, 3.0f) != x;
        // The result is not needed; the draw keeps c in step with a and b, so that the floats
        // compared stand at the same place in their sequences.
        c.Range(0, 5);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Range(4, 4), 4);
    EXPECT_LE(Magnitude(a.insideUnitSphere()), 1.0f);
    EXPECT_NEAR(Magnitude(a.onUnitSphere()), 1.0f, 1e-5f);
}

TEST(Log, ListenersSeeEveryLineOnceAndMayLogThemselves)
{
    std::vector<std::string> seen;
    // The listener holds a reference to seen, so it is removed below before seen goes out of
    // scope.
    int id = Log::AddListener([&](LogLevel level, std::string_view text) {
        seen.push_back(std::string(level == LogLevel::Error ? "E " : "I ") + std::string(text));
        Log::Info("echo from a listener"); // must not recurse for ever
    });
    Log::Info("[GAMEMANAGER] SAVED");
    Log::Error("boom");
    Log::RemoveListener(id);
    Log::Info("after removal");
    // Neither the echoes logged from inside the listener nor the line after its removal came back
    // to it.
    EXPECT_EQ(seen, (std::vector<std::string>{"I [GAMEMANAGER] SAVED", "E boom"}));
}

} // namespace
} // namespace gh
