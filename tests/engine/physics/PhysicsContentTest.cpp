/*
 * Checks that physics set up from data behaves as that data says, by running short simulations and
 * comparing positions, speeds and counts. The fixture-based tests share one pattern: build objects
 * in the fixture's own world, step it 0.02 s at a time, then measure, so what is read depends on
 * the steps taken before it. Materials and templates go through the world's libraries, which take
 * ownership and hand back plain pointers for the tests to use. The settings test needs no world:
 * it writes small JSON files, loads them and looks at the result or the error text.
 */
#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/Cloth.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicMaterial.h"
#include "samples/PhysicsScenes.h"
#include "engine/reflect/Templates.h"
#include <filesystem>
#include <fstream>

namespace gh::test {
namespace {

// Loads one template and makes two copies, then checks the fields as read, the links between the
// parts of one copy and the motion of both. Two copies are needed to show that neither shares a
// body with the other.
TEST_F(PhysicsTest, TemplatesSetEveryPhysicsFieldAndCopiesKeepTheirJointsInside)
{
    auto ice = std::make_unique<PhysicMaterial>();
    ice->dynamicFriction = 0;
    // Read back below through the copy's collider, which shows that "@physics/ice" in the JSON led
    // to this material.
    ice->staticFriction = 0.666f;
    world.Sub<AssetLibrary>().Add("physics/ice", std::move(ice));
    // The "#" in connectedBody has to end up as the body on the lamp's root, as checked below. The
    // swing2Limit is left out so that its default can be tested, and the hinge is disabled so that
    // its motor does not drive the shade.
    Json doc = Json::parse(R"({
      "format": 1, "name": "Lamp", "layer": "Props",
      "components": [
        {"type": "Rigidbody", "mass": 3, "isKinematic": true, "constraints": ["FreezeRotationX", "FreezeRotationZ"]},
        {"type": "BoxCollider", "size": [0.2, 0.2, 0.2], "sharedMaterial": "@physics/ice"}
      ],
      "children": [{"name": "Shade", "position": [0, -1, 0],
        "components": [
          {"type": "Rigidbody", "collisionDetectionMode": "Continuous", "interpolation": "Interpolate"},
          {"type": "SphereCollider", "radius": 0.3, "isTrigger": false},
          {"type": "CharacterJoint", "connectedBody": "#", "anchor": [0, 1, 0], "axis": [0, 1, 0],
           "lowTwistLimit": {"limit": -30}, "highTwistLimit": {"limit": 30}, "swing1Limit": {"limit": 45}},
          {"type": "HingeJoint", "useMotor": true, "motor": {"targetVelocity": 90, "force": 5}, "enabled": false}
        ]}]
    })");
    LoadContext ctx(&world, "lamp.json");
    GameObject* tmpl = world.Sub<TemplateLibrary>().Add("templates/lamp", doc, ctx);
    ASSERT_NE(tmpl, nullptr) << ctx.Summary();
    ASSERT_TRUE(ctx.ok()) << ctx.Summary();
    // The copies stand 5 m apart, so a push on one shows up as a change in the other only if they
    // are wrongly linked.
    GameObject* a = Instantiate(*tmpl, {0, 3, 0}, kIdentityRotation);
    GameObject* b = Instantiate(*tmpl, {5, 3, 0}, kIdentityRotation);
    auto* rb = a->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass, 3);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    EXPECT_FLOAT_EQ(a->GetComponent<BoxCollider>()->material()->staticFriction, 0.666f);
    EXPECT_EQ(a->layer, a->world().layers().NameToLayer("Props"));
    // The pointer stays null when the child has no Rigidbody, and the ASSERT then ends the test
    // before the lines that use it.
    GameObject* shade = a->transform().Find("Shade")->gameObject().GetComponent<Rigidbody>() ? &a->transform().Find("Shade")->gameObject() : nullptr;
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->GetComponent<Rigidbody>()->collisionDetectionMode, CollisionDetectionMode::Continuous);
    auto* joint = shade->GetComponent<CharacterJoint>();
    EXPECT_EQ(joint->connectedBody.get(), rb) << "the copy's joint holds the copy's body";
    EXPECT_FLOAT_EQ(joint->lowTwistLimit.limit, -30);
    EXPECT_FLOAT_EQ(joint->swing1Limit.limit, 45);
    EXPECT_FLOAT_EQ(joint->swing2Limit.limit, 40) << "unset fields keep their defaults";
    EXPECT_FALSE(shade->GetComponent<HingeJoint>()->enabled());
    EXPECT_FLOAT_EQ(shade->GetComponent<HingeJoint>()->motor.targetVelocity, 90);
    // Both lamps hang: the shade swings below its kinematic holder and stays joined.
    shade->GetComponent<Rigidbody>()->AddForce({3, 0, 0}, ForceMode::VelocityChange);
    Step(100);
    // The joint's anchor is 1 m above the shade's centre, and the shade sits 1 m below the lamp,
    // so the anchor falls on the lamp's origin. The distance therefore stays 1 m at whatever angle
    // the shade swings.
    EXPECT_NEAR(Distance(shade->transform().position(), a->transform().position()), 1.0f, 0.03f);
    EXPECT_GT(shade->transform().position().x, 0.05f);
    Transform* otherShade = b->transform().Find("Shade");
    EXPECT_NEAR(otherShade->position().x, 5.0f, 1e-3f) << "the second copy was not pushed";
    EXPECT_NEAR(otherShade->position().y, 2.0f, 0.03f);
    // The template itself never joins the simulation.
    EXPECT_EQ(physics.stats().bodies, 4);
}

