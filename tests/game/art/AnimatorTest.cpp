/*
 * Plays animation on rigs inside a World, one frame at a time, and checks states, bone rotations,
 * events and logged problems. Tests set parameters on an Animator, run frames, and then read the
 * current state or compare a bone with a known rotation. Controllers come from the shipped assets
 * or from JSON written in the test. PoseProbe receives the clip events, which reach it by its
 * reflected names.
 */
#include "engine/anim/Animator.h"
#include "game/art/Rigs.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "game/art/ArtKit.h"
#include "engine/reflect/TypeRegistry.h"
#include <gtest/gtest.h>

namespace gh {

// Receives animation events in these tests.
class PoseProbe : public Component {
public:
    int hits = 0;
    void Hit() { ++hits; }
};
// The strings in a clip's "PoseProbe.Hit" must match these reflected names. The type is registered
// by RegisterTestTypes, which declares it in namespace gh, so the class can't move into the
// anonymous namespace below.
GH_REFLECT(PoseProbe) { t.Method("Hit", &PoseProbe::Hit); }

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The smallest turn between two rotations, in degrees. q and -q are the same rotation, so fabs
// picks the shorter way, and min keeps rounding just above 1 from making acos return NaN. For a
// quarter turn the dot product is about 0.707, acos gives 45, and doubling gives 90.
float AngleBetween(const Quaternion& a, const Quaternion& b)
{
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

// The path runs from the root's children downwards with slashes, and it must exist because the
// result of Find is dereferenced at once.
Transform& Bone(GameObject* root, const char* path) { return *root->transform().Find(path); }

Animator* MakeAnimated(World& world, GameObject* rig, const std::string& controller)
{
    auto* a = rig->AddComponent<Animator>();
    a->controller = world.Sub<AssetLibrary>().Get<AnimatorController>(controller);
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(a->controller) << controller;
    return a;
}

TEST(Animator, HandPosesFollowTheGunsBooleans)
{
    World world;
    GameObject* hand = BuildHandSkeleton(world);
    Animator* anim = MakeAnimated(world, hand, "anim/hand");
    world.RunFrames(5, kFrame);
    EXPECT_EQ(anim->currentState(), "Idle");
    // The test has not set this boolean, so its value of true comes with the controller.
    EXPECT_TRUE(anim->GetBool("Idle"));

    anim->SetBool("Point", true);
    // Both booleans change before the next frame, so the animator never evaluates the state in
    // between, where both are set.
    anim->SetBool("Idle", false);
    world.Frame(kFrame);
    EXPECT_EQ(anim->currentState(), "Point");
    EXPECT_TRUE(anim->IsInTransition());
    // Twelve frames are 0.2 s, twice the length of the fade.
    world.RunFrames(12, kFrame); // past the 0.1 s cross-fade
    EXPECT_FALSE(anim->IsInTransition());
    // The pointing finger straight (at its rest turn), the others curled.
    EXPECT_LT(AngleBetween(Bone(hand, "Wrist/Palm/Index1").localRotation(), Euler(0, -4, 0)), 0.5f);
    EXPECT_LT(AngleBetween(Bone(hand, "Wrist/Palm/Middle1").localRotation(), Euler(80, 0, 0)), 0.5f);

    // A won level: the thumbs-up wins over the still-set "Point" and holds.
    anim->SetBool("ThumbUp", true);
    // "Point" is still true, so the two states could compete. Checking all 60 frames catches a
    // brief flip back that a single check at the end could miss.
    for (int i = 0; i < 60; ++i) {
        world.Frame(kFrame);
        ASSERT_EQ(anim->currentState(), "ThumbUp") << "frame " << i;
    }
    EXPECT_LT(AngleBetween(Bone(hand, "Wrist/Palm/Thumb1").localRotation(), Euler(-40, -30, -10)), 0.5f);
}

TEST(Animator, EnemyTriggersAreConsumedAndExitTimesReturnToLocomotion)
{
    World world;
    GameObject* body = BuildMannequinSkeleton(world);
    Animator* anim = MakeAnimated(world, body, "anim/enemy");
    anim->SetFloat("RunSpeed", 1);
    world.RunFrames(3, kFrame);
    EXPECT_EQ(anim->currentState(), "Locomotion");

    anim->SetTrigger("Punch");
    world.Frame(kFrame);
    EXPECT_EQ(anim->currentState(), "Punch");
    // GetBool also reads triggers. One left set could start the punch again after the return to
    // locomotion.
    EXPECT_FALSE(anim->GetBool("Punch")); // consumed by the transition
    world.RunFrames(30, kFrame);
    EXPECT_EQ(anim->currentState(), "Punch"); // punches until told to run
    anim->SetTrigger("Running");
    world.Frame(kFrame);
    EXPECT_EQ(anim->currentState(), "Locomotion");

    // Play enters the state directly, without a parameter or trigger. After 30 frames, or 0.5 s,
    // the jump is still running; ten more bring it to about 0.67 s, past the end of the clip.
    anim->Play("Jump");
    world.RunFrames(30, kFrame);
    EXPECT_EQ(anim->currentState(), "Jump");
    world.RunFrames(10, kFrame); // the 0.6 s clip is over
    EXPECT_EQ(anim->currentState(), "Locomotion");

    // Melee enemies swing instead of punching; a bool moves locomotion to its zombie style.
    anim->SetBool("Melee", true);
    anim->SetTrigger("Punch");
    world.Frame(kFrame);
    EXPECT_EQ(anim->currentState(), "Swing");
    anim->SetTrigger("Running");
    anim->SetBool("isZombie", true);
    // Two frames allow for two steps: back from the swing to locomotion, then on to the zombie
    // style.
    world.RunFrames(2, kFrame);
    EXPECT_EQ(anim->currentState(), "ZombieLocomotion");
}

TEST(Animator, BlendFollowsRunSpeedAndADisabledAnimatorHoldsItsPose)
{
    World world;
    GameObject* body = BuildMannequinSkeleton(world);
    Animator* anim = MakeAnimated(world, body, "anim/enemy");
    anim->SetFloat("RunSpeed", 0);
    world.RunFrames(2, kFrame);
    Transform& leg = Bone(body, "Pelvis/UpperLegL");
    // Standing: the idle pose keeps the legs nearly straight.
    EXPECT_LT(AngleBetween(leg.localRotation(), kIdentityRotation), 5.0f);
    anim->SetFloat("RunSpeed", 1);
    float maxSwing = 0;
    for (int i = 0; i < 60; ++i) {
        world.Frame(kFrame);
        // A running leg passes through its rest angle, so a single sample could find it nearly
        // straight. The largest angle over one second shows the real swing.
        maxSwing = std::max(maxSwing, AngleBetween(leg.localRotation(), kIdentityRotation));
    }
    EXPECT_GT(maxSwing, 30.0f);

    anim->SetEnabled(false); // a ragdoll takes the bones over
    // A copy, not a reference, since a reference would follow the bone. The comparison below is
    // exact on purpose: a disabled animator must not write to the bone at all.
    Quaternion held = leg.localRotation();
    world.RunFrames(30, kFrame);
    EXPECT_EQ(leg.localRotation(), held);
}

TEST(Animator, EventsCallTheirReceiverAndBrokenControllersAreReported)
{
    World world;
    LoadContext ctx(&world, "probe.json");
    Json doc = Json::parse(R"({"type": "AnimatorController", "defaultState": "Tick",
        "clips": [{"name": "Tick", "length": 0.5, "loop": true,
                   "curves": [{"path": "", "property": "localPosition", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.5, "v": [0, 1, 0]}]}],
                   "events": [{"time": 0.25, "call": "PoseProbe.Hit"}]}],
        "states": [{"name": "Tick", "clip": "Tick"}]})");
    auto* controller = static_cast<AnimatorController*>(world.Sub<AssetLibrary>().Add("probe", doc, ctx));
    ASSERT_TRUE(controller) << ctx.Summary();
    GameObject* go = world.CreateObject("Probe");
    // The receiver sits on the same object as the Animator whose clip raises the event.
    auto* probe = go->AddComponent<PoseProbe>();
    auto* anim = go->AddComponent<Animator>();
    anim->controller = controller;
    // The clip is 0.5 s long and loops, so a fourth event would come at 1.75. Stopping at 1.3
    // leaves three frames after the third event and stays well clear of the next.
    world.RunFor(1.3f, kFrame); // events at 0.25, 0.75 and 1.25
    EXPECT_EQ(probe->hits, 3);

    LogCapture log;
    // The state names a clip that isn't in the list. Adding the asset still yields a controller;
    // the problem is reported once an Animator uses it.
    Json bad = Json::parse(R"({"type": "AnimatorController", "clips": [], "states": [{"name": "Run", "clip": "Runn"}]})");
    LoadContext badCtx(&world, "bad.json");
    auto* broken = static_cast<AnimatorController*>(world.Sub<AssetLibrary>().Add("bad", bad, badCtx));
    ASSERT_TRUE(broken);
    GameObject* other = world.CreateObject("Other");
    auto* a2 = other->AddComponent<Animator>();
    a2->controller = broken;
    a2->SetFloat("Speed", 1);
    world.RunFrames(3, kFrame);
    // Exactly one report after three frames: the problem must not be logged again on each frame.
    EXPECT_EQ(log.Count("Animator on \"Other\": bad: state \"Run\": no clip \"Runn\""), 1);
}

