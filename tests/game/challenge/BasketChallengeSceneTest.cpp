// The shipped challenge scene: the clock and its extra seconds, the end of a run and the best score kept
// across restarts, the spawners' enemies still to come keeping a run alive, and the level scene's button.
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/text/TextRenderer.h"
#include "game/challenge/BasketChallengeLevel.h"
#include "game/challenge/BasketChallengeScene.h"
#include "game/challenge/ButtonChallengeMode.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/play/Enemy.h"
#include "game/play/EnemySpawner.h"
#include "game/rewards/PlayerItemWidgets.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// These tests run the shipped challenge scene headlessly, with scripted taps and simulated time,
// then read the game state, saved prefs and recorded analytics. Opening a run loads the level
// scene first, because the game core is taken from there, and then the challenge scene. A run
// starts with a tap, points are added straight to the level instead of through physics, and the
// clock is then played out. The last test needs no shipped scene and builds a bare core with just
// the button.
struct ChallengeRun {
    CoreWorld w;
    GameManager* gm = nullptr;
    BasketChallengeScene* scene = nullptr;
    BasketChallengeLevel* level = nullptr;

    ChallengeRun() { Open(); }
    // Safe to call again within a test: the old world is destroyed and a new one made on the same
    // folder, so saved prefs carry over. Pointers taken from the old world are dead afterwards,
    // which is why gm, scene and level are all fetched anew here.
    void Open()
    {
        w.Open();
        EXPECT_TRUE(w.world->LoadSceneNow("Main"));
        gm = GameManager::Instance.get();
        w.Frames(1);
        gm->showAds = false;
        EXPECT_TRUE(w.world->LoadSceneNow("BasketChallenge"));
        w.Frames(2);
        scene = w.world->FindObjectOfType<BasketChallengeScene>();
        level = scene ? scene->basketLevel.get() : nullptr;
    }
    // The first tap of the run, away from every button.
    void Begin()
    {
        w.TapNextFrame({360, 700});
        w.Frames(2);
    }
    // To the clock's end with no enemies out, which keeps a long run quick.
    void RunOutTheClock()
    {
        // Passing true also reaches inactive enemies and spawners. A CountedSpawner is not itself
        // a Component, so the dynamic_cast crosses over to the component side to find its object.
        for (Enemy* e : level->gameObject().GetComponentsInChildren<Enemy>(true)) w.world->Destroy(e->gameObject());
        for (CountedSpawner* s : level->gameObject().GetComponentsInChildren<CountedSpawner>(true))
            if (auto* c = dynamic_cast<Component*>(s)) c->gameObject().SetActive(false);
        // Long enough for the three points the tests score: 25 s and three more make 28. A run
        // with five points would last 30 s and still be going.
        w.world->RunFor(29, 0.1f); // coarse frames: only the clock matters here
    }
    float Since(float t) const { return w.world->time.time - t; }
};

TEST(BasketChallenge, TenPointsGiveTheRunThirtyFiveSeconds)
{
    ChallengeRun r;
    ASSERT_NE(r.level, nullptr);
    EXPECT_EQ(r.gm->currentState(), State::Start);
    EXPECT_TRUE(r.gm->isChallenge);
    EXPECT_EQ(r.w.prefs().GetInt(BasketChallengeScene::kPlayedKey, 0), 1);
    r.Begin();
    ASSERT_EQ(r.gm->currentState(), State::Playing);
    float started = r.scene->timer->startTime;
    EXPECT_GT(started, 0.0f);
    for (int i = 0; i < 10; ++i) r.level->AddScore();
    // Time already spent since the start is taken off, so this stops 0.2 s short of the 35 s end,
    // and the 0.4 s below lands about 0.2 s past it.
    r.w.Seconds(35.0f - 0.2f - r.Since(started));
    EXPECT_EQ(r.gm->currentState(), State::Playing) << "25 s and ten more";
    EXPECT_EQ(r.scene->timer->extraTime, 10.0f);
    r.w.Seconds(0.4f);
    EXPECT_EQ(r.gm->currentState(), State::Fail);
    r.level->AddScore();
    EXPECT_EQ(r.level->score, 10) << "no points after the end";
}

