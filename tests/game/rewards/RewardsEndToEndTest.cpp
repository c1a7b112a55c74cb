// The reward loop through the shipped scenes, headless: win levels with keys in hand until the chest
// opens and a progress skin is claimed, buy a skin in the shop, unlock and upgrade an ability, then
// start the game again and find it all in the store.
#include "engine/core/Log.h"
#include "game/rewards/AbilityOffer.h"
#include "game/rewards/ChestScreen.h"
#include "game/art/HandSkin.h"
#include "game/rewards/ShopScene.h"
#include "game/rewards/UnlockHandProgressRV.h"
#include "game/screens/level/WinScreenUI.h"
#include "tests/game/core/CoreTestWorld.h"
#include "engine/render/shapes/ShapeGroup.h"
#include "engine/render/text/TextRenderer.h"
#include "game/ui/SimpleButton.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

struct Session {
    CoreWorld w;
    GameManager* gm = nullptr;
    Level* round = nullptr;

    void Enter(const char* scene)
    {
        ASSERT_TRUE(w.world->LoadSceneNow(scene));
        gm = GameManager::Instance.get();
        ASSERT_NE(gm, nullptr);
        w.Frames(2);
    }
    // Wins the level on screen: its enemies (a stand-in level of one) die after the start tap.
    void Win()
    {
        if (!round) round = w.AddLevelTemplate("round", 1);
        gm->level = Instantiate(*round);
        gm->SetState(State::Start);
        w.Frames(1);
        gm->SetState(State::Playing);
        w.Frames(1);
        for (TestEnemy* e : EnemiesOf(*gm->level)) e->Die();
        w.Frames(2);
        ASSERT_EQ(gm->currentState(), State::Win);
    }
    // Leaves for the next level the way the screens do, and waits for the level scene to come back.
    void NextLevel()
    {
        int64_t loads = w.world->sceneLoadCount();
        gm->StartNextLevel();
        for (int i = 0; i < 200 && w.world->sceneLoadCount() == loads; ++i) w.Frames(1);
        ASSERT_GT(w.world->sceneLoadCount(), loads);
        w.Frames(2);
    }
    template <class T>
    T* Find() const { return w.world->FindObjectOfType<T>(); }
};

