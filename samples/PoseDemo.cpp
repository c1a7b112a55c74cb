// "posedemo": the hand cycling its poses and an enemy mannequin cycling its states, each change with
// a sound, a punch and a haptic, over the city ambience. `gravhand --scene posedemo`.
#include "engine/anim/Animator.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/anim/Tweens.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/art/ArtKit.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"

namespace gh {

// Steps through a list of poses, one every `interval` seconds.
class PoseCycler : public Component {
public:
    // One change of pose with the sound and haptic that go with it. `trigger` decides whether
    // `parameter` is fired once or held on as a bool.
    struct Step {
        std::string parameter; // a bool turned on alone, or a trigger
        bool trigger = false;
        std::string sound;
        HapticPreset haptic = HapticPreset::LightImpact;
    };
    std::vector<Step> steps;
    std::vector<std::string> bools; // every bool of the controller, cleared before the next is set
    float interval = 1.5f;

    // Looks up its neighbours on the same object and shows the first step at once instead of after
    // one interval. The steps must be filled in by now: with an empty list Next does nothing, and
    // the first pose waits for the timer.
    void Start() override
    {
        animator_ = gameObject().GetComponent<Animator>();
        feedback_ = gameObject().GetComponent<FeedbackPlayer>();
        Next();
    }
    void Update() override
    {
        // Restarting from zero drops the remainder and allows one step a frame at most, however
        // long the frame was. With an interval of 1.5, a timer of 1.49 plus 0.03 steps once and
        // loses 0.02.
        if ((timer_ += time().deltaTime) >= interval) {
            timer_ = 0;
            Next();
        }
    }

private:
    void Next()
    {
        // Also keeps the modulo below from dividing by zero when there are no steps.
        if (steps.empty() || !animator_) return;
        // The index keeps counting and the modulo wraps it: with four steps, index 5 shows step 1
        // again.
        const Step& s = steps[size_t(index_++) % steps.size()];
        if (s.trigger) {
            animator_->SetTrigger(s.parameter);
        } else {
            // Turns the chosen bool on and every other listed one off in a single pass, so two
            // poses are not held together. A parameter missing from `bools` would leave them all
            // off.
            for (auto& b : bools) animator_->SetBool(b, b == s.parameter);
        }
        Log::Info("[POSEDEMO] " + gameObject().name + ": " + s.parameter);
        if (feedback_ && !feedback_->feedbacks.empty()) {
            // The positions are fixed by AddChangeFeedback: 0 is the sound, 1 the haptic. A list
            // that is not empty must hold at least these two, in this order. Both are changed
            // before the player is initialized and played, so each step gets its own pair.
            feedback_->feedbacks[0].clip = s.sound;
            feedback_->feedbacks[1].haptic = s.haptic;
            feedback_->Initialization();
            feedback_->PlayFeedbacks();
        }
    }
    Animator* animator_ = nullptr;
    FeedbackPlayer* feedback_ = nullptr;
    float timer_ = 0;
    int index_ = 0;
};

// Only the interval is reflected; the steps and bools are filled in by code.
GH_REFLECT(PoseCycler) { t.Field("interval", &PoseCycler::interval); }

namespace {

// Adds the feedback that PoseCycler rewrites at each step. The clip and the haptic preset are left
// out here because Next sets them before playing; `punch` is the same on all three axes.
FeedbackPlayer* AddChangeFeedback(GameObject& go, float punch)
{
    auto* fb = go.AddComponent<FeedbackPlayer>();
    FeedbackStep sound;
    sound.kind = FeedbackKind::Sound;
    sound.volume = 0.8f;
    sound.pitchMin = 0.96f;
    sound.pitchMax = 1.04f;
    FeedbackStep haptic;
    haptic.kind = FeedbackKind::Haptic;
    FeedbackStep pop;
    pop.kind = FeedbackKind::ScalePunch;
    pop.punch = Vector3(punch);
    pop.duration = 0.25f;
    pop.delay = 0.02f;
    // The steps are copied into the list, so later changes must go through `fb->feedbacks`. Keep
    // the sound first and the haptic second, because Next addresses them by index.
    fb->feedbacks = {sound, haptic, pop};
    return fb;
}

void BuildPoseDemo(World& world)
{
    RenderSettings& rs = world.Sub<RenderSettings>();
    rs.skyTop = Rgb(120, 170, 250);
    rs.skyBottom = Rgb(230, 240, 255);
    GameObject* cam = world.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition(Vector3(0, 1.4f, -2.6f));
    cam->transform().SetEulerAngles(Vector3(10, 0, 0));
    cam->AddComponent<Camera>()->fieldOfView = 50;
    cam->AddComponent<AudioListener>();
    GameObject* sun = world.CreateObject("MainLight");
    sun->transform().SetEulerAngles(Vector3(50, -30, 0));
    auto* l = sun->AddComponent<Light>();
    l->intensity = 0.85f;
    l->shadows = LightShadows::Hard;
    GameObject* bounce = world.CreateObject("BounceLight");
    bounce->transform().SetEulerAngles(Vector3(-20, 150, 0));
    bounce->AddComponent<Light>()->intensity = 0.3f;
    ArtKit::SpawnMesh(world, "Ground", ArtKit::GroundTile({8, 8}), Vector3(0, 0, 2));

    auto ambience = world.CreateObject("Ambience")->AddComponent<AudioSource>();
    ambience->playOnAwake = false;
    ambience->clip = AudioLibrary::Get(world, "ambient_city");
    ambience->loop = true;
    ambience->volume = 0.35f;
    // Started by hand, once the clip, loop and volume are in place.
    ambience->Play();

    // The player's hand, big in front of the camera, palm towards the ground, fingers away.
    ArtKit::HandRig hand = ArtKit::BuildHand(world);
    hand.root->transform().SetPosition(Vector3(0.3f, 1.05f, -1.25f));
    hand.root->transform().SetEulerAngles(Vector3(-15, -25, 0));
    auto* ha = hand.root->AddComponent<Animator>();
    ha->controller = world.Sub<AssetLibrary>().Get<AnimatorController>("anim/hand");
    AddChangeFeedback(*hand.root, 0.08f);
    auto* hc = hand.root->AddComponent<PoseCycler>();
    // Must name every bool used in the steps below, or a pose would stay on when the next one
    // begins.
    hc->bools = {"Point", "Idle", "ThumbUp", "OK"};
    hc->steps = {{"Point", false, "grab", HapticPreset::MediumImpact},
                 {"Idle", false, "throw", HapticPreset::LightImpact},
                 {"ThumbUp", false, "win", HapticPreset::Success},
                 {"OK", false, "coin", HapticPreset::Soft}};

    // An enemy going through its moves a little further off.
    ArtKit::MannequinRig enemy = ArtKit::BuildMannequin(world);
    enemy.root->transform().SetPosition(Vector3(-0.7f, 0, 1.6f));
    enemy.root->transform().SetEulerAngles(Vector3(0, 200, 0));
    auto* ea = enemy.root->AddComponent<Animator>();
    ea->controller = world.Sub<AssetLibrary>().Get<AnimatorController>("anim/enemy");
    ea->SetFloat("RunSpeed", 1);
    // Index 0 is the sound step, so this blend touches the enemy's sound alone; the hand's keeps
    // its default.
    AddChangeFeedback(*enemy.root, 0.05f)->feedbacks[0].spatialBlend = 1;
    auto* ec = enemy.root->AddComponent<PoseCycler>();
    ec->interval = 2.0f;
    // All of these are triggers, so `bools` stays empty. Six steps of 2 seconds make a round of 12
    // seconds, in which "Running" comes twice with different sounds and haptics.
    ec->steps = {{"Punch", true, "punch", HapticPreset::MediumImpact},
                 {"Running", true, "throw", HapticPreset::Soft},
                 {"Gun", true, "gunshot", HapticPreset::HeavyImpact},
                 {"Jump", true, "impact_light", HapticPreset::LightImpact},
                 {"Falling", true, "grab", HapticPreset::LightImpact},
                 {"Running", true, "impact_heavy", HapticPreset::HeavyImpact}};
}

} // namespace

void RegisterPoseDemoScene()
{
    // The component type is registered ahead of the scene that uses it.
    RegisterPoseCyclerType();
    WorldSetup::Startup().scenes["posedemo"] = [](World& w, Scene&) { BuildPoseDemo(w); };
}
} // namespace gh
