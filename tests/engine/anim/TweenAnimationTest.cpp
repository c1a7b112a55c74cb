/*
 * Checks two tween components that carry their own settings: one read from a JSON template and
 * started by Play, the other turning waypoints into a tween for another object's transform. World
 * frames move both, so the expected values come from frame counts at 60 frames per second.
 */
#include "engine/anim/TweenAnimation.h"
#include "engine/anim/Tweens.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

TEST(TweenAnimation, AuthoredInATemplateWaitsForPlayAndReplays)
{
    World world;
    LoadContext ctx(&world, "chest.json");
    Json doc = Json::parse(R"({"name": "Chest", "components": [
        {"type": "TweenAnimation", "animationType": "LocalMove", "endValue": [0, 1, 0], "duration": 0.5,
         "ease": "Linear", "autoPlay": false, "id": "open"}]})");
    GameObject* tmpl = world.Sub<TemplateLibrary>().Add("chest", doc, ctx);
    ASSERT_TRUE(tmpl) << ctx.Summary();
    GameObject* chest = Instantiate(*tmpl);
    auto* anim = chest->GetComponent<TweenAnimation>();
    ASSERT_TRUE(anim);
    world.RunFrames(60);
    EXPECT_FLOAT_EQ(chest->transform().localPosition().y, 0.0f);
    EXPECT_FALSE(anim->isPlaying());
    anim->Play();
    // 15 frames are 0.25 s, half of the 0.5 s duration, so the linear y is 0.5.
    world.RunFrames(15);
    EXPECT_NEAR(chest->transform().localPosition().y, 0.5f, 1e-3f);
    EXPECT_TRUE(anim->isPlaying());
    world.RunFrames(30);
    EXPECT_NEAR(chest->transform().localPosition().y, 1.0f, 1e-4f);
    EXPECT_FALSE(anim->isPlaying());
    anim->Play(); // again from the start
    // One frame adds about 0.033 to y, so a value under 0.1 shows that Play went back to 0.
    world.RunFrames(1);
    EXPECT_LT(chest->transform().localPosition().y, 0.1f);
    // Pausing by target reaches authored animations too.
    EXPECT_EQ(world.Sub<Tweens>().Pause(*chest), 1);
    EXPECT_FALSE(anim->isPlaying());
}

TEST(TweenPath, WalksAnObjectThroughItsWaypoints)
{
    World world;
    GameObject* rail = world.CreateObject("Rail");
    auto* path = rail->AddComponent<TweenPath>();
    path->waypoints = {{0, 0, 5}, {3, 0, 5}};
    path->duration = 2; // units per second
    path->isSpeedBased = true;
    GameObject* box = world.CreateObject("Box");
    Tween t = path->MakeTween(box->transform());
    // The straight legs from the origin are 5 and 3 units, about 4 s at 2 units per second; 600
    // frames give 10 s.
    world.RunFrames(600);
    EXPECT_FALSE(t.IsActive());
    EXPECT_NEAR(Distance(box->transform().position(), {3, 0, 5}), 0.0f, 1e-4f);
}

} // namespace
} // namespace gh
