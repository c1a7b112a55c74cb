/*
 * Plays timed feedback sequences and camera shakes in a World stepped by hand, and checks what
 * reaches the haptics, the mixer, the renderer and the transforms. The player tests go through
 * Load, which turns JSON into a template, instantiates it and hands back the component. They then
 * play it, run frames, and read the results from the world's subsystems and the target objects.
 * The shake test calls CameraShakes directly, without a player.
 */
#include "engine/anim/FeedbackPlayer.h"
#include "engine/anim/Tweens.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/reflect/Templates.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Returns the player on a fresh instance, or null when the template was refused, so a test that
// uses the pointer asserts it first. EXPECT is needed in here because gtest's ASSERT macros return
// nothing and do not compile in a function with a result.
FeedbackPlayer* Load(World& world, const std::string& json)
{
    LoadContext ctx(&world, "feedback.json");
    GameObject* tmpl = world.Sub<TemplateLibrary>().Add("fb", Json::parse(json), ctx);
    EXPECT_TRUE(tmpl) << ctx.Summary();
    // Checked apart from the pointer, so a template that was built but met load errors fails too.
    EXPECT_TRUE(ctx.ok()) << ctx.Summary();
    return tmpl ? Instantiate(*tmpl)->GetComponent<FeedbackPlayer>() : nullptr;
}

TEST(FeedbackPlayer, StepsRunInListOrderWithDelaysOnTheScaledClock)
{
    World world;
    // At half speed a game-time delay takes twice the frames: 0.25 s lands on frame 30, where an
    // unscaled clock would give 15.
    world.time.timeScale = 0.5f;
    // A step's own delay holds back that step alone, while a Delay step holds back those after it.
    // LightImpact is therefore due at 0.5, not 0.75, and MediumImpact at 0.5 + 0.25. The inactive
    // Failure must not show up at all.
    FeedbackPlayer* fb = Load(world, R"({"name": "Hit", "components": [{"type": "FeedbackPlayer", "feedbacks": [
        {"kind": "Haptic", "haptic": "Soft"},
        {"kind": "Haptic", "haptic": "HeavyImpact", "delay": 0.25},
        {"kind": "Delay", "duration": 0.5},
        {"kind": "Haptic", "haptic": "LightImpact"},
        {"kind": "Haptic", "haptic": "MediumImpact", "delay": 0.25},
        {"kind": "Haptic", "haptic": "Failure", "active": false}]}]})");
    ASSERT_TRUE(fb);
    Haptics& h = world.Sub<Haptics>();
    world.RunFrames(3, kFrame);
    // Haptics are stamped with the world's frame count, so offsets are taken from here.
    int64_t playedAt = world.time.frameCount;
    fb->PlayFeedbacks();
    ASSERT_EQ(h.played().size(), 1u); // the first step runs at once
    EXPECT_TRUE(fb->isPlaying());
    world.RunFrames(120, kFrame);     // one game second at half speed... two real seconds
    std::vector<std::pair<HapticPreset, int64_t>> got;
    for (auto& p : h.played()) got.emplace_back(p.preset, p.frame - playedAt);
    // Game-time offsets 0, 0.25, 0.5 and 0.75 are 0, 30, 60 and 90 real frames at half speed.
    std::vector<std::pair<HapticPreset, int64_t>> want{
        {HapticPreset::Soft, 0}, {HapticPreset::HeavyImpact, 30}, {HapticPreset::LightImpact, 60}, {HapticPreset::MediumImpact, 90}};
    EXPECT_EQ(got, want);
    EXPECT_FALSE(fb->isPlaying());
}

