// The state machine and the per-frame rules of the game core: the start tap, the win, the game over
// one second after the player is found dead, slow-motion recovery, the frame-rate rule.
#include "engine/physics/Collider2D.h"
#include "engine/audio/AudioMixer.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "game/services/CorePlatform.h"
#include "game/ui/LaunchOptions.h"
#include "game/play/Grabbable.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Records the core's state at each change notice, so a test can check the order of changes as well
// as the absence of one. The listener holds the addresses of the log and the core, so neither may
// move or go away while changes are still being announced.
struct StateLog {
    std::vector<State> seen;
    void Attach(GameManager& gm)
    {
        // The event passes no argument, so the listener asks the core. This relies on SetState
        // storing the new state before it notifies; otherwise the log would hold the state being
        // left.
        gm.OnStateChange.AddListener([this, &gm] { seen.push_back(gm.currentState()); });
    }
};

// Puts a core with one level and one living player into Start before each test. The members are
// plain pointers into the world, so a test that destroys the level or the player has to point them
// at the replacements before using KillAll or the player again.
class GameCoreTest : public ::testing::Test {
protected:
    CoreWorld w;
    GameManager* gm = nullptr;
    Level* level = nullptr;
    TestPlayer* player = nullptr;
    StateLog states;

    void SetUp() override
    {
        gm = w.CreateCore();
        // Has to come before the level and player are placed and the state is set, so that
        // whatever the core does in its start step cannot disturb the prepared Start state.
        w.Frames(1); // the start step
        level = w.PlaceLevel(*gm);
        player = w.PlacePlayer(*gm);
        states.Attach(*gm);
        // The log is already attached here, so the change to Start may be its first entry. Tests
        // that compare the whole sequence clear the log first.
        gm->SetState(State::Start);
    }
    // Queues the tap and then runs the frame that sees it. A failed ASSERT_EQ returns from this
    // helper alone, so the calling test would carry on in the wrong state.
    void StartPlaying()
    {
        w.TapNextFrame();
        w.Frames(1);
        ASSERT_EQ(gm->currentState(), State::Playing);
    }
    // Only marks the enemies dead. The core notices in its per-frame check, so a test must run a
    // frame afterwards before it can expect Win.
    void KillAll()
    {
        for (TestEnemy* e : EnemiesOf(*level)) e->Die();
    }
};

TEST_F(GameCoreTest, OnlyOneCoreLivesAndItSurvivesSceneLoads)
{
    EXPECT_EQ(GameManager::Instance.get(), gm);
    EXPECT_EQ(gm->gameObject().scene(), &w.world->persistentScene());
    GameManager* copy = w.CreateCore();
    // A surplus core gives itself up during creation, but the object remains until the frame has
    // run. That is why the objects are counted only after the next frame, while Instance must be
    // right at once.
    EXPECT_TRUE(copy->destroyPending());
    EXPECT_EQ(GameManager::Instance.get(), gm);
    w.Frames(1);
    EXPECT_EQ(w.world->FindObjectsOfType<GameManager>().size(), 1u);
}

TEST_F(GameCoreTest, SetStateNotifiesOnlyOnARealChange)
{
    states.seen.clear();
    gm->SetState(State::Start);
    EXPECT_TRUE(states.seen.empty());
    gm->SetState(State::Menu);
    gm->SetState(State::Menu);
    // Two identical calls leave one entry: the first changes Start to Menu, the second finds Menu
    // already set and stays silent.
    EXPECT_EQ(states.seen, std::vector<State>{State::Menu});
}

TEST_F(GameCoreTest, FirstTapStartsPlayAndSendsLevelStart)
{
    // Frames without a tap come first, to show that time alone does not leave Start.
    w.Frames(5);
    EXPECT_EQ(gm->currentState(), State::Start);
    StartPlaying();
    EXPECT_TRUE(w.analyticsSecond->Has("level_start_1"));
    // Analytics names count from one while levelIndex counts from zero, so index 0 is reported as
    // level_1, here to both analytics services.
    EXPECT_EQ(w.analytics->Count("progression:start:level_1"), 1);
}

