// The key chest: prizes dealt by the order of opening, one key a chest, the "more keys" video paid once,
// the ninth chest closing the screen, and every spent key and won coin stored at once.
#include "engine/core/Log.h"
#include "engine/render/shapes/ShapeGroup.h"
#include "game/rewards/ChestScreen.h"
#include "tests/game/rewards/RewardsWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

struct Chest : RewardsWorld {
    ChestScreen* screen = nullptr;
    // In the order the screen's children are found. The index says where a chest sits, not which
    // prize it holds.
    std::vector<ChestButton*> chests;
    explicit Chest(const std::function<void(RewardsWorld&)>& before = {})
    {
        // Runs before the screen is spawned, because the deck is dealt as the screen opens. A seed
        // or a skin changed later would come too late.
        if (before) before(*this);
        screen = Spawn<ChestScreen>("templates/ui/chest_screen");
        EXPECT_NE(screen, nullptr);
        w.Frames(2);
        // `EXPECT_NE` does not stop the constructor, so this guard keeps a missing template from
        // ending in a null dereference.
        if (screen) chests = screen->gameObject().GetComponentsInChildren<ChestButton>(true);
    }
    // Opens the next closed chest as a touch would.
    void Open(size_t i) { chests[i]->OnTouch(); }
};

TEST(Chest, TheScreenHasNineChestsAndGivesThreeKeys)
{
    Chest c;
    ASSERT_NE(c.screen, nullptr);
    EXPECT_EQ(c.chests.size(), 9u);
    EXPECT_EQ(c.gm->keys, 3);
    for (ChestButton* b : c.chests) EXPECT_EQ(b->ChestScreen.get(), c.screen);
    EXPECT_TRUE(c.w.analytics->Count("design:UI:ChestScreen") == 1);
}

TEST(Chest, EachKeyOpensOneChestAndNoKeyOpensNone)
{
    struct Case {
        int keys;
        int opened;
    };
    for (const Case k : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}}) {
        Chest c;
        // Replaces the three keys the screen has just given, so it has to come after the
        // construction.
        c.gm->keys = k.keys;
        c.w.Frames(1);
        int coins = c.gm->coins;
        // Five touches are more than any case has keys for. With 2 keys, chests 0 and 1 open and
        // the touches on 2, 3 and 4 must do nothing.
        for (size_t i = 0; i < 5; ++i) c.Open(i);
        c.w.Frames(1);
        int opened = 0;
        for (ChestButton* b : c.chests) opened += b->open ? 1 : 0;
        EXPECT_EQ(opened, k.opened) << k.keys << " keys";
        EXPECT_EQ(c.screen->openedChests, k.opened);
        EXPECT_EQ(c.gm->keys, 0);
        // Without a key nothing is spent or won, so there is no stored value to expect.
        if (k.opened > 0) {
            EXPECT_EQ(c.prefs().GetInt("keys", -1), 0) << "the spent keys are stored: a quit cannot replay the chest";
            EXPECT_EQ(c.prefs().GetInt("coins", -1), c.gm->coins) << "the coins won are stored with them";
        }
        EXPECT_GE(c.gm->coins, coins + 5 * k.opened);
        EXPECT_EQ(c.screen->ClaimKeysButton->gameObject().activeSelf(), true);
        EXPECT_EQ(c.screen->NoThanks->gameObject().activeSelf(), true);
    }
}

TEST(Chest, TheFirstChestSkinIsAlwaysTheThirdPrize)
{
    // Several seeds, because the skin's place must not depend on the shuffle of the other prizes.
    for (uint32_t seed : {1u, 2u, 3u, 77u}) {
        Chest c([&](RewardsWorld& r) { r.w.world->random = Random(seed); });
        ASSERT_TRUE(c.screen->skinToUnlock);
        EXPECT_EQ(c.screen->skinToUnlock->id, "skin_neon");
        // The deck is indexed by the order of opening, so index 2 is the third chest opened.
        EXPECT_EQ(c.screen->deck[2], ChestScreen::kSkinPrize) << seed;
        for (size_t i = 0; i < 9; ++i)
            if (i != 2) {
                EXPECT_TRUE(c.screen->deck[i] == 5 || c.screen->deck[i] == 10 || c.screen->deck[i] == 15) << seed;
            }
        // Positions 7, 0 and 4 are far from the order of opening on purpose. If prizes belonged to
        // positions, the skin would not come with the third touch.
        c.Open(7);
        c.Open(0);
        EXPECT_FALSE(c.prefs().HasKey("skin_neon"));
        c.Open(4);
        EXPECT_TRUE(c.prefs().HasKey("skin_neon")) << "the third chest opened, whichever it is";
        EXPECT_EQ(c.gm->handSkin->id, "skin_neon") << "won and worn";
        EXPECT_TRUE(c.screen->HandChest->activeSelf());
    }
}