TEST(Animation, AuthoredClipPlaysPausesAndRewindsWithColourThroughTheHook)
{
    World world;
    std::vector<Color> painted;
    // The first hook supplies the current colour, here white for any target, and the second
    // records what the clip paints. Returning true tells the animation that the colour was
    // handled.
    SetAnimationColorHooks(world, [](GameObject&, std::string_view, Color& c) { c = Color(1, 1, 1, 1); return true; },
                           [&](GameObject&, std::string_view p, const Color& c) { if (p == "color") painted.push_back(c); return true; });
    LoadContext ctx(&world, "lid.json");
    Json doc = Json::parse(R"({"name": "Chest", "children": [{"name": "Lid"}], "components": [
        {"type": "Animation", "clip": "Open", "playAutomatically": false, "clips": [{"name": "Open", "curves": [
            {"path": "Lid", "property": "localEulerAngles", "interpolation": "Linear", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [-90, 0, 0]}]},
            {"path": "Lid", "property": "color", "interpolation": "Linear", "keys": [{"t": 0, "v": [1, 1, 1]}, {"t": 1, "v": [1, 0, 0, 1]}]}]}]}]})");
    GameObject* tmpl = world.Sub<TemplateLibrary>().Add("chest_lid", doc, ctx);
    ASSERT_TRUE(tmpl) << ctx.Summary();
    // The library holds the template; playback is tested on an instance made from it.
    GameObject* chest = Instantiate(*tmpl);
    auto* anim = chest->GetComponent<Animation>();
    Transform& lid = Bone(chest, "Lid");
    world.RunFrames(10, kFrame);
    // With playAutomatically off, ten frames must neither move the lid nor call the paint hook.
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_TRUE(painted.empty());
    ASSERT_TRUE(anim->Play());
    world.RunFrames(30, kFrame);
    // Thirty frames are 0.5 s, half of a linear turn to -90 degrees. AngleBetween drops the sign,
    // so 45 is expected, and green has likewise gone halfway from 1 to 0.
    EXPECT_NEAR(AngleBetween(lid.localRotation(), kIdentityRotation), 45.0f, 1.0f);
    ASSERT_FALSE(painted.empty());
    EXPECT_NEAR(painted.back().g, 0.5f, 0.02f);
    anim->Pause();
    // The pause lasts as long as the clip still has to run, so if time went on the lid would be
    // near 90 instead of 45.
    world.RunFrames(30, kFrame);
    EXPECT_NEAR(AngleBetween(lid.localRotation(), kIdentityRotation), 45.0f, 1.0f);
    anim->Resume();
    // Half a second remains and 40 frames cover about 0.67 s. The clip then stops by itself and
    // leaves the lid in its final pose.
    world.RunFrames(40, kFrame);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(AngleBetween(lid.localRotation(), kIdentityRotation), 90.0f, 0.5f);
    anim->Rewind();
    // No frame runs after Rewind, so it has to apply the first pose immediately.
    EXPECT_LT(AngleBetween(lid.localRotation(), kIdentityRotation), 0.5f);
    // The hooks are this world's: another world paints through the renderer as before.
    World other;
    GameObject* plain = other.CreateObject("Plain");
    Color seen;
    EXPECT_FALSE(GetAnimatedColor(*plain, "color", seen));
}

} // namespace
} // namespace gh