TEST_F(GameCoreTest, TapOnAScreenButtonDoesNotStartButFakeClickingDoes)
{
    // The presence of this camera is what makes the core test a tap against button colliders;
    // without one, a tap starts play wherever it lands.
    GameObject* cam = w.world->CreateObject("UICamera");
    cam->tag = "UICamera";
    cam->AddComponent<Camera>()->orthographic = true;
    // A button's collider where the UI camera sees the screen centre.
    GameObject* button = w.world->CreateObject("Button");
    button->transform().SetPosition({0, 0, 0});
    button->AddComponent<BoxCollider2D>()->size = Vector2(1, 1);
    w.TapNextFrame();
    // The second frame shows that the blocked tap is dropped and not kept for later.
    w.Frames(2);
    EXPECT_EQ(gm->currentState(), State::Start);

    bool fake = true;
    // The core calls this hook while waiting in Start. When it returns true, play begins although
    // the button still covers the screen centre and no new tap is queued. The lambda refers to a
    // local, so it must not be called after the test body ends.
    gm->fakeClicking = [&] { return fake; };
    w.Frames(1);
    EXPECT_EQ(gm->currentState(), State::Playing);
}

TEST_F(GameCoreTest, ATapBesideEveryButtonStarts)
{
    GameObject* cam = w.world->CreateObject("UICamera");
    cam->tag = "UICamera";
    cam->AddComponent<Camera>()->orthographic = true;
    GameObject* button = w.world->CreateObject("Button");
    // A box of size 1 around (3, 3) does not reach the origin, where the tap lands in the blocked
    // case, so the same camera now finds nothing under it.
    button->transform().SetPosition({3, 3, 0});
    button->AddComponent<BoxCollider2D>()->size = Vector2(1, 1);
    StartPlaying();
}

TEST_F(GameCoreTest, WithoutAUiCameraAnyTapStarts)
{
    // The box is large enough to cover the tap, so play can start only because no collider test is
    // made.
    w.world->CreateObject("Button")->AddComponent<BoxCollider2D>()->size = Vector2(100, 100);
    StartPlaying();
}

TEST_F(GameCoreTest, WinPaysAdvancesSavesAndIsProcessedOnce)
{
    LogCapture log;
    StartPlaying();
    gm->coins = 40;
    // The level's earnings are the difference between the two counts: 40 - 10 = 30, the number
    // both completion events carry. The reward of 50 is added on top, giving 90.
    gm->coinsAtLastComplete = 10;
    KillAll();
    w.Frames(1);
    EXPECT_EQ(gm->currentState(), State::Win);
    EXPECT_EQ(gm->coins, 90);
    // The mark is moved to the 40 coins held before the reward was added, not to the 90 held after
    // it.
    EXPECT_EQ(gm->coinsAtLastComplete, 40);
    EXPECT_EQ(gm->levelIndex, 1);
    EXPECT_EQ(w.prefs().GetInt("levelIndex"), 1);
    EXPECT_EQ(w.prefs().GetInt("coins"), 90);
    EXPECT_EQ(log.Count("[GAMEMANAGER] SAVED"), 1);
    EXPECT_TRUE(log.Contains("UNLOCKLEVEL:0.334"));
    EXPECT_EQ(w.analytics->Count("progression:complete:level_1:30"), 1);
    EXPECT_TRUE(w.analyticsSecond->Has("level_end_1{is_fail=0,coins=30}"));
    EXPECT_TRUE(w.analyticsSecond->Has("source_ingame_coins{coins=50}"));
    EXPECT_EQ(w.analytics->Count("resource:source:coins:50:reward:levelComplete"), 1);
    // The level still has all its enemies dead in these frames. The index and the save count must
    // stay put, which shows that a win is handled on entering Win and not in each frame that meets
    // the condition.
    w.Frames(10);
    EXPECT_EQ(gm->levelIndex, 1);
    EXPECT_EQ(log.Count("[GAMEMANAGER] SAVED"), 1);
}

TEST_F(GameCoreTest, WinPlaysSuccessHapticOnlyWithHapticsOn)
{
    auto& device = w.world->Sub<Haptics>();
    StartPlaying();
    KillAll();
    w.Frames(1);
    EXPECT_TRUE(device.played().empty()) << "a fresh install has haptics off";

    gm->toggleHaptics();
    // The state is still Win from the first round, and a win is processed only from play, so the
    // core is put back into Playing for a second one.
    gm->SetState(State::Playing);
    // Placing a level also makes it the core's current one. Setting its kill count directly brings
    // about the win without any enemy dying. The member still points at the old level here, which
    // is why the next line can destroy that one.
    w.PlaceLevel(*gm)->killedEnemies = 1;
    w.world->Destroy(level->gameObject());
    level = gm->level.get();
    w.Frames(1);
    // An ASSERT, because the next line indexes the first entry and must not run on an empty list.
    ASSERT_EQ(device.played().size(), 1u);
    EXPECT_EQ(device.played()[0].preset, HapticPreset::Success);
}