TEST(BasketChallenge, TheBestScoreIsKeptAcrossRestarts)
{
    ChallengeRun r;
    r.Begin();
    for (int i = 0; i < 3; ++i) r.level->AddScore();
    r.RunOutTheClock();
    ASSERT_EQ(r.gm->currentState(), State::Fail);
    EXPECT_EQ(r.w.prefs().GetInt(BasketChallengeScene::kScoreKey, 0), 3);
    EXPECT_EQ(r.w.prefs().GetInt(BasketChallengeScene::kPlaysKey, 0), 1);
    EXPECT_EQ(r.w.analytics->Count("design:UI:BasketChallenge:EndlessMode:Level1_Complete"), 1);
    EXPECT_TRUE(r.scene->newBest->activeInHierarchy());

    r.Open(); // the game quit and started again
    EXPECT_EQ(r.scene->highscore, 3);
    EXPECT_EQ(r.scene->bestText->text, "3");
    r.Begin();
    // Three points again, to tie the stored best exactly.
    for (int i = 0; i < 3; ++i) r.level->AddScore();
    r.RunOutTheClock();
    ASSERT_EQ(r.gm->currentState(), State::Fail);
    EXPECT_FALSE(r.scene->newBest->activeInHierarchy()) << "a tie is no new best";
    EXPECT_EQ(r.w.prefs().GetInt(BasketChallengeScene::kScoreKey, 0), 3);
    EXPECT_EQ(r.w.prefs().GetInt(BasketChallengeScene::kPlaysKey, 0), 2);
    // The number in the event follows the count of plays. The recorder is new since the reopening,
    // so the one event counted here comes from the second run.
    EXPECT_EQ(r.w.analytics->Count("design:UI:BasketChallenge:EndlessMode:Level2_Complete"), 1);
}

// Edited counters neither overflow nor count down.
TEST(BasketChallenge, EditedPlayCountsAndBestScoresStayInRange)
{
    struct Case {
        int32_t plays, best, playsAfter, bestShown;
    } cases[] = {
        {INT32_MAX, INT32_MAX, GameManager::kMaxCount, GameManager::kMaxCount},
        {-7, -50, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plays);
        ChallengeRun r;
        r.w.prefs().SetInt(BasketChallengeScene::kPlaysKey, c.plays);
        r.w.prefs().SetInt(BasketChallengeScene::kScoreKey, c.best);
        r.Open();
        EXPECT_EQ(r.scene->highscore, c.bestShown);
        r.Begin();
        r.level->AddScore();
        r.RunOutTheClock();
        ASSERT_EQ(r.gm->currentState(), State::Fail);
        EXPECT_EQ(r.w.prefs().GetInt(BasketChallengeScene::kPlaysKey, 0), c.playsAfter);
        EXPECT_EQ(r.w.analytics->Count("design:UI:BasketChallenge:EndlessMode:Level" + std::to_string(c.playsAfter) + "_Complete"), 1);
    }
}

TEST(BasketChallenge, NoEnemyOutWhileSpawnersStillMakeThemKeepsTheRunGoing)
{
    ChallengeRun r;
    r.Begin();
    // Every enemy dies the moment it comes out: the recounts find nobody alive, again and again.
    int died = 0;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        for (Enemy* e : r.level->gameObject().GetComponentsInChildren<Enemy>(false))
            if (e->isAlive) {
                e->die();
                ++died;
            }
        r.w.Frames(1);
    }
    EXPECT_GT(died, 0);
    EXPECT_EQ(r.gm->currentState(), State::Playing) << "no win, no end before the clock runs out";
    EXPECT_EQ(r.level->killedEnemies, 0) << "the endless spawners' dead are never counted towards a total";
    EXPECT_EQ(r.gm->levelIndex, 0) << "nothing paid as a won level";
}