namespace gh {
namespace {

TEST(AnimatorController, EveryShippedControllerPreparesAndDrivesItsRig)
{
    World world;
    // The capture starts before the controllers are loaded, so messages from loading, preparing
    // and playing all count.
    LogCapture log;
    for (const char* name : {"anim/hand", "anim/hand_show", "anim/enemy"}) {
        auto* c = world.Sub<AssetLibrary>().Get<AnimatorController>(name);
        ASSERT_TRUE(c) << name;
        std::string error;
        EXPECT_TRUE(c->Prepare(error)) << error;
        // The meshes the game shows, and the bare skeletons of the shared bone table.
        bool enemy = std::string(name) == "anim/enemy";
        // Each controller drives two rigs, the one with meshes and the bare skeleton, so a bone
        // renamed in only one of them shows up as a warning. Both hand controllers use the hand
        // rigs.
        for (GameObject* rig : {enemy ? ArtKit::BuildMannequin(world).root : ArtKit::BuildHand(world).root,
                                enemy ? BuildMannequinSkeleton(world) : BuildHandSkeleton(world)}) {
            auto* a = rig->AddComponent<Animator>();
            a->controller = c;
            world.RunFrames(2);
        }
    }
    // Every curve found its bone: no "nothing at" warnings.
    EXPECT_FALSE(log.Contains("nothing at")) << (log.lines().empty() ? "" : log.lines().front().text);
    // Reports about a broken controller begin with these words, as the probe test above shows, so
    // none may appear for shipped ones.
    EXPECT_EQ(log.Count("Animator on"), 0);
}

} // namespace
} // namespace gh
