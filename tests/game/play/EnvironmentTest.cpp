// The worlds round the levels: each theme's environment is scenery the gun cannot touch, stays out of
// the space the level is played in while its details move, stands the level's roofs on foundations
// and nothing else, and the level orders change world from one level to the next.
#include "PlayWorld.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/LevelEnvironment.h"
#include "game/core/LevelGroup.h"
#include "game/core/LevelTheme.h"
#include <gtest/gtest.h>
#include <map>

namespace gh::game::test {
namespace {

// Checks the scenery by measuring the triangles it really draws, in world space, and the level
// orders by comparing prefabs. The placement tests put an environment into a PlayWorld, run frames
// so that its parts exist and move, and then walk its renderers. WorldTriangles turns a renderer's
// mesh into corners, which are boxed and compared with the play area or with the boxes
// LevelGrounds collects. IsFoundation splits the work: one test skips the foundations, another
// looks at nothing else. Whatever a case places is destroyed before the next one.
struct Triangle {
    Vector3 a, b, c;
    Bounds box() const
    {
        // Starts as a box of no size at the first corner, so the result holds the three corners
        // and nothing else.
        Bounds out(a, Vector3(0.0f));
        out.Encapsulate(b);
        out.Encapsulate(c);
        return out;
    }
};

// Reads the mesh the renderer draws at this moment, so a moving part has to be read again after
// time has passed. A renderer without a mesh gives an empty list and so adds nothing to the
// counts.
std::vector<Triangle> WorldTriangles(Renderer& r)
{
    std::vector<Triangle> out;
    MeshPtr m = r.drawMesh();
    if (!m) return out;
    const Matrix4 world = r.transform().localToWorldMatrix();
    // The fourth component of 1 makes the matrix apply its translation as well as its rotation and
    // scale.
    auto at = [&](uint32_t i) { return Vector3(world * Vector4(m->vertices[i], 1)); };
    for (size_t t = 0; t + 2 < m->triangles.size(); t += 3) out.push_back({at(m->triangles[t]), at(m->triangles[t + 1]), at(m->triangles[t + 2])});
    return out;
}

// Searching backwards from position 0 can only match at the very start, so this is a prefix test:
// a name with something added after the prefix still counts.
bool IsFoundation(const Renderer& r) { return r.gameObject().name.rfind(LevelEnvironment::kFoundations, 0) == 0; }

// Runs two frames before handing the environment back, so callers look at it after its components
// have had time to run. The caller checks for null and destroys it.
GameObject* PlaceEnvironment(PlayWorld& w, const std::string& kind)
{
    GameObject* env = w.Place("templates/env/" + kind, Vec3::zero);
    w.Frames(2);
    return env;
}

TEST(Environments, EveryKindIsSceneryTheGunCannotTouch)
{
    PlayWorld w(false);
    const int ignoreRaycast = w.world().layers().NameToLayer("Ignore Raycast");
    // Stops here on a negative index, because the layer of each renderer below is compared with
    // this number.
    ASSERT_GE(ignoreRaycast, 0);
    for (const std::string& kind : LevelEnvironment::Kinds()) {
        SCOPED_TRACE(kind);
        // Made anew for each kind and before the environment is placed, so an error logged while
        // building is caught and reported under the right kind.
        LogCapture log;
        GameObject* env = PlaceEnvironment(w, kind);
        ASSERT_NE(env, nullptr) << "every kind has its template";
        EXPECT_FALSE(log.Contains("Error")) << "built without complaint";
        Transform* still = env->transform().Find(LevelEnvironment::kStill);
        ASSERT_NE(still, nullptr);
        EXPECT_GT(still->gameObject().GetComponent<MeshFilter>()->mesh->triangleCount(), 500u) << "ground and a far background";
        EXPECT_GE(env->GetComponentsInChildren<SceneryMotion>().size(), 3u) << "a few moving details";
        EXPECT_TRUE(env->GetComponentsInChildren<Collider>(true).empty()) << "nothing for the beam or a body to hit";
        EXPECT_TRUE(env->GetComponentsInChildren<Rigidbody>(true).empty());
        size_t draws = 0;
        for (Renderer* r : env->GetComponentsInChildren<Renderer>(true)) {
            EXPECT_FALSE(r->castShadows) << r->gameObject().name << ": the shadow map is for the level";
            EXPECT_EQ(r->gameObject().layer, ignoreRaycast) << r->gameObject().name;
            EXPECT_FALSE(r->gameObject().CompareTag("CanGrab")) << r->gameObject().name;
            ++draws;
        }
        EXPECT_LE(draws, 10u) << "still parts are merged, so the whole world costs a few draws";
        w.world().Destroy(*env);
        w.Frames(1);
    }
}

TEST(Environments, StayOutOfThePlayAreaWhileTheirDetailsMove)
{
    PlayWorld w(false);
    const Bounds play = LevelEnvironment::PlayBox();
    const Vector3 eye = w.cam->transform().position();
    const Vector3 forward = w.cam->transform().forward();
    const float farClip = w.cam->farClipPlane;
    // The widest view the game is shown in (3:4) turns about 21 degrees either side.
    auto inSight = [&](const Vector3& p) {
        // The angle is measured in the ground plane from the world's +z, so height plays no part
        // and the camera is taken to look along +z. The limit of 24 leaves 3 degrees to spare: a
        // point 4 across and 10 ahead is at 21.8 degrees and in sight, one 5 across is at 26.6 and
        // out.
        Vector3 d = p - eye;
        return std::fabs(std::atan2(d.x, d.z)) < 24 * kDeg2Rad;
    };
    for (const std::string& kind : LevelEnvironment::Kinds()) {
        SCOPED_TRACE(kind);
        const float ground = LevelEnvironment::GroundHeight(kind);
        GameObject* env = PlaceEnvironment(w, kind);
        ASSERT_NE(env, nullptr);
        // Moments spread over the motions' periods, the drifts' restarts among them.
        for (float wait : {0.0f, 3.7f, 11.0f, 29.0f}) {
            // The waits add up, since the environment is not placed again: the looks come 0, 3.7,
            // 14.7 and 43.7 seconds after it was set up.
            w.Seconds(wait);
            size_t intruding = 0, beyondSight = 0;
            std::string first, firstBeyond;
            for (Renderer* r : env->GetComponentsInChildren<Renderer>()) {
                // Foundations stand under the level's own roofs, so they are left to the test that
                // compares them with the grounds.
                if (IsFoundation(*r)) continue;
                for (const Triangle& t : WorldTriangles(*r)) {
                    Bounds b = t.box();
                    // Comparing boxes is stricter than comparing triangles, as a slanted
                    // triangle's box can touch the play area where the triangle does not. The
                    // world's floor may run beneath the level: a top 0.04 above ground height
                    // passes, 0.06 counts.
                    if (b.Intersects(play) && b.max().y > ground + 0.05f) {
                        if (!intruding++) first = r->gameObject().name;
                    }
                    // The dot product is depth along the view axis, which is how a flat far plane
                    // cuts. A corner off to the side may therefore be farther away than farClip in
                    // a straight line and still pass.
                    for (const Vector3& p : {t.a, t.b, t.c})
                        if (inSight(p) && glm::dot(p - eye, forward) > farClip) {
                            if (!beyondSight++) firstBeyond = r->gameObject().name;
                        }
                }
            }
            EXPECT_EQ(intruding, 0u) << "first in " << first << " after " << wait << " s more";
            EXPECT_EQ(beyondSight, 0u) << "cut off by the far plane, first in " << firstBeyond << " after " << wait << " s more";
        }
        w.world().Destroy(*env);
        w.Frames(1);
    }
}

struct GroundBox {
    Bounds box;
    std::string name;
};

std::vector<GroundBox> LevelGrounds(World& world)
{
    std::vector<GroundBox> out;
    for (GameObject* g : world.FindGameObjectsWithTag("Ground"))
        if (auto* c = g->GetComponent<BoxCollider>()) {
            // Two opposite corners span the whole box as long as the ground is not turned off the
            // world's axes. At unit scale, a collider of size 4, 1, 6 centred on 0, 2, 10 gives a
            // box from -2, 1.5, 7 to 2, 2.5, 13.
            Bounds b(g->transform().TransformPoint(c->center - c->size * 0.5f), Vector3(0.0f));
            b.Encapsulate(g->transform().TransformPoint(c->center + c->size * 0.5f));
            out.push_back({b, g->name});
        }
    return out;
}

TEST(Environments, FoundationsStandOnlyUnderTheLevelsGrounds)
{
    PlayWorld w(false);
    World& world = w.world();
    std::map<std::string, int> levelsWithFoundations;
    for (const char* group : {"LevelGroupA", "LevelGroupB"}) {
        auto* g = world.Sub<AssetLibrary>().Get<LevelGroup>(std::string("levels/") + group);
        ASSERT_NE(g, nullptr);
        // Takes every third level to keep the run short: indices 0, 3, 6, which the trace calls
        // levels 1, 4, 7.
        for (size_t i = 0; i < g->levels.size(); i += 3) {
            SCOPED_TRACE(std::string(group) + " level " + std::to_string(i + 1));
            Level* level = Instantiate(*g->levels[i]);
            ASSERT_NE(level, nullptr);
            LevelTheme* theme = level->theme.get();
            if (!theme || !theme->EnvironmentPrefab) {
                // The level is already in the world by now and has to go even when there is
                // nothing to check, or its grounds would be found along with those of a later
                // level.
                world.Destroy(level->gameObject());
                continue;
            }
            const std::string kind = theme->EnvironmentPrefab->GetComponent<LevelEnvironment>()->kind;
            const float ground = LevelEnvironment::GroundHeight(kind);
            // Comes after the level, so the level's grounds are already standing during the two
            // frames that follow.
            GameObject* env = Instantiate(*theme->EnvironmentPrefab);
            w.Frames(2);
            std::vector<GroundBox> grounds = LevelGrounds(world);
            size_t stray = 0;
            for (Renderer* r : env->GetComponentsInChildren<Renderer>()) {
                if (!IsFoundation(*r)) continue;
                // A kind becomes a key only once a foundation of it is seen, so the map's size at
                // the end is the number of different worlds with foundations.
                ++levelsWithFoundations[kind];
                for (const Triangle& t : WorldTriangles(*r)) {
                    Bounds b = t.box();
                    bool under = false;
                    for (const GroundBox& gb : grounds) {
                        const float m = 0.25f; // bands and window frames stand a little proud
                        // One single ground must cover the whole triangle. Under a ground reaching
                        // to x = 2, a triangle may reach 2.2 but not 2.3; its top may not rise
                        // above the ground's underside, nor its bottom sink more than 0.01 below
                        // the world's ground.
                        under |= b.min().x >= gb.box.min().x - m && b.max().x <= gb.box.max().x + m && b.min().z >= gb.box.min().z - m &&
                                 b.max().z <= gb.box.max().z + m && b.max().y <= gb.box.min().y && b.min().y >= ground - 0.01f;
                    }
                    stray += !under;
                }
            }
            EXPECT_EQ(stray, 0u) << "every foundation lies under a ground of the level, above the world's ground";
            world.Destroy(*env);
            world.Destroy(level->gameObject());
            w.Frames(1);
        }
    }
    // Without this the test could pass on nothing, since a world that builds no foundations also
    // has no stray ones.
    EXPECT_GE(levelsWithFoundations.size(), 4u) << "the roofs of most worlds get foundations";
}

TEST(Environments, TheLevelOrdersChangeWorldFromLevelToLevel)
{
    PlayWorld w(false);
    for (const char* group : {"LevelGroupA", "LevelGroupB"}) {
        SCOPED_TRACE(group);
        auto* g = w.world().Sub<AssetLibrary>().Get<LevelGroup>(std::string("levels/") + group);
        ASSERT_NE(g, nullptr);
        size_t withWorld = 0;
        std::set<const GameObject*> worlds;
        const GameObject* previous = nullptr;
        for (size_t i = 0; i < g->levels.size(); ++i) {
            LevelTheme* theme = g->levels[i]->theme.get();
            // Worlds are told apart by prefab, so two different themes that share one environment
            // count as the same world.
            const GameObject* env = theme ? theme->EnvironmentPrefab.get() : nullptr;
            if (env) {
                ++withWorld;
                worlds.insert(env);
                EXPECT_NE(env, previous) << "levels " << i << " and " << i + 1 << " share a world";
            }
            // Also set when the level has no world, so the same world may come back after a level
            // without one.
            previous = env;
        }
        // Whole-number form of a share of 4/5: of 20 levels, 16 give 80 against 80 and pass, 15
        // give 75 and fail.
        EXPECT_GE(withWorld * 5, g->levels.size() * 4) << "at least four levels in five have a world round them";
        EXPECT_GE(worlds.size(), 6u);
    }
}

TEST(SceneryMotion, BobsRocksAndStartsItsDriftOver)
{
    PlayWorld w(false);
    GameObject* o = w.world().CreateObject("Boat");
    o->transform().SetLocalPosition(Vector3(10, 0, 50));
    auto* m = o->AddComponent<SceneryMotion>();
    m->bob = Vector3(0, 0.5f, 0);
    m->rock = Vector3(0, 0, 8);
    m->periodSeconds = 4;
    m->drift = Vector3(2, 0, 0);
    m->driftLength = 10;
    w.Frames(1);
    struct Case {
        float t;
        Vector3 position;
        float rollDeg;
    };
    // At a quarter period the bob peaks and the rock (a quarter turn behind) passes zero; the drift
    // has gone 2 u/s until it reaches 10 and starts again from the beginning.
    for (const Case& c : {Case{0, {10, 0, 50}, 8}, Case{1, {12, 0.5f, 50}, 0}, Case{2, {14, 0, 50}, -8}, Case{6, {12, 0, 50}, -8}, Case{5, {10, 0.5f, 50}, 0}}) {
        SCOPED_TRACE(c.t);
        // Traced at t = 6: the drift has gone 12, which wraps at 10 to 2, so x is 12; one and a
        // half periods leave the bob at 0 and the rock at -8.
        Vector3 p = m->PositionAt(c.t);
        EXPECT_NEAR(p.x, c.position.x, 1e-3f);
        EXPECT_NEAR(p.y, c.position.y, 1e-3f);
        EXPECT_NEAR(p.z, c.position.z, 1e-3f);
        // A roll of +8 degrees about z tips the up vector towards -x, hence the minus sign that
        // gives +8 back.
        Vector3 up = m->RotationAt(c.t) * Vector3(0, 1, 0);
        EXPECT_NEAR(std::atan2(-up.x, up.y) / kDeg2Rad, c.rollDeg, 0.05f);
    }
}

} // namespace
} // namespace gh::game::test
