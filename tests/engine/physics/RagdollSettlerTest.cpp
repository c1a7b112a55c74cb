/*
 * Drops six ragdolls onto one another, waits until each has settled and frozen, then checks that
 * the pile leaves no body awake, still stops a ray and moves again once a ragdoll is released.
 */
#include "PhysicsFixture.h"
#include "engine/physics/RagdollSettler.h"
#include "samples/PhysicsScenes.h"

namespace gh::test {
namespace {

TEST_F(PhysicsTest, PileOfDeadRagdollsComesToRestAndStopsCosting)
{
    BuildGround(world);
    std::vector<RagdollSettler*> settlers;
    int settled = 0;
    for (int i = 0; i < 6; ++i) {
        GameObject* r = BuildRagdoll(world, {float(i % 2) * 0.3f, 0.2f + float(i) * 0.9f, float(i % 3) * 0.2f});
        auto* s = r->AddComponent<RagdollSettler>();
        s->OnSettled.AddListener([&settled] { ++settled; });
        settlers.push_back(s);
    }
    // 66 is 11 awake bodies for each of the six ragdolls, counted before the first step.
    EXPECT_EQ(physics.stats().awakeBodies, 66);
    // Nine seconds of simulated time, about 450 steps of 0.02 s.
    Step(int(9.0f / 0.02f));
    EXPECT_EQ(settled, 6);
    for (auto* s : settlers) EXPECT_TRUE(s->isFrozen());
    EXPECT_EQ(physics.stats().awakeBodies, 0) << "a frozen pile steps nothing";
    // Frozen bones still stop a ray.
    RaycastHit hit;
    Vector3 pelvis = settlers[0]->transform().Find("Pelvis")->position();
    ASSERT_TRUE(physics.Raycast(pelvis + Vector3(0, 5, 0), Vec3::down, hit, 10));
    EXPECT_NE(hit.collider->gameObject().name, "Ground");
    // Released, they move again.
    settlers[5]->Release();
    Step(2);
    EXPECT_GT(physics.stats().awakeBodies, 0);
}

} // namespace
} // namespace gh::test
