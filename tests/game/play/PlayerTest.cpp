// The player: punches and bullets, death and collapse, no death after a win.
#include "PlayWorld.h"
#include "engine/physics/Collider.h"
#include "game/play/Bullet.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Hurts the player by punches, a flying bullet and a direct hit, then checks health, death and
// what falls over. These tests use a PlayWorld, which is already in the Playing state once
// constructed. The last test needs no world, since it only checks the aim point calculated for a
// bullet.
TEST(Player, PunchesKillInTwentyFiveFramesOrThirteenWithTwo)
{
    for (int attackers : {1, 2}) {
        SCOPED_TRACE(attackers);
        PlayWorld w;
        std::vector<Enemy*> enemies;
        for (int i = 0; i < attackers; ++i) enemies.push_back(w.PlaceEnemy({float(i) - 0.5f, 0, 8}));
        w.Frames(2);
        for (Enemy* e : enemies) e->isAttacking = true;
        int frames = 0;
        while (!w.player->isDead && frames < 100) {
            w.Frames(1);
            ++frames;
        }
        // Damage adds up per attacker, so two need half of 25 frames, 12.5, rounded up to 13 whole
        // ones.
        EXPECT_EQ(frames, attackers == 1 ? 25 : 13);
    }
}

TEST(Player, BulletReachingThePlayerKillsAtOnce)
{
    PlayWorld w;
    Vector3 body = Player::BodyPoint(w.world());
    GameObject* b = w.Place("templates/weapons/bullet", body + Vector3(0, 0, 4));
    // The rotation is set after this frame, from wherever the bullet is by then.
    w.Frames(1);
    // Aim straight at the body point: the bullet flies backwards along its forward axis.
    b->transform().SetRotation(LookRotation(b->transform().position() - body));
    ASSERT_TRUE(w.RunUntil([&] { return w.player->isDead; }, 3));
    EXPECT_LE(w.player->health, 0);
    EXPECT_FALSE(w.gun->enabled()) << "a dead player's gun stops";
    Camera* cam = Camera::main(w.world());
    auto* rb = cam->gameObject().GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr) << "the camera topples";
    EXPECT_TRUE(HasFlag(rb->constraints, RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ));
    GameObject* hand = nullptr;
    for (Transform* c : w.gun->LookAt->transform().children())
        if (c->gameObject().name == "hand") hand = &c->gameObject();
    ASSERT_NE(hand, nullptr);
    auto* box = hand->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr) << "the hand drops";
    EXPECT_EQ(box->size, Vector3(0.22f, 0.05f, 0.11f));
    EXPECT_NE(hand->GetComponent<Rigidbody>(), nullptr);
}

TEST(Player, AfterAWinHitsStillCountButNobodyDies)
{
    PlayWorld w;
    w.gm->SetState(State::Win);
    // One bullet's damage is enough to bring health to zero or below, so only the Win state keeps
    // the player from dying.
    w.player->Hit(Bullet::BULLET_DAMAGE);
    EXPECT_LE(w.player->health, 0);
    EXPECT_FALSE(w.player->isDead);
}

TEST(Player, AlwaysMissBulletsKeepOffThePlayer)
{
    const Vector3 cam(0.3f, 2.6f, -6);
    // Zero and the values close to it matter most: used as they are, they would aim straight at
    // the camera, so they must be pushed out to at least 0.5 on one side.
    for (float rx : {-1.0f, -0.74f, -0.3f, -0.01f, 0.0f, 0.3f, 0.74f, 1.0f}) {
        SCOPED_TRACE(rx);
        Vector3 aim = Bullet::AimPoint(cam, rx, -0.5f, true);
        EXPECT_GE(std::fabs(aim.x - cam.x), 0.5f - 1e-4f);
        EXPECT_FLOAT_EQ(aim.y, cam.y - 1.0f);
        EXPECT_FLOAT_EQ(aim.z, cam.z);
    }
    // Without the miss flag the sideways offset is used unchanged: 0.3 + 0.2 = 0.5.
    EXPECT_FLOAT_EQ(Bullet::AimPoint(cam, 0.2f, -1, false).x, cam.x + 0.2f);
}

} // namespace
} // namespace gh::game::test