TEST_F(GameCoreTest, FailComesOneSecondOfGameTimeAfterDeath)
{
    StartPlaying();
    player->isDead = true;
    // The frame that finds the player dead starts the delay and sends the fail event straight
    // away; the state itself stays Playing until the delay has run out.
    w.Frames(1);
    EXPECT_TRUE(gm->gameOverPending());
    EXPECT_EQ(w.analytics->Count("progression:fail:level_1"), 1);
    // The two waits bracket the limit: 0.95 s is still short of one second, 1.05 s is past it.
    w.Seconds(0.95f);
    EXPECT_EQ(gm->currentState(), State::Playing);
    w.Seconds(0.1f);
    EXPECT_EQ(gm->currentState(), State::Fail);
    EXPECT_FALSE(gm->gameOverPending());
    EXPECT_EQ(w.analytics->Count("progression:fail:level_1"), 1) << "game over starts once";
}

TEST_F(GameCoreTest, SlowMotionLengthensTheGameOverDelay)
{
    StartPlaying();
    player->isDead = true;
    w.Frames(1);
    // Slowed only after the delay has begun, so the test covers a delay already running and not
    // just one started in slow motion.
    w.world->time.timeScale = 0.2f;
    // One real second at a fifth of the speed is far from one game second.
    w.Frames(60);
    EXPECT_EQ(gm->currentState(), State::Playing);
    w.Seconds(1.0f);
    EXPECT_EQ(gm->currentState(), State::Fail);
}

// The last kill and the death in one frame, or the last kill within the game-over second: the win is
// paid and saved, and its screens are never replaced by the fail screen.
TEST_F(GameCoreTest, APlayerWhoHasWonCannotDie)
{
    auto& device = w.world->Sub<Haptics>();
    // Haptics are off in a fresh store. Without this switch nothing would be recorded, and the
    // check for a Failure preset at the end would pass on an empty list.
    gm->toggleHaptics();
    StartPlaying();
    states.seen.clear();
    KillAll();
    player->isDead = true;
    // Both conditions are true in this one frame. The win has to take precedence, or the death
    // would start a delay that later replaces the win screen.
    w.Frames(1);
    EXPECT_EQ(gm->currentState(), State::Win);
    EXPECT_EQ(gm->levelIndex, 1);
    EXPECT_FALSE(gm->gameOverPending()) << "no game over starts after the win";
    // Longer than the game-over second, so a delay started by mistake would have shown up as Fail
    // by now.
    w.Seconds(1.5f);
    EXPECT_EQ(gm->currentState(), State::Win);
    EXPECT_EQ(w.prefs().GetInt("levelIndex"), 1) << "the paid win stays saved";
    EXPECT_EQ(states.seen, (std::vector<State>{State::Win}));
    EXPECT_EQ(w.analytics->Count("progression:fail:level_"), 0);
    for (const auto& played : device.played()) EXPECT_NE(played.preset, HapticPreset::Failure);
}

TEST_F(GameCoreTest, KillWithinTheGameOverSecondWinsAndTheWinStands)
{
    auto& device = w.world->Sub<Haptics>();
    gm->toggleHaptics();
    StartPlaying();
    states.seen.clear();
    player->isDead = true;
    w.Frames(1);
    EXPECT_TRUE(gm->gameOverPending());
    w.Seconds(0.5f);
    KillAll();
    w.Frames(1);
    EXPECT_EQ(gm->currentState(), State::Win);
    // Together with the half second before the kill this makes 1.5 s since the death. The delay
    // that was already pending must have lapsed without changing the state.
    w.Seconds(1.0f);
    EXPECT_EQ(gm->currentState(), State::Win);
    EXPECT_FALSE(gm->gameOverPending());
    EXPECT_EQ(w.prefs().GetInt("levelIndex"), 1);
    EXPECT_EQ(states.seen, (std::vector<State>{State::Win}));
    for (const auto& played : device.played()) EXPECT_NE(played.preset, HapticPreset::Failure);
}