// Runs one ball and floor per combine mode and compares the ball's highest upward speed with a
// range, then slides two boxes to compare friction.
TEST_F(PhysicsTest, BouncinessAndFrictionCombineAsTheirModesSay)
{
    // The ranges surround bounciness times 6.3 m/s: the average of 1 and 0 gives about 3.15, the
    // maximum 6.3 and the minimum 0.
    struct Case { const char* what; float bounceA; float bounceB; PhysicMaterialCombine mode; float minUp; float maxUp; };
    // A ball dropped from 2 m hits at about 6.3 m/s; it leaves at bounciness times that (with no
    // bounce, Bullet's push out of the overlap still lifts it a little).
    const Case cases[] = {
        {"no bounce", 0, 0, PhysicMaterialCombine::Average, -0.1f, 0.6f},
        {"average of 1 and 0", 1, 0, PhysicMaterialCombine::Average, 2.5f, 3.8f},
        {"maximum of 1 and 0", 1, 0, PhysicMaterialCombine::Maximum, 5.3f, 6.8f},
        {"minimum of 1 and 0", 1, 0, PhysicMaterialCombine::Minimum, -0.1f, 0.6f},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ma = std::make_unique<PhysicMaterial>();
        ma->bounciness = c.bounceA;
        // The mode is set on the ball's material alone. The floor keeps its default, which cannot
        // be both Maximum and Minimum, so those two cases together show that the ball's mode
        // counts.
        ma->bounceCombine = c.mode;
        auto mb = std::make_unique<PhysicMaterial>();
        mb->bounciness = c.bounceB;
        // The index keeps the library names distinct, "b0a" and "b0b" for the first case. It must
        // not move on until both names are made, which is why it is incremented further down.
        PhysicMaterial* pa = static_cast<PhysicMaterial*>(world.Sub<AssetLibrary>().Add("b" + std::to_string(i) + "a", std::move(ma)));
        PhysicMaterial* pb = static_cast<PhysicMaterial*>(world.Sub<AssetLibrary>().Add("b" + std::to_string(i) + "b", std::move(mb)));
        // Earlier cases stay in the world. Floors 3 m wide at 4 m spacing leave a 1 m gap, so the
        // cases do not touch.
        float x = float(i++) * 4.0f;
        GameObject* floor = Box("Floor", {x, -0.5f, 0}, {3, 1, 3}, 0);
        floor->GetComponent<BoxCollider>()->sharedMaterial = pb;
        GameObject* ball = Ball("Ball", {x, 2.5f, 0}, 0.5f, 1);
        ball->GetComponent<SphereCollider>()->sharedMaterial = pa;
        auto* rb = ball->GetComponent<Rigidbody>();
        // Starts far below any real speed so that the first step replaces it. One step of falling
        // already gives about -0.2 m/s, so reaching a minUp of -0.1 means the floor did stop the
        // ball.
        float up = -1e9f;
        // The 2 m drop takes about 0.64 s, or 32 steps, which leaves time in the 60 to see the
        // bounce.
        for (int s = 0; s < 60; ++s) {
            Step();
            up = std::max(up, rb->velocity().y);
        }
        EXPECT_GE(up, c.minUp);
        EXPECT_LE(up, c.maxUp);
    }
    // Friction: a box sliding at 3 m/s on ice (0 friction, Minimum) keeps going; on rubber it stops.
    auto iceMat = std::make_unique<PhysicMaterial>();
    iceMat->dynamicFriction = 0;
    // With Minimum, a friction of 0 gives 0 whatever the other box's friction is, so the slider
    // needs no material of its own.
    iceMat->frictionCombine = PhysicMaterialCombine::Minimum;
    auto* ice = static_cast<PhysicMaterial*>(world.Sub<AssetLibrary>().Add("ice", std::move(iceMat)));
    GameObject* rink = Box("Rink", {0, -0.5f, 20}, {40, 1, 4}, 0);
    GameObject* slider = Box("Slider", {-15, 0.25f, 20}, {0.5f, 0.5f, 0.5f}, 1);
    GameObject* road = Box("Road", {0, -0.5f, 30}, {40, 1, 4}, 0);
    GameObject* stopper = Box("Stopper", {-15, 0.25f, 30}, {0.5f, 0.5f, 0.5f}, 1);
    (void)road;
    rink->GetComponent<BoxCollider>()->sharedMaterial = ice;
    Step(5);
    slider->GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
    stopper->GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
    // In 2 s the slider covers about 6 m, from x = -15 to -9, well inside the rink, which ends at
    // x = 20.
    Step(100);
    EXPECT_NEAR(slider->GetComponent<Rigidbody>()->velocity().x, 3.0f, 0.1f);
    EXPECT_LT(stopper->GetComponent<Rigidbody>()->velocity().x, 0.05f);
}

