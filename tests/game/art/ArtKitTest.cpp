// The shape library, the art kit's rigs and the components that place them from content.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "game/art/ArtKit.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"
#include "game/art/ProceduralModel.h"
#include "engine/render/ShapeLibrary.h"
#include <gtest/gtest.h>
#include <cmath>
#include <tuple>
#include <map>

namespace gh {
namespace {

// Each triangle's own normal is compared with the direction from the centre of the mesh's bounds
// to the triangle's middle. That comparison holds only for convex shapes, where no face looks back
// towards the centre, so the shapes are listed by hand instead of taken from Names().
TEST(ShapeLibrary, ConvexShapesFaceOutwards)
{
    // Every triangle must wind clockwise seen from outside, or the renderer culls the wrong side.
    for (const char* name : {"cube", "box", "sphere", "capsule", "cylinder", "cone", "wedge"}) {
        std::string error;
        MeshPtr m = ShapeLibrary::Build(name, Vector3(0.0f), error);
        ASSERT_TRUE(m) << error;
        ASSERT_GT(m->triangleCount(), 0u) << name;
        Vector3 centre = m->bounds.center;
        size_t inward = 0;
        for (size_t t = 0; t < m->triangles.size(); t += 3) {
            const Vector3& a = m->vertices[m->triangles[t]];
            const Vector3& b = m->vertices[m->triangles[t + 1]];
            const Vector3& c = m->vertices[m->triangles[t + 2]];
            // With x to the right, y up and z away from the viewer, a = (0,0,0), b = (0,1,0), c =
            // (1,0,0) runs clockwise and gives (0,0,-1), which points at the viewer. Swapping two
            // corners flips the sign.
            Vector3 n = glm::cross(b - a, c - a);
            if (glm::dot(n, (a + b + c) / 3.0f - centre) < 0) ++inward;
            // The sign is enough here: on a rounded shape a corner's normal leans away from the
            // flat face, so demanding equality would fail a smooth sphere.
            EXPECT_GT(glm::dot(n, m->normals[m->triangles[t]]), 0) << name << ": normal disagrees with winding";
        }
        EXPECT_EQ(inward, 0u) << name;
    }
}

TEST(ShapeLibrary, EveryNameBuildsAndSizesApply)
{
    for (const std::string& name : ShapeLibrary::Names()) {
        std::string error;
        MeshPtr m = ShapeLibrary::Build(name, Vector3(0.0f), error);
        ASSERT_TRUE(m) << name << ": " << error;
        EXPECT_GT(m->triangleCount(), 0u) << name;
        EXPECT_EQ(m->vertices.size(), m->normals.size()) << name;
    }
    std::string error;
    MeshPtr box = ShapeLibrary::Build("box", Vector3(2, 4, 6), error);
    EXPECT_NEAR(box->bounds.size().x, 2, 1e-5f);
    EXPECT_NEAR(box->bounds.size().z, 6, 1e-5f);
    // This compares the pointers, so a second build of the same shape and size has to hand back
    // the very same mesh, not an equal copy.
    EXPECT_EQ(ShapeLibrary::Build("box", Vector3(2, 4, 6), error), box) << "same shape and size share one mesh";
    // An unknown name gives a null mesh and fills the error text, which the next two checks read.
    EXPECT_FALSE(ShapeLibrary::Build("teapot", Vector3(0.0f), error));
    EXPECT_NE(error.find("unknown shape \"teapot\""), std::string::npos) << error;
    EXPECT_NE(error.find("crate"), std::string::npos) << "the message lists the known shapes";
}

TEST(ProceduralMesh, PlacesShapesFromTemplatesAndReportsBadNames)
{
    World world;
    LoadContext ctx(&world, "templates/props.json");
    Json doc = Json::parse(R"({"name": "Props", "children": [
        {"name": "Crate", "components": [{"type": "ProceduralMesh", "shape": "crate", "size": [0.5, 0, 0]}]},
        {"name": "Barrel", "components": [{"type": "MeshFilter", "mesh": "barrel"}, {"type": "MeshRenderer", "color": "#FF0000"}]}]})");
    GameObject* tmpl = world.Sub<TemplateLibrary>().Add("templates/props", doc, ctx);
    ASSERT_TRUE(tmpl) << ctx.Summary();
    GameObject* copy = Instantiate(*tmpl);
    GameObject* crate = &copy->transform().Find("Crate")->gameObject();
    auto* filter = crate->GetComponent<MeshFilter>();
    ASSERT_TRUE(filter && filter->mesh);
    EXPECT_NEAR(filter->mesh->bounds.size().x, 0.5f, 0.05f);
    // The template lists nothing but ProceduralMesh for the crate, yet the copy must have both a
    // filter and a renderer. The barrel takes the other route, with the two components written out
    // and the shape named in the filter.
    EXPECT_TRUE(crate->GetComponent<MeshRenderer>());
    auto* barrel = copy->transform().Find("Barrel")->gameObject().GetComponent<MeshRenderer>();
    ASSERT_TRUE(barrel && barrel->drawMesh());
    EXPECT_EQ(barrel->drawMesh()->name, "barrel");
    EXPECT_EQ(barrel->color, Color(1, 0, 0, 1));

