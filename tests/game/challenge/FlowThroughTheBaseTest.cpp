// One headless playthrough of the flow around the levels: the level before the base is won, its win
// screen's button opens the base, the free tower and a paid upgrade are built, the base's own button
// leads back to the levels, and a basket challenge run scores and ends with its best kept.
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/base/BaseUpgradeManager.h"
#include "game/base/UpgradableBuilding.h"
#include "game/challenge/BasketChallengeLevel.h"
#include "game/challenge/BasketChallengeScene.h"
#include "game/play/Enemy.h"
#include "game/tools/BotButtons.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

std::string SceneOf(CoreWorld& w) { return w.world->activeScene().name(); }

// Presses what leads on from the screen showing, like a finger, until `done` holds or time runs out.
bool PressOnUntil(CoreWorld& w, float seconds, const std::function<bool()>& done)
{
    for (float t = 0; t < seconds; t += 0.25f) {
        if (done()) return true;
        WayOn way;
        if (FindWayOn(*w.world, way)) w.TapNextFrame(way.at);
        w.Seconds(0.25f);
    }
    return done();
}

void TapWorldButton(CoreWorld& w, const Camera& camera, const GameObject& button)
{
    Vector3 p = camera.WorldToScreenPoint(button.transform().position());
    w.TapNextFrame(Vector2(p.x, p.y));
    w.Frames(2);
}

TEST(FlowThroughTheBase, LevelBaseUpgradeLevelAndAScoredChallengeRun)
{
    CoreWorld w;
    ASSERT_TRUE(w.world->LoadSceneNow("Main"));
    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    w.Frames(2);
    gm->showAds = false;
    gm->levelIndex = gm->minBaseLevel - 1;

    // The level before the base, won.
    w.TapNextFrame({360, 1100});
    w.Frames(2);
    ASSERT_EQ(gm->currentState(), State::Playing);
    for (CountedEnemy* e : gm->level->gameObject().GetComponentsInChildren<CountedEnemy>(true))
        if (e->isAlive) {
            e->isAlive = false;
            e->OnDie.Invoke();
        }
    w.Frames(2);
    ASSERT_EQ(gm->currentState(), State::Win);
    EXPECT_EQ(gm->levelIndex, gm->minBaseLevel);
    int32_t coins = gm->coins;
    ASSERT_GE(coins, 50);

    // Its win screen leads into the base, whose first visit builds the tower for free.
    ASSERT_TRUE(PressOnUntil(w, 6, [&] { return SceneOf(w) == "Base"; }));
    EXPECT_TRUE(gm->IsInBaseBuildingScene);
    w.Seconds(3);
    BaseUpgradeManager* base = BaseUpgradeManager::Instance.get();
    ASSERT_NE(base, nullptr);
    TapWorldButton(w, *base->mainCamera, base->tower->upgradeButton->gameObject());
    EXPECT_EQ(base->tower->Level(), 2);
    EXPECT_EQ(gm->coins, coins);

    // The house for the level's coins.
    UpgradableBuilding* house = nullptr;
    for (auto& b : base->sideBuildings)
        if (b->gameObject().name == "House") house = b.get();
    ASSERT_NE(house, nullptr);
    int32_t price = house->GetPriceToUpgrade();
    ASSERT_LE(price, coins);
    TapWorldButton(w, *base->mainCamera, house->upgradeButton->gameObject());
    w.Seconds(1.2f);
    EXPECT_EQ(house->Level(), 2);
    EXPECT_EQ(gm->coins, coins - price);
    EXPECT_EQ(w.prefs().GetInt("b_House", -1), 2);

    // The base's own button, once the sequence is over, back to the levels.
    ASSERT_TRUE(PressOnUntil(w, 8, [&] { return SceneOf(w) == "Main"; }));
    EXPECT_FALSE(gm->IsInBaseBuildingScene);
    EXPECT_EQ(gm->levelIndex, gm->minBaseLevel);

    // A challenge run: one enemy through the hoop, then the clock runs out.
    gm->StartBasketChallenge();
    w.Seconds(0.6f);
    ASSERT_EQ(SceneOf(w), "BasketChallenge");
    auto* scene = w.world->FindObjectOfType<BasketChallengeScene>();
    ASSERT_NE(scene, nullptr);
    BasketChallengeLevel* level = scene->basketLevel.get();
    w.TapNextFrame({360, 700});
    w.Frames(2);
    ASSERT_EQ(gm->currentState(), State::Playing);
    Enemy* enemy = nullptr;
    for (int i = 0; i < 60 * 8 && !enemy; ++i) {
        w.Frames(1);
        for (Enemy* e : level->gameObject().GetComponentsInChildren<Enemy>(false))
            if (e->isAlive) enemy = e;
    }
    ASSERT_NE(enemy, nullptr) << "the spawners send enemies";
    w.Frames(10); // out of its door and started
    auto* hoop = level->gameObject().GetComponent<SphereCollider>();
    enemy->makeRagdoll();
    enemy->transform().SetPosition(hoop->center + Vector3(0, hoop->radius * 2.2f, 0));
    for (Rigidbody* limb : enemy->gameObject().GetComponentsInChildren<Rigidbody>()) limb->SetVelocity(Vector3(0, -4, 0));
    w.Seconds(1);
    EXPECT_EQ(level->score, 1);
    w.world->RunFor(30, 0.1f);
    EXPECT_EQ(gm->currentState(), State::Fail);
    EXPECT_EQ(w.prefs().GetInt(BasketChallengeScene::kScoreKey, 0), 1);
    EXPECT_EQ(gm->levelIndex, gm->minBaseLevel) << "the challenge pays no level";
}

} // namespace
} // namespace gh::game::test