// Loads one good file and checks the values, then several bad ones, each of which must fail with a
// message that names the file and the place in it.
TEST(PhysicsSettingsTest, ReportsBadEntriesByPath)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "gravhand_physics_settings";
    fs::create_directories(dir);
    auto write = [&](const char* text) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the caller loads it. Each call overwrites the same file.
        std::ofstream(dir / "physics.json") << text;
        return (dir / "physics.json").string();
    };
    PhysicsSettings s;
    std::string error;
    EXPECT_TRUE(PhysicsSettings::Load(write(R"({"format": 1, "layers": ["Default", "", "Water"],
        "ignoreCollisions": [["Water", "*"]], "gravity": [0, -20, 0]})"), s, error)) << error;
    EXPECT_EQ(s.layerNames[2], "Water");
    // Pairing "Water" with "*" clears the whole mask of layer 2. The rule works both ways: layer 0
    // loses bit 2 but keeps bit 0, its collisions with itself.
    EXPECT_EQ(s.collisionMasks[2], 0u);
    EXPECT_EQ(s.collisionMasks[0] & (1u << 2), 0u);
    EXPECT_EQ(s.collisionMasks[0] & 1u, 1u);
    EXPECT_FLOAT_EQ(s.gravity.y, -20);
    struct Case { const char* text; const char* message; };
    // The message is searched for as a part of the error, so it may be shortened. Indexes in the
    // paths count from 0: "/ignoreCollisions/0/1" is the second name of the first pair.
    const Case cases[] = {
        {R"({"layers": ["A", "A"]})", "/layers/1: layer name \"A\" is used twice"},
        {R"({"layers": ["A"], "ignoreCollisions": [["A", "B"]]})", "/ignoreCollisions/0/1: unknown layer \"B\""},
        {R"({"ignoreCollisions": [["A"]]})", "/ignoreCollisions/0: expected a pair of layer names"},
        {R"({"gravity": [0, "down", 0]})", "/gravity"},
        {R"({"format": 99})", "format"},
        {R"({"layer": []})", "/layer: unknown key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Emptied so that text left from the case before cannot satisfy the searches below.
        error.clear();
        EXPECT_FALSE(PhysicsSettings::Load(write(c.text), s, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find("physics.json"), std::string::npos) << "names the file: " << error;
    }
    // The checks above are EXPECTs, which let the test go on after a failure, so a failed one does
    // not skip this cleanup.
    fs::remove_all(dir);
}

TEST_F(PhysicsTest, ClothHangsFromItsPinnedEdgeAndWrapsAroundASphere)
{
    GameObject* flag = world.CreateObject("Flag");
    flag->transform().SetPosition({0, 3, 0});
    auto* cloth = flag->AddComponent<Cloth>();
    cloth->resolutionX = 8;
    cloth->resolutionY = 8;
    cloth->pin = ClothPin::LeftEdge;
    Step(150);
    const auto& v = cloth->vertices();
    // A grid of 8 x 8 points has 7 x 7 cells, each of two triangles with three indices, hence 7 *
    // 7 * 6 = 294.
    ASSERT_EQ(v.size(), 64u);
    EXPECT_EQ(cloth->triangles().size(), 7u * 7u * 6u);
    // The pole edge stays put; the free edge has swung down below it.
    EXPECT_NEAR(v[0].x, 0.0f, 1e-4f);
    // These vertices are relative to the flag: the pinned corner reads 0 although the object
    // stands at y = 3.
    EXPECT_NEAR(v[0].y, 0.0f, 1e-4f);
    EXPECT_LT(v[7].y, -0.4f) << "the free top corner droops";
    // Eight points leave seven gaps, about 0.143 each over a width of 1. The factor allows 15
    // percent more, about 0.164.
    for (size_t i = 1; i < 8; ++i) EXPECT_LE(Distance(v[i - 1], v[i]), 1.0f / 7.0f * 1.15f) << "no stretching";
    // Moving the pole carries the cloth along.
    flag->transform().SetPosition({5, 3, 0});
    Step(100);
    // Measures the horizontal distance from the pole's new place at x = 5 and ignores height.
    // Cloth left behind at the old place would be about 5 m off.
    for (const Vector3& p : cloth->worldVertices()) EXPECT_LT(glm::length(Vector2(p.x - 5, p.z)), 1.2f);

    // A net pinned at its top drapes over a sphere below it instead of passing through.
    GameObject* net = world.CreateObject("Net");
    net->transform().SetPosition({20, 2, -0.5f});
    net->transform().SetEulerAngles({90, 0, 0}); // lying flat: local -y runs along world +z
    auto* netCloth = net->AddComponent<Cloth>();
    netCloth->pin = ClothPin::TopCorners;
    GameObject* ballObj = world.CreateObject("Ball");
    ballObj->transform().SetPosition({20.5f, 1.5f, 0});
    auto* sphere = ballObj->AddComponent<SphereCollider>();
    sphere->radius = 0.3f;
    // The second sphere of the pair is null, so this entry stands for a single sphere. Its top is
    // at 1.5 + 0.3 = 1.8, which is 0.2 below the net's starting height.
    netCloth->sphereColliders.push_back({sphere, nullptr});
    Step(100);
    // Looks at the vertices, not the triangles between them. The last term allows 1 mm of error.
    for (const Vector3& p : netCloth->worldVertices())
        EXPECT_GE(Distance(p, {20.5f, 1.5f, 0}), 0.3f + netCloth->collisionMargin - 1e-3f);
}

// Lets a stack settle, records it, throws a heavy ball at it and compares each crate with its own
// earlier position.
TEST_F(PhysicsTest, ThrownBodyTopplesAStackOfCrates)
{
    BuildGround(world);
    auto crates = BuildCrateStack(world, {0, 0, 4}, 2, 5);
    Step(50);
    for (GameObject* c : crates) EXPECT_TRUE(c->GetComponent<Rigidbody>()->IsSleeping() || Magnitude(c->GetComponent<Rigidbody>()->velocity()) < 0.05f);
    float topBefore = 0;
    for (GameObject* c : crates) topBefore = std::max(topBefore, c->transform().position().y);
    std::vector<float> heights;
    // Stored in the order of the crates, so index i below compares a crate with its own height.
    for (GameObject* c : crates) heights.push_back(c->transform().position().y);
    // Thrown at the second row, between the two columns.
    GameObject* ball = Ball("Thrown", {0, 0.7f, -2}, 0.35f, 5);
    auto* rb = ball->GetComponent<Rigidbody>();
    // At 18 m/s the ball moves 0.36 m in one step, and continuous detection keeps such a fast body
    // from skipping past a contact.
    rb->collisionDetectionMode = CollisionDetectionMode::Continuous;
    // The upward part offsets most of the drop on the way: in about 0.3 s it adds 0.36 m while
    // gravity takes 0.44 m.
    rb->SetVelocity({0, 1.2f, 18});
    Step(200);
    int moved = 0, fell = 0;
    float topAfter = 0;
    for (size_t i = 0; i < crates.size(); ++i) {
        Vector3 p = crates[i]->transform().position();
        topAfter = std::max(topAfter, p.y);
        // The stack was built around z = 4, so this counts crates pushed about half a metre back.
        if (p.z > 4.5f) ++moved;
        if (p.y < heights[i] - 0.2f) ++fell;
    }
    EXPECT_GE(moved, 4) << "crates were knocked back";
    EXPECT_GE(fell, 4) << "the crates above the hit fell";
    EXPECT_LT(topAfter, topBefore - 0.4f) << "the stack came down";
    EXPECT_GT(ball->transform().position().z, 3.0f) << "the ball did not pass through or bounce off unchanged";
}

} // namespace
} // namespace gh::test