    // The broken template gets a context of its own, so its errors stay apart from those of the
    // good one.
    LoadContext bad(&world, "templates/bad.json");
    Json badDoc = Json::parse(R"({"name": "Bad", "components": [{"type": "MeshFilter", "mesh": "teapot"}]})");
    world.Sub<TemplateLibrary>().Add("templates/bad", badDoc, bad);
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.Summary().find("unknown shape \"teapot\""), std::string::npos) << bad.Summary();
    // The summary also has to give the place in the JSON: field "mesh" of the first entry in
    // "components".
    EXPECT_NE(bad.Summary().find("/components/0/mesh"), std::string::npos) << bad.Summary();
}

TEST(ArtKit, MannequinHasEveryRagdollPart)
{
    World world;
    auto rig = ArtKit::BuildMannequin(world);
    const char* parts[] = {"Pelvis", "Torso", "Head", "UpperArmL", "LowerArmL", "UpperArmR", "LowerArmR",
                           "UpperLegL", "LowerLegL", "UpperLegR", "LowerLegR"};
    // The count is checked before the names: eleven parts, and eleven different names found below,
    // leave no room for an extra or misnamed part.
    ASSERT_EQ(rig.parts.size(), std::size(parts));
    Bounds all;
    bool first = true;
    for (const char* name : parts) {
        GameObject* p = rig.Part(name);
        ASSERT_TRUE(p) << name;
        auto* r = p->GetComponent<MeshRenderer>();
        ASSERT_TRUE(r && r->drawMesh()) << name;
        Bounds b = r->bounds();
        // The first part's box replaces the default one, so the union is made of real parts and
        // nothing else.
        if (first) all = b, first = false;
        else {
            all.Encapsulate(b.min());
            all.Encapsulate(b.max());
        }
    }
    EXPECT_NEAR(all.min().y, 0.0f, 0.08f) << "the feet stand on the root";
    EXPECT_GT(all.size().y, 1.5f);
    EXPECT_LT(all.size().y, 2.0f);
    // Limbs hang from their joints: turning the upper arm moves the lower arm with it.
    Vector3 before = rig.Part("LowerArmR")->transform().position();
    // A quarter turn moves a point by about 1.41 times its distance from the axis, so from an
    // unturned arm the 0.2 asks for an elbow roughly 0.14 from the shoulder. An elbow that isn't
    // parented to the upper arm wouldn't move at all.
    rig.Part("UpperArmR")->transform().SetLocalEulerAngles(Vector3(0, 0, 90));
    EXPECT_GT(Distance(rig.Part("LowerArmR")->transform().position(), before), 0.2f);
}

TEST(ArtKit, HandPosesMoveTheSkinnedFingers)
{
    World world;
    auto rig = ArtKit::BuildHand(world);
    auto* skin = rig.handMesh->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(skin && skin->sharedMesh);
    ASSERT_EQ(skin->bones.size(), ArtKit::HandBoneNames().size());
    // Bones and bind poses are paired by index, so the two lists must be equally long.
    ASSERT_EQ(skin->sharedMesh->bindposes.size(), skin->bones.size());
    EXPECT_TRUE(rig.sleeveMesh->GetComponent<MeshRenderer>());

    ASSERT_TRUE(ArtKit::ApplyHandPose(*rig.root, "Point"));
    // The fingers stretch along z, so the far z edge of the skinned bounds measures how far the
    // hand reaches.
    float pointReach = skin->bounds().max().z;
    ASSERT_TRUE(ArtKit::ApplyHandPose(*rig.root, "ThumbUp"));
    float fistReach = skin->bounds().max().z;
    EXPECT_GT(pointReach, fistReach + 0.05f) << "the pointing finger reaches further than a fist";
    for (const char* pose : {"Idle", "Point", "ThumbUp", "OK"}) EXPECT_FALSE(ArtKit::HandPose(pose).empty()) << pose;
    EXPECT_FALSE(ArtKit::ApplyHandPose(*rig.root, "Wave"));

    // The skinned vertices follow their bone: bending the index tip moves the mesh's bounds.
    ArtKit::ApplyHandPose(*rig.root, "Point");
    // The hand was last in the ThumbUp pose, so Point is applied again before this measurement;
    // bending a finger that is already curled would not shorten the reach.
    Bounds straight = skin->bounds();
    rig.root->transform().FindDeep("Index1")->SetLocalEulerAngles(Vector3(90, 0, 0));
    EXPECT_LT(skin->bounds().max().z, straight.max().z - 0.05f);
}

