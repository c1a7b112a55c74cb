// Coins, keys and goal zones: collected once by a grabbable only, paid or counted at once, and a goal
// that re-arms after its pause.
#include "PlayWorld.h"
#include "engine/physics/Collider.h"
#include "game/play/GoalTrigger.h"
#include "game/play/LevelCoin.h"
#include "game/play/LevelKey.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Tries out the shipped coin, key, crate and goal zone templates in a full play world. PickupLevel
// builds a small level by hand: coins, key and enemy go under the root first and the Level is
// added last, so it finds them in place, all within one awake batch. Tests then call Collect or
// OnTriggerEnter directly to control repeats exactly, except for the enemy test, which lets
// physics report the contact.
struct PickupLevel {
    Level* level = nullptr;
    std::vector<LevelCoin*> coins;
    LevelKey* key = nullptr;
    PickupLevel(PlayWorld& w, int coinCount)
    {
        World::AwakeBatch batch(w.world());
        GameObject* root = w.world().CreateObject("Level");
        for (int i = 0; i < coinCount; ++i)
            coins.push_back(w.Place("templates/kit/level_coin", {float(i), 1.5f, 4}, &root->transform())->GetComponent<LevelCoin>());
        key = w.Place("templates/kit/level_key", {0, 2.5f, 6}, &root->transform())->GetComponent<LevelKey>();
        w.PlaceEnemy({0, 0, 9}, "enemy_melee", &root->transform());
        level = root->AddComponent<Level>();
        w.gm->level = level;
    }
};

TEST(Pickups, CoinsPayFiveEachOnceAndOnlyForGrabbables)
{
    PlayWorld w;
    // Set before the level is built, because a level hides its coins while coming up if this is
    // off.
    w.gm->CoinsInLevelsEnabled = true;
    PickupLevel l(w, 3);
    GameObject* crate = w.Place("templates/kit/crate", {0, 0.5f, 2});
    GameObject* plain = w.world().CreateObject("Plain");
    EXPECT_EQ(l.level->coinsValue, 50);
    LogCapture log;
    l.coins[0]->Collect(*plain);
    EXPECT_EQ(l.level->coinsValue, 50) << "a thing that is not grabbable collects nothing";
    for (LevelCoin* c : l.coins) {
        // Two colliders of one thrown body inside the coin in the same step.
        c->Collect(*crate);
        c->Collect(*crate);
    }
    // Seven Collect calls, but only three pay: 50 + 3 * 5 = 65.
    EXPECT_EQ(l.level->coinsValue, 65);
    EXPECT_EQ(log.Count("PICKUP COIN!"), 3);
    w.Frames(1);
    EXPECT_TRUE(w.world().FindObjectsOfType<LevelCoin>().empty());
}

TEST(Pickups, AKeyCountsOnceAndAtOnce)
{
    PlayWorld w;
    PickupLevel l(w, 0);
    GameObject* crate = w.Place("templates/kit/crate", {0, 0.5f, 2});
    // The starting count is read rather than assumed, so the checks measure only what this key
    // adds.
    int keys = w.gm->keys;
    l.key->Collect(*crate);
    l.key->Collect(*crate);
    EXPECT_EQ(w.gm->keys, keys + 1);
    EXPECT_EQ(w.world().Sub<PlayerPrefs>().GetInt("keys", 0), keys + 1) << "saved at once, whatever happens to the level";
}

TEST(Pickups, AThrownEnemyCollectsACoinOnItsWay)
{
    PlayWorld w;
    w.gm->CoinsInLevelsEnabled = true;
    PickupLevel l(w, 1);
    Enemy* enemy = l.level->gameObject().GetComponentInChildren<Enemy>();
    w.Frames(2);
    enemy->body->SetVelocity(Vec3::zero);
    // The coin hangs at height 1.5, so the enemy's origin goes to 0.6 and its body overlaps the
    // coin. Physics steps are counted instead of frames because a frame may run none.
    enemy->transform().SetPosition(l.coins[0]->transform().position() + Vector3(0, -0.9f, 0));
    w.FixedSteps(3);
    EXPECT_EQ(l.level->coinsValue, 55);
}

TEST(GoalTrigger, TwoEntriesMakeOneEffectWithinThePauseAndTwoAfterIt)
{
    // The two gaps lie on either side of the goal's pause: a second entry after 0.3 s is
    // swallowed, one after 0.7 s counts again.
    const std::pair<float, int> cases[] = {{0.3f, 1}, {0.7f, 2}};
    for (auto [gap, effects] : cases) {
        SCOPED_TRACE(gap);
        PlayWorld w;
        GameObject* zone = w.Place("templates/kit/goal_zone", {0, 0, 6});
        auto* goal = zone->GetComponent<goalTrigger>();
        GameObject* a = w.Place("templates/kit/crate", {5, 0.5f, 2});
        w.Frames(1);
        goal->OnTriggerEnter(*a->GetComponent<Collider>());
        w.Seconds(gap);
        goal->OnTriggerEnter(*a->GetComponent<Collider>());
        EXPECT_EQ(goal->triggers, effects);
    }
}

} // namespace
} // namespace gh::game::test
