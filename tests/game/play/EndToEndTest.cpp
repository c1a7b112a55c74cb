// One scripted playthrough: a level with one enemy is won with the real gun, physics and game core.
#include "PlayWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// The loop presses on the enemy, waits for it to arrive, lets go, then waits for the game to leave
// Playing. Ten tries bound the loop, yet the test passes with three at most.
TEST(LevelPlay, PressPullThrowUntilTheLevelIsWon)
{
    PlayWorld w;
    Level* level = nullptr;
    Enemy* enemy = nullptr;
    {
        // The level and the enemy under its root are both built before the batch closes, so the
        // level can count one enemy.
        World::AwakeBatch batch(w.world());
        GameObject* root = w.world().CreateObject("OneEnemyLevel");
        level = root->AddComponent<Level>();
        enemy = w.PlaceEnemy({0.5f, 0, 9}, "enemy_melee", &root->transform());
    }
    w.gm->level = level;
    w.Frames(30);
    ASSERT_EQ(level->totalEnemies, 1);
    int attempts = 0;
    while (w.gm->currentState() == State::Playing && attempts < 10) {
        ++attempts;
        // If the enemy is dead but the win is still to come, this pass throws nothing and only
        // waits.
        if (enemy->isAlive) {
            w.Press(w.ScreenOf(enemy->transform().position() + Vector3(0, 1.1f, 0)));
            w.RunUntil([&] { return w.Arrived(); }, 3);
            w.Release();
        }
        w.RunUntil([&] { return w.gm->currentState() != State::Playing; }, 3);
    }
    EXPECT_EQ(w.gm->currentState(), State::Win);
    EXPECT_EQ(level->killedEnemies, 1);
    EXPECT_FALSE(w.player->isDead);
    EXPECT_LE(attempts, 3);
}

} // namespace
} // namespace gh::game::test
