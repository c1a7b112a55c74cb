// The playing bot wins a small fixed level through the gun alone: it sees the enemies, presses on one,
// and throws it at the other, and nothing kills an enemy for it.
#include "../play/PlayWorld.h"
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

} // namespace
} // namespace gh::game::test
