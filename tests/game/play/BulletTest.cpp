// Bullets caught by the gun: they stop, live on while held, and kill an enemy when thrown back.
#include "PlayWorld.h"
#include "game/play/Bullet.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

Bullet* FireAtPlayer(PlayWorld& w, Vector3 from)
{
    GameObject* b = w.Place("templates/weapons/bullet", from);
    w.Frames(1);
    b->transform().SetRotation(LookRotation(b->transform().position() - Player::BodyPoint(w.world())));
    return b->GetComponent<Bullet>();
}

TEST(Bullet, CaughtBulletStopsAndGoesTwoSecondsAfterRelease)
{
    PlayWorld w;
    Bullet* bullet = FireAtPlayer(w, {0, 1.6f, 6});
    bullet->MaxLifeSeconds = 2; // the rule's own default; the shipped bullet flies further
    Ref<Bullet> ref(bullet);
    w.Press(w.ScreenOf(bullet->transform().position()));
    w.FixedSteps(1);
    ASSERT_TRUE(bullet->isGrabbed);
    EXPECT_TRUE(bullet->isHit);
    EXPECT_FALSE(bullet->body->isKinematic);
    w.Seconds(3.0f); // held longer than its lifetime
    ASSERT_TRUE(ref);
    EXPECT_FALSE(w.player->isDead);
    w.Release();
    w.Seconds(1.8f);
    EXPECT_TRUE(ref);
    w.Seconds(0.4f);
    EXPECT_FALSE(ref);
}

TEST(Bullet, ThrownBackBulletKillsAnEnemy)
{
    PlayWorld w;
    w.Seconds(1.0f);
    Bullet* bullet = FireAtPlayer(w, {0.5f, 1.8f, 7});
    w.Press(w.ScreenOf(bullet->transform().position()));
    ASSERT_TRUE(w.RunUntil([&] { return w.Arrived(); }, 3));
    // An enemy right in the throw line, its chest at the height the bullet will have.
    Vector3 from = bullet->transform().position();
    Vector3 d = Normalized(-w.gun->FloatPoint->transform().forward());
    Vector3 chest = from + d * 3.0f - Vector3(0, 0.15f, 0);
    Enemy* e = w.PlaceEnemy(chest - Vector3(0, 1.1f, 0));
    w.Frames(1);
    e->body->useGravity = false;
    int deaths = 0;
    e->OnDie.AddListener([&] { ++deaths; });
    w.Release();
    ASSERT_TRUE(w.RunUntil([&] { return !e->isAlive; }, 2));
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(w.player->isDead);
}

} // namespace
} // namespace gh::game::test
