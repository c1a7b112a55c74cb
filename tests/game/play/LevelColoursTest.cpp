// Run-time recolouring of a level's ground and enemies.
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Recolours a level whose ground and enemies all share one material, then checks who changed. The
// setters find the ground by its tag and the enemies through the level, and give each recoloured
// renderer its own copy, so the shared material keeps its white.
TEST(LevelColours, GroundAndEnemiesGetTheirOwnMaterialCopies)
{
    CoreWorld w;
    w.AddLevelTemplate("paint", 2);
    Level* level = Instantiate(*w.world->Sub<TemplateLibrary>().Get("paint")->GetComponent<Level>());
    Material* shared = Material::Create(*w.world, "materials/test_paint", Color(1.0f));
    GameObject* ground = w.world->CreateObject("Ground");
    ground->tag = "Ground";
    auto* groundRenderer = ground->AddComponent<MeshRenderer>();
    groundRenderer->sharedMaterial = shared;
    std::vector<SkinnedMeshRenderer*> bodies;
    for (TestEnemy* e : EnemiesOf(*level)) {
        auto* body = w.world->CreateObject("Body", &e->transform())->AddComponent<SkinnedMeshRenderer>();
        body->sharedMaterial = shared;
        bodies.push_back(body);
    }
    // Switched off before the recolouring, because the setter skips enemies that are inactive at
    // that moment.
    EnemiesOf(*level)[1]->gameObject().SetActive(false);

    // Has to exist before the setters run, as their messages are checked at the end.
    LogCapture log;
    const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
    level->setGroundColor(red);
    level->setEnemyColor(blue);
    EXPECT_EQ(groundRenderer->material().color, red);
    EXPECT_EQ(bodies[0]->material().color, blue);
    // A pointer comparison: this body still draws with the shared material itself, not with an
    // equal copy.
    EXPECT_EQ(bodies[1]->drawMaterial(), shared) << "inactive enemies keep theirs";
    EXPECT_EQ(shared->color, Color(1.0f)) << "the shared material is untouched";
    EXPECT_TRUE(log.Contains("GROUND COLOR MATERIAL CHANGE WITHOUT CACHE"));
    EXPECT_TRUE(log.Contains("ENEMY COLOR MATERIAL CHANGE WITHOUT CACHE"));
}

} // namespace
} // namespace gh::game::test