TEST_F(GameCoreTest, ADeathFailsOnlyTheLevelItHappenedIn)
{
    StartPlaying();
    player->isDead = true;
    w.Frames(1);
    ASSERT_TRUE(gm->gameOverPending());
    KillAll();
    w.Frames(1);
    ASSERT_EQ(gm->currentState(), State::Win);
    // The next level opens and is started before the game-over second is out.
    w.world->Destroy(level->gameObject());
    w.world->Destroy(player->gameObject());
    // The new level and player replace the destroyed ones in the core as well as in the fixture,
    // so from here on the core looks at a living player.
    level = w.PlaceLevel(*gm);
    player = w.PlacePlayer(*gm);
    gm->SetState(State::Start);
    StartPlaying();
    // Runs past the moment when the delay from the first level would have ended. A delay that
    // survived the level change would fail the new round here.
    w.Seconds(1.2f);
    EXPECT_EQ(gm->currentState(), State::Playing) << "the death in the level before fails nothing here";
    EXPECT_FALSE(gm->gameOverPending());
    player->isDead = true;
    // Leaves room for the frame that notices the death as well as the full second of delay.
    w.Seconds(1.2f);
    EXPECT_EQ(gm->currentState(), State::Fail) << "a death in this level still fails it";
}

TEST_F(GameCoreTest, LevelWithoutEnemiesIsNeverWonOrFailed)
{
    w.world->Destroy(level->gameObject());
    w.AddLevelTemplate("empty", 0);
    // With no enemies, zero kills out of zero must not count as a win. The dead player is ignored
    // too, even over ten seconds, so such a level stays in play.
    gm->level = Instantiate(*w.world->Sub<TemplateLibrary>().Get("empty")->GetComponent<Level>());
    StartPlaying();
    player->isDead = true;
    w.Seconds(10);
    EXPECT_EQ(gm->currentState(), State::Playing);
    EXPECT_EQ(gm->levelIndex, 0);
}

TEST_F(GameCoreTest, NoPlayerRegisteredMeansNoDeathTest)
{
    // The core must skip the death test when no player is set instead of reading through the null
    // pointer.
    gm->player = nullptr;
    StartPlaying();
    w.Seconds(3);
    EXPECT_EQ(gm->currentState(), State::Playing);
}

TEST_F(GameCoreTest, ChallengeSendsNoLevelAnalyticsButStillPays)
{
    gm->isChallenge = true;
    StartPlaying();
    KillAll();
    // The death falls in the winning frame, so the wait below also shows that a challenge win is
    // not followed by a fail.
    player->isDead = true;
    w.Frames(1);
    w.Seconds(1.1f);
    EXPECT_EQ(gm->coins, 50);
    EXPECT_EQ(gm->levelIndex, 1);
    EXPECT_EQ(w.analytics->Count("progression:"), 0);
    EXPECT_FALSE(w.analyticsSecond->Has("level_start_1"));
    EXPECT_EQ(gm->currentState(), State::Win);
}

TEST_F(GameCoreTest, ContinueIsNeverEnteredThroughAWholeRound)
{
    StartPlaying();
    KillAll();
    w.Frames(2);
    gm->StartNextLevel();
    w.Seconds(1);
    for (State s : states.seen) EXPECT_NE(s, State::Continue);
}

TEST(GameCoreStart, TestSceneFlagStartsPlayAtOnce)
{
    // Built without the fixture, because the flag has to be set while the core is being created.
    // The fixture has already run the start step by the time a test body begins.
    CoreWorld other;
    GameManager* core = other.CreateCore([&](GameManager& g) {
        g.isTestScene = true;
        g.LevelGroupA = other.AddGroup("A", 5);
    });
    other.Frames(1);
    EXPECT_EQ(core->currentState(), State::Playing);
}

TEST(SlowMotion, RecoversByOneHundredthPerFrameAndStopsAtExactlyOne)
{
    CoreWorld w;
    GameManager* gm = w.CreateCore();
    w.Frames(1);
    gm->ShortSlowMo();
    EXPECT_FLOAT_EQ(w.world->time.timeScale, 0.2f);
    w.Frames(1);
    EXPECT_NEAR(w.world->time.timeScale, 0.21f, 1e-6f);
    // After 79 frames in all the scale is about 0.2 + 0.79 = 0.99. Two more steps would reach
    // 1.01, so the exact comparison with 1 that follows proves the clamp; the spare frame absorbs
    // rounding in the repeated additions.
    w.Frames(78);
    EXPECT_LT(w.world->time.timeScale, 1.0f);
    w.Frames(2);
    EXPECT_EQ(w.world->time.timeScale, 1.0f);
    w.Frames(100);
    EXPECT_EQ(w.world->time.timeScale, 1.0f);
}

