// The playing bot wins a small fixed level through the gun alone: it sees the enemies, presses on one,
// and throws it at the other, and nothing kills an enemy for it.
#include "../play/PlayWorld.h"
#include "game/play/Bullet.h"
#include "game/play/GravityGunPointer.h"
#include "game/tools/PlayBot.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

TEST(PlayBot, WinsAFixedLevelByThrowingThroughTheGun)
{
    PlayWorld w;
    Level* level = nullptr;
    {
        World::AwakeBatch batch(w.world());
        GameObject* root = w.world().CreateObject("TwoEnemyLevel");
        level = root->AddComponent<Level>();
        w.PlaceEnemy({-1.2f, 0, 9}, "enemy_melee", &root->transform());
        w.PlaceEnemy({1.2f, 0, 7}, "enemy_melee", &root->transform());
    }
    w.gm->level = level;
    w.Frames(30);
    ASSERT_EQ(level->totalEnemies, 2);
    PlayBot bot(w.world());
    bot.goOn = false;
    for (int frame = 0; frame < 60 * 20 && w.gm->currentState() == State::Playing; ++frame) {
        bot.BeforeFrame();
        w.world().Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(w.gm->currentState(), State::Win);
    EXPECT_EQ(level->killedEnemies, 2);
    EXPECT_GE(bot.throws, 1);
    EXPECT_LE(bot.throws, 4) << "aimed throws, not a flurry";
    EXPECT_GE(bot.aimedThrows, 1) << "the first throw is aimed at the other enemy";
    EXPECT_FALSE(w.player->isDead);
}

// What the bot goes for first when a bullet flies in while an enemy stands by: played perfectly, only a
// bullet on course for the player; with the handicap, as a person who cannot tell, any bullet coming.
TEST(PlayBot, GoesForABulletFirstOnlyWhenItWouldStrike)
{
    struct Case { float besideMetres; bool handicapped; bool bulletFirst; };
    for (Case c : {Case{0, false, true}, Case{2, false, false}, Case{2, true, true}}) {
        SCOPED_TRACE(std::to_string(c.besideMetres) + (c.handicapped ? " handicapped" : " perfect"));
        PlayWorld w;
        Level* level = nullptr;
        {
            World::AwakeBatch batch(w.world());
            GameObject* root = w.world().CreateObject("Level");
            level = root->AddComponent<Level>();
            w.PlaceEnemy({1.2f, 0, 8}, "enemy_gun", &root->transform());
        }
        w.gm->level = level;
        w.Frames(30);
        GameObject* b = w.Place("templates/weapons/bullet", {-0.5f, 2.2f, 5});
        w.Frames(1);
        auto* bullet = b->GetComponent<Bullet>();
        bullet->Speed = 3; // slow enough to be caught from where it is, wherever the first press goes
        Vector3 aim = Player::BodyPoint(w.world()) + Vector3(c.besideMetres, 0, 0);
        b->transform().SetRotation(LookRotation(b->transform().position() - aim));
        PlayBot bot(w.world());
        bot.goOn = false;
        if (c.handicapped) bot.SetHandicap(PlayBot::Handicap{}, 7);
        GameObject* first = nullptr;
        for (int frame = 0; frame < 60 * 3 && !first; ++frame) {
            bot.BeforeFrame();
            w.world().Frame(1.0f / 60.0f);
            first = w.gun->target.get();
        }
        ASSERT_NE(first, nullptr) << "the bot took hold of something";
        EXPECT_EQ(first == b, c.bulletFirst) << "took " << first->name;
    }
}

} // namespace
} // namespace gh::game::test