TEST(FeedbackPlayer, SoundsPunchShakeAndFlashActOnTheirTargets)
{
    World world;
    GameObject* cam = world.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform().SetLocalPosition({0, 1, -10});
    // The timed effects last 18, 18 and 12 frames, so all three are over within the 30 frames
    // measured below.
    FeedbackPlayer* fb = Load(world, R"({"name": "Crate", "components": [
        {"type": "MeshRenderer"},
        {"type": "FeedbackPlayer", "feedbacks": [
            {"kind": "Sound", "clip": "impact_heavy", "pitchMin": 0.9, "pitchMax": 1.1},
            {"kind": "Sound", "clip": "charge", "loop": true},
            {"kind": "CameraShake", "amplitude": 0.3, "duration": 0.3},
            {"kind": "ScalePunch", "punch": [0.5, 0.5, 0.5], "duration": 0.3},
            {"kind": "FlashColor", "color": [1, 0, 0, 1], "duration": 0.2}]}]})");
    ASSERT_TRUE(fb);
    auto* mixer = &world.Sub<AudioMixer>();
    auto* renderer = fb->gameObject().GetComponent<Renderer>();
    fb->PlayFeedbacks();
    EXPECT_EQ(mixer->voiceCount(), 2u);
    EXPECT_EQ(renderer->color, Color(1, 0, 0, 1));
    // Both effects return to rest, so their peaks are caught while they run; the final state would
    // show nothing.
    float maxShake = 0, maxScale = 1;
    for (int i = 0; i < 30; ++i) {
        world.Frame(kFrame);
        maxShake = std::max(maxShake, Distance(cam->transform().localPosition(), {0, 1, -10}));
        maxScale = std::max(maxScale, fb->transform().localScale().x);
    }
    EXPECT_GT(maxShake, 0.02f);
    EXPECT_GT(maxScale, 1.1f);
    // Compared exactly: a target put back only roughly would drift a little further with each hit.
    EXPECT_EQ(cam->transform().localPosition(), Vector3(0, 1, -10));
    EXPECT_EQ(fb->transform().localScale(), Vector3(1.0f));
    EXPECT_EQ(renderer->color, Color(1.0f));
    world.RunFrames(60, kFrame);        // the hit is over, the loop goes on
    EXPECT_EQ(mixer->voiceCount(), 1u);
    fb->StopFeedbacks();
    world.Frame(kFrame);
    EXPECT_EQ(mixer->voiceCount(), 0u);

    // An unknown sound is reported to the log and not as a load error, since Load still expects a
    // clean context. The capture has to exist before Load runs.
    LogCapture log;
    Load(world, R"({"name": "Bad", "components": [{"type": "FeedbackPlayer", "feedbacks": [{"kind": "Sound", "clip": "kazoo"}]}]})");
    EXPECT_TRUE(log.Contains("FeedbackPlayer on \"Bad\": feedback 0 has no sound \"kazoo\""));
}

// A knock during a blast leaves the blast's shake running; a bigger blast takes over; the camera always
// comes back to its place.
TEST(CameraShakes, AWeakerShakeNeverCutsAStrongerOneShort)
{
    World world;
    GameObject* cam = world.CreateObject("Camera");
    const Vector3 rest(0, 3, -6);
    cam->transform().SetLocalPosition(rest);
    CameraShakes& shakes = world.Sub<CameraShakes>();
    // Steps the world and returns the farthest the camera got from rest; some calls use it just to
    // let time pass.
    auto widest = [&](int frames) {
        float most = 0;
        for (int i = 0; i < frames; ++i) {
            world.Frame(kFrame);
            most = std::max(most, Distance(cam->transform().localPosition(), rest));
        }
        return most;
    };
    EXPECT_TRUE(shakes.Shake(cam->transform(), 0.4f, 0.5f));
    widest(6);
    // Six frames are 0.1 s into a shake of 0.5 s, so the stronger one is still running and the
    // call returns false.
    EXPECT_FALSE(shakes.Shake(cam->transform(), 0.03f, 0.1f)) << "the knock is dropped";
    // More than the knock's own 0.03, so the movement has to be the blast's.
    EXPECT_GT(widest(6), 0.05f) << "the blast shakes on";
    EXPECT_TRUE(shakes.Shake(cam->transform(), 0.6f, 0.3f)) << "a bigger blast takes over";
    widest(30);
    // The second shake began while the first was still moving the camera. Had it taken that
    // displaced position as its rest, the camera would end up in the wrong place.
    EXPECT_EQ(cam->transform().localPosition(), rest);
    // Once a shake has died away, however strong it was, a light one plays.
    EXPECT_TRUE(shakes.Shake(cam->transform(), 0.03f, 0.1f));
    EXPECT_GT(widest(4), 0.0f);
    widest(20);
    EXPECT_EQ(cam->transform().localPosition(), rest);
}

TEST(FeedbackPlayer, DestroyedPlayerCancelsWhatIsLeft)
{
    World world;
    FeedbackPlayer* fb = Load(world, R"({"name": "Enemy", "components": [{"type": "FeedbackPlayer", "feedbacks": [
        {"kind": "Sound", "clip": "explosion", "loop": true},
        {"kind": "Haptic", "haptic": "HeavyImpact", "delay": 0.5}]}]})");
    ASSERT_TRUE(fb);
    fb->PlayFeedbacks();
    // Ten frames are about 0.17 s, so the haptic due at 0.5 s is still pending when the object
    // goes.
    world.RunFrames(10, kFrame);
    world.Destroy(fb->gameObject());
    world.RunFrames(60, kFrame);
    EXPECT_EQ(world.Sub<Haptics>().played().size(), 0u);
    // A looping voice has no end of its own, so a count of zero means the destruction stopped it.
    EXPECT_EQ(world.Sub<AudioMixer>().voiceCount(), 0u);
}

} // namespace
} // namespace gh