TEST(DynamicPerformance, RenderScaleFollowsTheMeasuredRate)
{
    // One measuring window per fps value; the render scale after each. The scale never climbs above
    // three quarters, whatever it was before.
    struct Case {
        const char* what;
        float start;
        std::vector<float> fps;
        std::vector<float> scales;
        bool low; // lowGraphicsMode after the last window
    };
    // Between 40 and 50 frames a second the scale depends on the platform: 0.65 on Android, 0.75
    // elsewhere.
    const float fortyToFifty = kIsAndroid ? 0.65f : 0.75f;
    // Each limit belongs to the band above it: 29.9 gives half scale with low graphics, 30 gives
    // half without, 40 leaves half scale and 50 gives three quarters on every platform.
    const Case cases[] = {
        {"very slow", 1.0f, {12}, {0.5f}, true},
        {"just under 30", 1.0f, {29.9f}, {0.5f}, true},
        {"exactly 30 is half without low graphics", 0.75f, {30}, {0.5f}, false},
        {"30 to 40", 1.0f, {30, 39.9f}, {0.5f, 0.5f}, false},
        {"exactly 40", 0.5f, {40}, {fortyToFifty}, false},
        {"40 to 50 from half", 0.5f, {45, 49.9f}, {fortyToFifty, fortyToFifty}, false},
        {"exactly 50", 0.5f, {50}, {0.75f}, false},
        {"fast frames stay at three quarters", 0.5f, {60, 60, 60}, {0.75f, 0.75f, 0.75f}, false},
        {"full size set elsewhere comes down to three quarters", 1.0f, {60}, {0.75f}, false},
        {"slow, fast, slow", 0.75f, {20, 60, 35}, {0.5f, 0.75f, 0.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoreWorld w;
        // No frame is run, since the start step would set the scale to 0.75 and wipe out the
        // case's starting value.
        GameManager* gm = w.CreateCore();
        auto& settings = w.world->Sub<RenderSettings>();
        settings.renderScale = c.start;
        // Starts from the opposite of the expected flag, so the case passes only if the rule
        // really writes it.
        gm->lowGraphicsMode = !c.low;
        for (size_t i = 0; i < c.fps.size(); ++i) {
            gm->fps = c.fps[i];
            gm->UpdateDynamicPerformance();
            EXPECT_FLOAT_EQ(settings.renderScale, c.scales[i]) << "window " << i << ", fps " << c.fps[i];
        }
        EXPECT_EQ(gm->lowGraphicsMode, c.low);
    }
    {
        CoreWorld w;
        GameManager* gm = w.CreateCore();
        auto& settings = w.world->Sub<RenderSettings>();
        gm->dynamicPerformance = false;
        settings.renderScale = 1;
        gm->fps = 10;
        gm->UpdateDynamicPerformance();
        EXPECT_EQ(settings.renderScale, 1.0f);
        EXPECT_FALSE(gm->lowGraphicsMode) << "switched off, the rule changes nothing";
    }
    // A scale chosen at launch holds through start and every window; slow frames still drop shadows.
    CoreWorld w;
    // Has to be set before the core exists, as the start step would otherwise put 0.75 in its
    // place.
    w.world->Sub<LaunchOptions>().renderScale = 1.0f;
    GameManager* gm = w.CreateCore();
    w.Frames(1);
    auto& settings = w.world->Sub<RenderSettings>();
    EXPECT_EQ(settings.renderScale, 1.0f);
    // Without the launch choice these rates would lower the scale to 0.75 or less. The slowest
    // comes last, so that the low graphics flag is on when it is checked.
    for (float fps : {60.0f, 45.0f, 20.0f}) {
        gm->fps = fps;
        gm->UpdateDynamicPerformance();
        EXPECT_EQ(settings.renderScale, 1.0f) << fps << " fps";
    }
    EXPECT_TRUE(gm->lowGraphicsMode);
}

TEST(DynamicPerformance, MeasuresOverFourSecondsOfGameTime)
{
    {
        CoreWorld w;
        GameManager* gm = w.CreateCore();
        w.Frames(1);
        EXPECT_FLOAT_EQ(w.world->Sub<RenderSettings>().renderScale, 0.75f) << "the start step sets 0.75";
        // Moved away from 0.75, so that finding 0.75 again later can only come from the finished
        // measuring window.
        w.world->Sub<RenderSettings>().renderScale = 0.5f;
        // With the start step this makes 239 frames, or 3.98 s, and fps stays at zero until a
        // window closes. Three more frames bring it to 242, or 4.03 s.
        w.Frames(238); // just under 4 s at 60 frames a second
        EXPECT_EQ(gm->fps, 0.0f);
        w.Frames(3);
        EXPECT_NEAR(gm->fps, 60.0f, 0.5f);
        EXPECT_FLOAT_EQ(w.world->Sub<RenderSettings>().renderScale, 0.75f) << "a fast window sets three quarters";
    }

    // At a fifth of the speed the window lasts twenty real seconds.
    CoreWorld slow;
    GameManager* core = slow.CreateCore();
    slow.Frames(1);
    // The scale is set again before each frame because the core raises it by 0.01 per frame. 1140
    // frames at a fifth of 1/60 s come to 3.8 s of game time; the 62 that follow carry it just
    // past 4 s.
    for (int i = 0; i < 60 * 19; ++i) {
        slow.world->time.timeScale = 0.2f;
        slow.Frames(1);
    }
    EXPECT_EQ(core->fps, 0.0f);
    for (int i = 0; i < 62; ++i) {
        slow.world->time.timeScale = 0.2f;
        slow.Frames(1);
    }
    EXPECT_GT(core->fps, 0.0f);
}

TEST(Switches, SoundAndHapticsToggleAndWriteTheirKeys)
{
    CoreWorld w;
    GameManager* gm = w.CreateCore();
    auto& mixer = w.world->Sub<AudioMixer>();
    auto& device = w.world->Sub<Haptics>();
    LogCapture log;
    // Paused beforehand, so the test can see that switching the sound clears the pause even when
    // it turns the volume to zero.
    mixer.SetListenerPause(true);
    gm->toggleSound();
    EXPECT_FALSE(gm->sound);
    // The default of -1 tells a stored 0 apart from a key that was not written.
    EXPECT_EQ(w.prefs().GetInt("sound", -1), 0);
    EXPECT_EQ(mixer.listenerVolume(), 0.0f);
    EXPECT_FALSE(mixer.listenerPaused());
    EXPECT_TRUE(log.Contains("toggleSound"));
    EXPECT_TRUE(log.Contains("Sound:False"));
    gm->toggleSound();
    EXPECT_EQ(mixer.listenerVolume(), 1.0f);
    EXPECT_TRUE(log.Contains("Sound:True"));

    gm->toggleHaptics();
    EXPECT_TRUE(gm->haptics);
    EXPECT_TRUE(device.hapticsEnabled());
    EXPECT_EQ(w.prefs().GetInt("haptics", -1), 1);
    EXPECT_TRUE(log.Contains("Haptics:True"));
    gm->Haptic(HapticPreset::LightImpact);
    gm->toggleHaptics();
    // Requested with haptics off again, so it must be dropped and leave the earlier light impact
    // as the single entry.
    gm->Haptic(HapticPreset::HeavyImpact);
    ASSERT_EQ(device.played().size(), 1u);
    EXPECT_EQ(device.played()[0].preset, HapticPreset::LightImpact);
}

TEST(StuckCheck, ReloadsMainOnlyFromWinOrFail)
{
    struct Case { State state; bool reload; };
    for (Case c : {Case{State::Win, true}, Case{State::Fail, true}, Case{State::Playing, false}, Case{State::Start, false}, Case{State::Menu, false}}) {
        CoreWorld w;
        ASSERT_TRUE(w.world->LoadSceneNow("Main"));
        GameManager* gm = GameManager::Instance.get();
        ASSERT_NE(gm, nullptr);
        w.Frames(1);
        // Read after the scene is up, so the first load of Main is not mistaken for a reload. The
        // frame after checkIfStuck gives a requested load time to happen.
        int64_t loads = w.world->sceneLoadCount();
        gm->SetState(c.state);
        gm->checkIfStuck();
        w.Frames(1);
        EXPECT_EQ(w.world->sceneLoadCount() > loads, c.reload) << EnumToString(c.state);
    }
}

} // namespace
} // namespace gh::game::test