TEST(RewardsEndToEnd, ChestSkinProgressShopAndAbilityAllSurviveARestart)
{
    Session s;
    s.Enter("Main");
    ASSERT_EQ(s.gm->allSkins.size(), 24u);

    // Level 1 with three keys in hand: the chest opens 1.7 s after the win.
    for (int i = 0; i < 3; ++i) s.gm->pickupKey();
    s.Win();
    s.w.Seconds(1.8f);
    ChestScreen* chest = s.Find<ChestScreen>();
    ASSERT_NE(chest, nullptr);
    ASSERT_TRUE(chest->skinToUnlock);
    std::string chestSkin = chest->skinToUnlock->id;
    for (ChestButton* b : chest->gameObject().GetComponentsInChildren<ChestButton>()) b->OnTouch();
    EXPECT_EQ(chest->openedChests, 3);
    EXPECT_TRUE(s.w.prefs().HasKey(chestSkin)) << "the third chest holds the first chest skin";
    chest->OnNoThanks();
    s.w.Frames(1);
    EXPECT_EQ(s.w.prefs().GetInt("keys", -1), 0);
    s.NextLevel();

    // Levels 2 and 3: the third win fills the progress ring and the claim pays its skin.
    s.Win();
    s.NextLevel();
    s.Win();
    UnlockHandProgressRV* ring = s.Find<UnlockHandProgressRV>();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isClaiming);
    ASSERT_TRUE(ring->skin);
    std::string progressSkin = ring->skin->id;
    s.w.Seconds(1.8f);
    ring->ClaimSkin(); // with no advert service the reward comes at once
    EXPECT_TRUE(s.w.prefs().HasKey(progressSkin));
    EXPECT_EQ(s.gm->handSkin->id, progressSkin);
    s.NextLevel();
    EXPECT_EQ(s.gm->levelIndex, 3);

    // The shop: a random skin of page one for 500 coins.
    s.gm->coins += 600;
    int coinsBeforeShop = s.gm->coins;
    s.gm->OpenShop();
    for (int i = 0; i < 200 && !s.Find<ShopScene>(); ++i) s.w.Frames(1);
    ShopScene* shop = s.Find<ShopScene>();
    ASSERT_NE(shop, nullptr);
    s.w.Seconds(1.1f);
    shop->UnlockRandomWithCoins();
    EXPECT_EQ(s.gm->coins, coinsBeforeShop - 500);
    std::string bought = s.gm->handSkin->id;
    EXPECT_NE(bought, progressSkin);
    shop->GoBack();
    for (int i = 0; i < 200 && s.Find<ShopScene>(); ++i) s.w.Frames(1);
    s.w.Frames(2);

    // Level 4 reaches the ability level: the offer unlocks both abilities, then one is upgraded.
    s.Win();
    s.w.Seconds(1.9f);
    auto* offer = s.Find<AbilityUnlockRVTakeOver>();
    ASSERT_NE(offer, nullptr);
    offer->claim();
    EXPECT_EQ(s.gm->chargeAbilityForce, 1);
    s.w.Seconds(2.6f);
    for (int i = 0; i < 200 && !s.Find<AbilityUI>(); ++i) s.w.Frames(1);
    s.w.Frames(2);
    AbilityUI* panel = s.Find<AbilityUI>();
    ASSERT_NE(panel, nullptr);
    int coins = s.gm->coins;
    panel->UpgradeForce();
    EXPECT_EQ(s.gm->chargeAbilityForce, 2);
    EXPECT_EQ(s.gm->coins, coins - 50);
    int32_t finalCoins = s.gm->coins, finalLevel = s.gm->levelIndex;

    // Started again: everything came from the store.
    s.w.Open();
    s.Enter("Main");
    EXPECT_EQ(s.gm->levelIndex, finalLevel);
    EXPECT_EQ(s.gm->coins, finalCoins);
    EXPECT_EQ(s.gm->keys, 0);
    EXPECT_EQ(s.gm->chargeAbilityForce, 2);
    EXPECT_EQ(s.gm->chargeAbilitySpeed, 1);
    ASSERT_TRUE(s.gm->handSkin);
    EXPECT_EQ(s.gm->handSkin->id, bought);
    for (const std::string& id : {chestSkin, progressSkin, bought}) {
        HandSkin* skin = s.gm->getSkinByID(id);
        ASSERT_NE(skin, nullptr) << id;
        EXPECT_FALSE(skin->locked) << id << " is owned after the restart";
    }
}

} // namespace
} // namespace gh::game::test

namespace gh::game::test {
namespace {

TEST(RewardsEndToEnd, AQuickWayOnAfterAWinWithThreeKeysOpensTheChestFirst)
{
    for (int keys : {3, 2}) {
        SCOPED_TRACE(keys);
        Session s;
        s.Enter("Main");
        for (int i = 0; i < keys; ++i) s.gm->pickupKey();
        s.Win();
        s.w.Seconds(0.3f);
        int64_t loads = s.w.world->sceneLoadCount();
        // NEXT LEVEL tapped long before the chest's own opening.
        auto* win = s.w.world->FindObjectOfType<WinScreenUI>(true);
        ASSERT_NE(win, nullptr);
        win->nextLevel();
        s.w.Seconds(2.0f);
        ChestScreen* chest = s.Find<ChestScreen>();
        if (keys < 3) {
            EXPECT_EQ(chest, nullptr);
            EXPECT_GT(s.w.world->sceneLoadCount(), loads) << "two keys: the way on leads on";
            continue;
        }
        ASSERT_NE(chest, nullptr) << "the chest opens instead of the level being left";
        EXPECT_EQ(s.w.world->sceneLoadCount(), loads);
        EXPECT_EQ(s.gm->currentState(), State::Win);
        int chests = 0;
        for (GameObject* r : s.w.world->activeScene().rootObjects()) chests += r->GetComponent<ChestScreen>() && !r->destroyPending();
        EXPECT_EQ(chests, 1) << "its delayed opening does not bring a second";
        chest->OnNoThanks();
        for (int i = 0; i < 200 && s.w.world->sceneLoadCount() == loads; ++i) s.w.Frames(1);
        EXPECT_GT(s.w.world->sceneLoadCount(), loads) << "NO THANKS leads on";
        EXPECT_EQ(s.gm->keys, 0);
    }
}

} // namespace
} // namespace gh::game::test
