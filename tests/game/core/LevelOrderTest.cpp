// Level order: the group a player is put in, which level an index plays, and content too small to loop.
#include "game/core/LevelOrder.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Checks the arithmetic that turns a growing level index into a position in a group of limited
// length, first on the bare functions and then through a core that holds a real group. The later
// tests cover the choice of that group and the other remote values. Group assignment happens while
// the core is being created, so stored and remote values are prepared before CreateCore; the
// numeric remote values are applied later, at the start step or when the service reports an
// update.
TEST(LevelForIndex, LoopsFromTheFourthLevelOn)
{
    struct Case { int32_t count, index, position; };
    // Past the end, the expected positions equal 3 + n % (L - 3), so the first three levels are
    // not repeated. With L = 10 the loop has 7 places: index 10 gives 3 + 3 = 6, 13 gives 9 and 14
    // gives 3. The first pass beyond the end therefore begins in the middle of the loop.
    const Case cases[] = {
        {10, 0, 0}, {10, 5, 5}, {10, 9, 9}, {10, 10, 6}, {10, 11, 7}, {10, 13, 9}, {10, 14, 3}, {10, 20, 9}, {10, 21, 3},
        {50, 49, 49}, {50, 50, 6}, {50, 51, 7}, {50, 93, 49}, {50, 94, 3}, {50, 140, 49}, {50, 141, 3},
        {5, 5, 4}, {5, 6, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelPositionForIndex(c.index, c.count), c.position) << "L=" << c.count << " n=" << c.index;
}

// With three levels the loop length L - 3 would be zero, so short orders repeat as a whole: index
// 4 of 3 levels gives 4 % 3 = 1. An empty order has no position at all and yields -1.
TEST(LevelForIndex, ShortOrEmptyOrdersNeverDivideByZero)
{
    EXPECT_EQ(LevelPositionForIndex(0, 0), -1);
    EXPECT_EQ(LevelPositionForIndex(7, 0), -1);
    EXPECT_EQ(LevelPositionForIndex(3, 3), 0);
    EXPECT_EQ(LevelPositionForIndex(4, 3), 1);
    EXPECT_EQ(LevelPositionForIndex(9, 1), 0);
    EXPECT_EQ(LevelPositionForIndex(-4, 10), 0) << "a damaged index plays the first level";
}

TEST(LevelBackground, AlternativeColoursPastTheEndOnOddBlocks)
{
    struct Case { int32_t count, index; bool alternative; };
    // The expected values fit blocks of L - 4 indexes, with the other colours on odd blocks once
    // the index is past the end. For L = 10 a block is 6 long: 10 / 6 = 1 is odd, 12 / 6 = 2 is
    // even, 18 / 6 = 3 is odd. At L = 4 the block would have no length, so four or fewer levels
    // have no alternative.
    const Case cases[] = {{10, 9, false}, {10, 10, true}, {10, 11, true}, {10, 12, false}, {10, 17, false}, {10, 18, true}, {10, 24, false},
                          {5, 5, true}, {5, 6, false}, {4, 20, false}, {0, 3, false}, {1, 9, false}};
    for (const Case& c : cases) EXPECT_EQ(UsesAlternativeBackground(c.index, c.count), c.alternative) << "L=" << c.count << " n=" << c.index;
}

TEST(LevelForIndex, TheGameCorePicksTemplatesOfItsGroup)
{
    CoreWorld w;
    LevelGroup* group = w.AddGroup("ten", 10);
    GameManager* gm = w.CreateCore([&](GameManager& g) { g.LevelGroupA = group; });
    ASSERT_EQ(gm->Levels.size(), 10u);
    EXPECT_EQ(gm->LevelForIndex(4), group->levels[4].get());
    EXPECT_EQ(gm->LevelForIndex(10), group->levels[6].get());
    EXPECT_EQ(gm->LevelForIndex(14), group->levels[3].get());
}

TEST(LevelOrderContent, TooFewLevelsAreReportedAtCreation)
{
    CoreWorld w;
    LevelGroup* group = w.AddGroup("tiny", 2);
    // Capturing has to begin before the core is created, because the report is written during
    // creation.
    LogCapture log;
    GameManager* gm = w.CreateCore([&](GameManager& g) { g.LevelGroupA = group; });
    EXPECT_TRUE(log.Contains("level group \"levels/tiny\" holds 2 levels; at least 5 are needed"));
    // The short group is reported but still used: 5 % 2 = 1.
    EXPECT_EQ(gm->LevelForIndex(5), group->levels[1].get());
}

TEST(LevelOrderContent, NoGroupMeansNoLevelsAndAReport)
{
    CoreWorld w;
    LogCapture log;
    // The empty callback leaves the group unset.
    GameManager* gm = w.CreateCore([](GameManager&) {});
    EXPECT_TRUE(gm->Levels.empty());
    EXPECT_EQ(gm->LevelForIndex(0), nullptr);
    EXPECT_TRUE(log.Contains("LevelGroupA is not set"));
}

TEST(LevelOrderContent, ShippedGroupsLoadAndAreLongEnough)
{
    CoreWorld w;
    for (const char* name : {"levels/LevelGroupA", "levels/LevelGroupB"}) {
        auto* g = w.world->Sub<AssetLibrary>().Get<LevelGroup>(name);
        ASSERT_NE(g, nullptr) << name;
        EXPECT_GE(int(g->levels.size()), kMinLevelsInGroup) << name;
        // An entry can be present and still refer to nothing, so each reference is tested as well
        // as the count.
        for (auto& l : g->levels) EXPECT_TRUE(l) << name;
    }
}

struct GroupCase {
    const char* what;
    bool ready;
    std::string remoteGroup; // "" = not set remotely
    std::string stored;      // "" = not yet assigned
    std::string expectStored;
    bool expectB;
    // Expected only when this start newly assigns group B, not when B was already stored.
    bool designEvent;
};

TEST(AssignLevelGroup, RemoteValueDecidesOnlyForANewPlayer)
{
    // Only the exact text "B" from a ready service selects group B. In the other cases a new
    // player gets A, and that choice is stored, so a later remote value no longer moves them. A
    // stored name that is not known plays group A but is left as it was.
    const GroupCase cases[] = {
        {"remote not ready", false, "B", "", "LevelGroupA", false, false},
        {"remote B", true, "B", "", "LevelGroupB", true, true},
        {"remote lower-case b", true, "b", "", "LevelGroupA", false, false},
        {"remote missing", true, "", "", "LevelGroupA", false, false},
        {"already A", true, "B", "LevelGroupA", "LevelGroupA", false, false},
        {"already B", false, "", "LevelGroupB", "LevelGroupB", true, false},
        {"unknown stored name", true, "B", "LevelGroupC", "LevelGroupC", false, false},
    };
    for (const GroupCase& c : cases) {
        CoreWorld w;
        w.analytics->ready = c.ready;
        if (!c.remoteGroup.empty()) w.analytics->remote["lvlGroup"] = c.remoteGroup;
        if (!c.stored.empty()) w.prefs().SetString("levelGroup", c.stored);
        // Different lengths let the number of loaded levels tell which group was taken.
        LevelGroup *a = w.AddGroup("A", 5), *b = w.AddGroup("B", 6);
        GameManager* gm = w.CreateCore([&](GameManager& g) {
            g.LevelGroupA = a;
            g.LevelGroupB = b;
        });
        EXPECT_EQ(w.prefs().GetString("levelGroup"), c.expectStored) << c.what;
        EXPECT_EQ(gm->Levels.size(), c.expectB ? 6u : 5u) << c.what;
        EXPECT_EQ(w.analytics->Count("design:lvlGroupB"), c.designEvent ? 1 : 0) << c.what;
    }
}

TEST(AssignLevelGroup, RemoteSwitchesTurnOnButNeverOff)
{
    struct Case { std::string inWorldAds, intBeforeWin; bool ready, adOn, intOn; };
    // Only lower-case "true" from a ready service counts; "True" and "TRUE" leave the switch off.
    const Case cases[] = {{"true", "true", true, true, true}, {"True", "false", true, false, false},
                          {"true", "true", false, false, false}, {"false", "TRUE", true, false, false}};
    for (const Case& c : cases) {
        CoreWorld w;
        w.analytics->ready = c.ready;
        w.analytics->remote = {{"inWorldAds", c.inWorldAds}, {"intBeforeWin", c.intBeforeWin}};
        GameManager* gm = w.CreateCore();
        EXPECT_EQ(gm->InWorldAdsEnabled, c.adOn) << c.inWorldAds;
        EXPECT_EQ(gm->intBeforeWin, c.intOn) << c.intBeforeWin;
        // Turned on by hand, then assigned again with the remote value "false": an existing on
        // must survive, whether or not the service is ready.
        gm->InWorldAdsEnabled = true;
        w.analytics->remote["inWorldAds"] = "false";
        gm->AssignLevelGroup();
        EXPECT_TRUE(gm->InWorldAdsEnabled);
    }
}

TEST(RemoteConfig, ParsedValuesApplyAndBrokenOnesAreIgnored)
{
    CoreWorld w;
    GameManager* gm = w.CreateCore();
    // One value that is no number, one with spaces around it and one plain, all present before the
    // service is ready, so the start step must not use them yet.
    w.analytics->remote = {{"IntLvl", "abc"}, {"new_reward", " 150 "}, {"minBaseLevel", "10"}};
    w.Frames(1); // the start step: remote values not ready yet
    EXPECT_EQ(gm->interstitialMinLevel, 2);
    EXPECT_EQ(gm->minBaseLevel, 26);
    LogCapture log;
    w.analytics->ready = true;
    w.analytics->OnRemoteConfigsUpdated.Invoke();
    // The unreadable text keeps the value already in use, and the log line reports that value
    // rather than the text received.
    EXPECT_EQ(gm->interstitialMinLevel, 2);
    EXPECT_EQ(gm->newUserReward, 150);
    EXPECT_EQ(gm->minBaseLevel, 10);
    EXPECT_TRUE(log.Contains("[REMOTE CONFIG] UPDATE"));
    EXPECT_TRUE(log.Contains("[REMOTE CONFIG] IntLvl : 2"));
    // A readable value in a later update is still taken, so one broken value does not block the
    // setting.
    w.analytics->remote["IntLvl"] = "5";
    w.analytics->OnRemoteConfigsUpdated.Invoke();
    EXPECT_EQ(gm->interstitialMinLevel, 5);
}

TEST(RemoteConfig, WithoutARemoteServiceTheCapKeepsItsValue)
{
    CoreWorld w;
    // Replaced before the core is created, so the start step already meets a service that delivers
    // nothing. The failed fetch is logged and the step still goes on to INIT.
    w.world->Sub<GameServices>().SetRemoteConfig(std::make_unique<NoRemoteConfigService>());
    GameManager* gm = w.CreateCore();
    LogCapture log;
    w.Frames(1);
    EXPECT_EQ(gm->InterstitalCapSeconds, 30);
    EXPECT_TRUE(log.Contains("RemoteConfig configured and ready!"));
    EXPECT_TRUE(log.Contains("Fetch encountered an error."));
    EXPECT_TRUE(log.Contains("INIT"));
}

} // namespace
} // namespace gh::game::test