TEST(Chest, WithoutALockedChestSkinTheDeckHoldsOneFiftyCoinPrize)
{
    Chest c([](RewardsWorld& r) {
        // Unlocks every chest skin before the screen looks for one to give away. A single prize of
        // 50 coins then appears in the deck.
        for (auto& s : r.gm->chestSkins) s->locked = false;
    });
    EXPECT_FALSE(c.screen->skinToUnlock);
    int fifties = 0;
    for (int32_t p : c.screen->deck) {
        EXPECT_TRUE(p == 5 || p == 10 || p == 15 || p == 50) << p;
        fifties += p == 50 ? 1 : 0;
    }
    EXPECT_EQ(fifties, 1);
}

TEST(Chest, MoreKeysPaysOncePerVideoAndNotForAVideoClosedWithoutReward)
{
    Chest c;
    for (size_t i = 0; i < 3; ++i) c.Open(i);
    ASSERT_EQ(c.gm->keys, 0);
    c.screen->claimKeys();
    c.Reward();
    EXPECT_EQ(c.gm->keys, 3) << "the keys come with the reward";
    // Spends the three new keys before the video closes, so the count is back at 0. If the close
    // paid a second time, it would show as 3.
    for (size_t i = 3; i < 6; ++i) c.Open(i);
    c.Close();
    EXPECT_EQ(c.gm->keys, 0) << "the close of the paid video pays nothing more";
    // Asks for another video that is closed unrewarded. The reward of the first one must not be
    // remembered.
    c.screen->claimKeys();
    c.Close();
    EXPECT_EQ(c.gm->keys, 0) << "a later video closed without a reward gives no keys";
    c.screen->claimKeys();
    c.Reward();
    c.Close();
    EXPECT_EQ(c.gm->keys, 3);
    EXPECT_EQ(c.prefs().GetInt("keys", -1), 3);
}

TEST(Chest, TheNinthChestLeavesTwoSecondsLaterAndNoThanksLeavesWithNoKeys)
{
    {
        Chest c;
        LogCapture log;
        for (int round = 0; round < 3; ++round) {
            // Each round opens three new chests: 0 to 2, then 3 to 5, then 6 to 8.
            for (size_t i = 0; i < 3; ++i) c.Open(size_t(round) * 3 + i);
            c.w.Frames(1);
            // Only the first two rounds need more keys. After the third all nine chests are open.
            if (round < 2) {
                c.screen->claimKeys();
                c.Reward();
                c.Close();
                c.w.Frames(1);
            }
        }
        EXPECT_EQ(c.screen->openedChests, 9);
        EXPECT_FALSE(c.screen->ClaimKeysButton->gameObject().activeSelf()) << "nothing left to open";
        EXPECT_FALSE(c.screen->NoThanks->gameObject().activeSelf());
        // Checks on both sides of the two seconds: at about 1.8 s the next level has not started,
        // at about 2.2 s it has.
        c.w.Seconds(1.8f);
        EXPECT_EQ(log.Count("START NEXT"), 0);
        c.w.Seconds(0.4f);
        EXPECT_EQ(log.Count("START NEXT"), 1);
    }
    {
        Chest c;
        // Leaves two of the three keys unused, so the check below shows that leaving takes them
        // away.
        c.Open(0);
        LogCapture log;
        c.screen->OnNoThanks();
        // A second press must not start the next level twice.
        c.screen->OnNoThanks();
        EXPECT_EQ(c.gm->keys, 0);
        EXPECT_EQ(c.prefs().GetInt("keys", -1), 0);
        EXPECT_EQ(log.Count("START NEXT"), 1);
    }
}

TEST(KeysUI, APickUpShowsTheKeysForTwoAndAHalfSeconds)
{
    RewardsWorld r;
    GameObject* hud = r.w.world->Sub<TemplateLibrary>().Get("templates/ui/MainScreens");
    ASSERT_NE(hud, nullptr);
    GameObject* screens = Instantiate(*hud);
    r.w.Frames(2);
    // The argument `true` makes the search include inactive objects, which is needed because the
    // keys are hidden until one is picked up.
    KeysUI* keys = screens->GetComponentInChildren<KeysUI>(true);
    ASSERT_NE(keys, nullptr);
    EXPECT_FALSE(keys->gameObject().activeSelf());
    // The pick-up raises this to 2, so the first two icons light up and the third stays dark.
    r.gm->keys = 1;
    r.gm->pickupKey();
    EXPECT_TRUE(keys->gameObject().activeSelf());
    ASSERT_EQ(keys->keysActive.size(), 3u);
    EXPECT_TRUE(keys->keysActive[0]->gameObject().activeSelf());
    EXPECT_TRUE(keys->keysActive[1]->gameObject().activeSelf());
    EXPECT_FALSE(keys->keysActive[2]->gameObject().activeSelf());
    // Checks on both sides of the limit: still visible after 2.4 s, gone after 2.6 s.
    r.w.Seconds(2.4f);
    EXPECT_TRUE(keys->gameObject().activeSelf());
    r.w.Seconds(0.2f);
    EXPECT_FALSE(keys->gameObject().activeSelf());
}

} // namespace
} // namespace gh::game::test