// Something to throw soon after the tap: an enemy that is alive, in view and not hidden behind the
// scenery, so the beam cast through its middle on the screen meets it.
TEST(BasketChallenge, TheFirstEnemyToThrowComesWithinTwoSecondsOfTheTap)
{
    ChallengeRun r;
    ASSERT_NE(r.level, nullptr);
    Camera* cam = Camera::main(*r.w.world);
    ASSERT_NE(cam, nullptr);
    auto throwable = [&] {
        for (Enemy* e : r.level->gameObject().GetComponentsInChildren<Enemy>(false)) {
            if (!e->isAlive) continue;
            Vector3 middle = e->transform().position() + Vector3(0, 1.0f, 0);
            Vector3 v = cam->WorldToViewportPoint(middle);
            if (v.z <= 0 || v.x < 0.05f || v.x > 0.95f || v.y < 0.05f || v.y > 0.95f) continue;
            Ray ray = cam->ScreenPointToRay(cam->WorldToScreenPoint(middle));
            RaycastHit hit;
            if (!Physics::Raycast(*r.w.world, ray.origin, ray.direction, hit, 5000.0f, kDefaultRaycastLayers)) continue;
            GameObject* obj = hit.rigidbody ? &hit.rigidbody->gameObject() : &hit.collider->gameObject();
            if (obj != &e->gameObject()) continue;
            // Scenery without a collider (a doorway's dark panel) hides an enemy just as well.
            const float toEnemy = Distance(ray.origin, middle);
            bool hidden = false;
            for (Renderer* rr : r.w.world->FindObjectsOfType<Renderer>()) {
                if (!rr->enabled() || rr->transform().IsChildOf(e->transform())) continue;
                float d = 0;
                if (rr->bounds().IntersectRay(ray, d) && d < toEnemy - 0.5f && !rr->bounds().Contains(ray.origin)) hidden = true;
            }
            if (!hidden) return true;
        }
        return false;
    };
    r.w.Frames(60); // the start screen may stand for a while: nothing comes before the tap
    EXPECT_FALSE(throwable());
    r.Begin();
    ASSERT_EQ(r.gm->currentState(), State::Playing);
    const float tapped = r.w.world->time.time;
    float waited = -1;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        if (throwable()) {
            waited = r.Since(tapped);
            break;
        }
        r.w.Frames(1);
    }
    ASSERT_GE(waited, 0) << "no enemy to throw in 12 s";
    EXPECT_LE(waited, 2.0f);
}

// The load line tells what the level will hold; the challenge's spawners keep coming for as long as the
// clock runs, so they add nothing to a total the run could ever reach.
TEST(BasketChallenge, TheLoadLineCountsOnlyTheEnemiesTheSpawnersWillMake)
{
    LogCapture log;
    ChallengeRun r;
    ASSERT_NE(r.level, nullptr);
    int endless = 0;
    for (EnemySpawner* s : r.level->gameObject().GetComponentsInChildren<EnemySpawner>(true)) endless += s->endless() ? 1 : 0;
    EXPECT_GE(endless, 1);
    EXPECT_EQ(r.level->totalEnemies, 0);
    EXPECT_TRUE(log.Contains("LEVEL LOADED WITH 0 ENEMIES AND COINVALUE"));
}

// The start screen's rule: past the end of the list by more than one level (here 6 levels: from index 7).
TEST(BasketChallenge, TheLevelSceneButtonShowsOnlyPastTheLastLevelByMoreThanOne)
{
    struct Case { int32_t levelIndex; bool played; bool shown; bool arrow; };
    for (Case c : {Case{3, false, false, false}, Case{6, false, false, false}, Case{7, false, true, true}, Case{9, true, true, false}}) {
        CoreWorld w;
        GameManager* gm = w.CreateCore();
        gm->levelIndex = c.levelIndex;
        if (c.played) w.prefs().SetInt(BasketChallengeScene::kPlayedKey, 1);
        ButtonChallengeMode* button = nullptr;
        GameObject* arrow = nullptr;
        {
            World::AwakeBatch batch(*w.world);
            GameObject* o = w.world->CreateObject("ChallengeButton");
            o->AddComponent<BoxCollider2D>();
            button = o->AddComponent<ButtonChallengeMode>();
            arrow = w.world->CreateObject("Arrow", &o->transform());
            button->tutorialArrow = arrow;
        }
        w.Frames(2);
        EXPECT_EQ(button->gameObject().activeSelf(), c.shown) << "level index " << c.levelIndex;
        EXPECT_EQ(button->gameObject().GetComponent<Collider2D>()->enabled(), c.shown) << "level index " << c.levelIndex;
        if (c.shown) {
            EXPECT_EQ(arrow->activeSelf(), c.arrow) << "level index " << c.levelIndex;
        }
    }
}

} // namespace
} // namespace gh::game::test
