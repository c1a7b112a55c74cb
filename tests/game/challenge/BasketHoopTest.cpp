// The hoop's scoring with real enemies falling through the trigger under physics: once per enemy, only
// downwards and from above, only while the run is played, and never for anything that is not an enemy.
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/challenge/BasketChallengeLevel.h"
#include "game/play/Enemy.h"
#include "tests/game/play/PlayWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

const Vector3 kHoop{0, -3, 8};
constexpr float kRadius = 1.0f;

struct Court {
    PlayWorld play{false};
    BasketChallengeLevel* level = nullptr;

    Court()
    {
        World& w = play.world();
        World::AwakeBatch batch(w);
        GameObject* o = w.CreateObject("Level");
        level = o->AddComponent<BasketChallengeLevel>();
        auto* sphere = o->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->center = kHoop;
        sphere->radius = kRadius;
    }
    // An enemy let go at `height` above the hoop's centre (negative: below it) with this vertical speed.
    Enemy* Drop(float height, float vy = 0, float x = 0)
    {
        Enemy* e = play.PlaceEnemy(kHoop + Vector3(x, height, 0));
        play.Frames(1);
        if (e && e->body) e->body->SetVelocity(Vector3(0, vy, 0));
        return e;
    }
    void Again(Enemy& e, float height, float vy = 0)
    {
        e.transform().SetPosition(kHoop + Vector3(0, height, 0));
        if (e.body) e.body->SetVelocity(Vector3(0, vy, 0));
    }
};

TEST(BasketHoop, AnEnemyFallingThroughScoresOnce)
{
    Court c;
    Enemy* e = c.Drop(2.5f);
    ASSERT_NE(e, nullptr);
    c.play.Seconds(1.2f);
    EXPECT_EQ(c.level->score, 1);
    EXPECT_TRUE(c.level->HasScored(e->gameObject()));

    c.Again(*e, 2.5f);
    c.play.Seconds(1.2f);
    EXPECT_EQ(c.level->score, 1) << "the same enemy through the hoop a second time";
}

TEST(BasketHoop, TwoAtOnceScoreTwo)
{
    Court c;
    c.Drop(2.5f, 0, -0.3f);
    c.Drop(2.5f, 0, 0.3f);
    c.play.Seconds(1.2f);
    EXPECT_EQ(c.level->score, 2);
}

TEST(BasketHoop, FromBelowNeverScores)
{
    Court c;
    // Thrown up through the ring, then out of it sideways before it can fall back in.
    Enemy* e = c.Drop(-2.0f, 9.0f);
    ASSERT_NE(e, nullptr);
    c.play.Seconds(0.4f);
    e->transform().SetPosition(kHoop + Vector3(6, 0, 0));
    c.play.Seconds(0.8f);
    EXPECT_EQ(c.level->score, 0);
}

TEST(BasketHoop, PointsOnlyWhilePlaying)
{
    Court c;
    c.play.gm->SetState(State::Start);
    Enemy* e = c.Drop(2.5f);
    c.play.Seconds(1.2f);
    EXPECT_EQ(c.level->score, 0);
    c.play.gm->SetState(State::Playing);
    c.Again(*e, 2.5f);
    c.play.Seconds(1.2f);
    EXPECT_EQ(c.level->score, 0) << "an enemy that passed in the Start state is spent for the run";
}

TEST(BasketHoop, SpeedAndHeightAtTheEntry)
{
    Court c;
    struct Case { const char* what; float height, vy; bool enemy; int score; };
    const Case cases[] = {
        {"exactly 2.5 down", 0.8f, -2.5f, true, 0},
        {"2.6 down, high enough", 0.8f, -2.6f, true, 1},
        {"fast but below the rim", 0.2f, -6.0f, true, 0},
        {"falling, not an enemy", 0.8f, -6.0f, false, 0},
    };
    for (const Case& k : cases) {
        int before = c.level->score;
        GameObject* o = nullptr;
        if (k.enemy) {
            Enemy* e = c.play.PlaceEnemy(kHoop + Vector3(0, k.height, 0));
            o = &e->gameObject();
        } else {
            o = c.play.Place("templates/kit/crate", kHoop + Vector3(0, k.height, 0));
        }
        ASSERT_NE(o, nullptr) << k.what;
        c.play.Frames(1);
        // The part that meets the trigger first: the body itself, or a limb once it has gone limp.
        Collider* collider = nullptr;
        for (Collider* col : o->GetComponentsInChildren<Collider>())
            if (!collider && col->isActiveAndEnabled() && col->attachedRigidbody()) collider = col;
        ASSERT_NE(collider, nullptr) << k.what;
        Rigidbody* body = collider->attachedRigidbody();
        collider->transform().SetPosition(kHoop + Vector3(0, k.height, 0));
        body->SetVelocity(Vector3(0, k.vy, 0));
        c.level->OnTriggerEnter(*collider);
        EXPECT_EQ(c.level->score - before, k.score) << k.what;
        o->transform().SetPosition(Vector3(50, 0, 0)); // out of the hoop before physics sees it again
        c.play.world().Destroy(*o);
        c.play.Frames(1);
    }
}

} // namespace
} // namespace gh::game::test