// The hand and its sleeve are round: where faces of one part meet at a corner they share one normal
// (so the light runs smoothly over a finger), unless the corner is a hard crease such as a cut end.
TEST(ArtKit, TheHandAndSleeveAreSmoothlyRounded)
{
    World world;
    auto rig = ArtKit::BuildHand(world);
    for (const Mesh* m : {rig.handMesh->GetComponent<SkinnedMeshRenderer>()->sharedMesh.get(), rig.sleeveMesh->GetComponent<MeshFilter>()->mesh.get()}) {
        SCOPED_TRACE(m->name);
        std::map<std::tuple<int, int, int, int>, std::vector<Vector3>> corners;
        for (size_t i = 0; i < m->vertices.size(); ++i) {
            // Positions are rounded to a grid of 0.00005 units, so copies of one corner that
            // differ by float error share a key: 0.01234 becomes 246.8 and then 247.
            Vector3 q = glm::round(m->vertices[i] * 20000.0f);
            // The bone is part of the key, so vertices of different fingers that happen to touch
            // aren't taken for one corner. A mesh without bones, such as the sleeve, uses 0
            // throughout.
            corners[{int(q.x), int(q.y), int(q.z), m->boneIndices.empty() ? 0 : int(m->boneIndices[i])}].push_back(m->normals[i]);
        }
        size_t shared = 0, faceted = 0;
        for (auto& [key, normals] : corners) {
            if (normals.size() < 2) continue;
            bool one = true;
            for (const Vector3& n : normals)
                for (const Vector3& o : normals) {
                    // For unit normals the dot product is the cosine of the angle between them.
                    // Above 0.9999 (under about 0.8 degrees) they count as the same; from there to
                    // 25 degrees the corner is faceted; anything wider passes as a hard crease,
                    // though not as a smooth corner. Each pair is met in both orders, which
                    // doesn't matter for a count that must be zero.
                    float d = glm::dot(n, o);
                    if (d < 0.9999f && d > std::cos(25.0f * kDeg2Rad)) faceted += 1;
                    one &= d > 0.9999f;
                }
            shared += one;
        }
        EXPECT_EQ(faceted, 0u) << "corners where nearly flat faces meet with different normals";
        // Whole-number form of "more than 60%": of 100 corners at least 61 must be smooth. Corners
        // with a single vertex were skipped above but still count in the total.
        EXPECT_GT(shared * 10, corners.size() * 6) << "most corners are smooth";
    }
}

TEST(ProceduralModel, BuildsRigsFromContentOnce)
{
    World world;
    LoadContext ctx(&world, "templates/enemy.json");
    Json doc = Json::parse(R"({"name": "Enemy", "components": [{"type": "ProceduralModel", "model": "mannequin", "accent": "#3060FF"}]})");
    GameObject* tmpl = world.Sub<TemplateLibrary>().Add("templates/enemy", doc, ctx);
    ASSERT_TRUE(tmpl) << ctx.Summary();
    GameObject* enemy = Instantiate(*tmpl, Vector3(3, 0, 4), kIdentityRotation);
    auto* model = enemy->GetComponent<ProceduralModel>();
    ASSERT_TRUE(model->modelRoot());
    GameObject* torso = &model->modelRoot()->transform().FindDeep("Torso")->gameObject();
    // The accent's hex pairs become fractions of 255, so 0x30 is 48 / 255, about 0.19, and a
    // colour written without alpha is opaque.
    EXPECT_EQ(torso->GetComponent<MeshRenderer>()->color, Color(0x30 / 255.0f, 0x60 / 255.0f, 1, 1));
    EXPECT_NEAR(torso->transform().position().x, 3.0f, 1e-4f);
    // Copying the live enemy copies its parts; the copy builds no second set.
    GameObject* twin = Instantiate(*enemy);
    EXPECT_EQ(twin->GetComponentsInChildren<MeshRenderer>().size(), enemy->GetComponentsInChildren<MeshRenderer>().size());

    LogCapture log;
    GameObject* odd = world.CreateObject("Odd");
    auto* bad = odd->AddComponent<ProceduralModel>(); // awakes with the default model
    EXPECT_TRUE(bad->modelRoot());
    GameObject* wrong = world.CreateObject("Wrong");
    // On an active object the component would awake inside AddComponent, before its model name is
    // set. Switching the object off first delays that until SetActive(true), when "dragon" is
    // already in place.
    wrong->SetActive(false);
    wrong->AddComponent<ProceduralModel>()->model = "dragon";
    wrong->SetActive(true);
    EXPECT_TRUE(log.Contains("unknown model \"dragon\""));
}

} // namespace
} // namespace gh
