// The start screen's set-up: the level title in the player's language, and which buttons show.
#include "game/rewards/CoinUI.h"
#include "game/screens/level/StartScreen.h"
#include "game/ui/LocaleManager.h"
#include "game/ui/ScreenLayout.h"
#include "tests/game/screens/level/ScreensWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Path from the placed screens' root, in the form Find and TextAt take; the tests append a child's
// name to it.
const char* kStart = "MainUI/StartSwitch/StartScreen";

// The level scene brought to the start state. `before` runs once the core exists but ahead of
// PlaceScreens, so a language or base setting is in force when the screens set themselves up. The
// base class's `configure` is the earlier hook, run while the core is being created.
struct Title : ScreensWorld {
    explicit Title(int levelIndex, int levels = 20, const std::function<void(GameManager&)>& before = {}) : ScreensWorld(levelIndex, levels)
    {
        if (before) before(*gm);
        PlaceScreens();
        gm->SetState(State::Start);
        w.Frames(2);
    }
    bool ButtonShown(const char* name) const { return Shown(std::string(kStart) + "/LeftButtons/" + name); }
};

TEST(StartScreen, TitleIsTheLevelNumberInThePlayersLanguage)
{
    // levelIndex counts from 0 and the title from 1, so index 4 reads LEVEL 5.
    EXPECT_EQ(Title(4).TextAt(std::string(kStart) + "/Title"), "LEVEL 5");
    {
        Title ja(0, 20, [](GameManager& g) { g.localeManager->OVERRIDE_LOCALE = "JA"; });
        EXPECT_EQ(ja.TextAt(std::string(kStart) + "/Title"), "レベル 1");
        EXPECT_EQ(ja.TextAt(std::string(kStart) + "/Hint/Pill/Text"), "タップしてスタート");
    }
    Title ru(0, 20, [](GameManager& g) { g.localeManager->OVERRIDE_LOCALE = "RU"; });
    EXPECT_EQ(ru.TextAt(std::string(kStart) + "/Title"), "УРОВЕНЬ 1");
}

TEST(StartScreen, ChallengeButtonOnceTheLevelOrderIsPassedByMoreThanOne)
{
    struct Row {
        int levelIndex;
        bool challenge;
    };
    // The order holds 30 levels, indices 0 to 29. Index 30 is one past the end and still gets no
    // button; 31 is the first row that does.
    for (Row r : {Row{29, false}, Row{30, false}, Row{31, true}, Row{45, true}}) {
        SCOPED_TRACE(r.levelIndex);
        Title t(r.levelIndex, 30);
        EXPECT_EQ(t.ButtonShown("ChallengeButton"), r.challenge);
        auto* anchor = t.Find(std::string(kStart) + "/LeftButtons")->GetComponent<ScreenAnchor>();
        // The button column's anchor moves with its content: 1.48 with the challenge button in it,
        // 0.6 without.
        EXPECT_FLOAT_EQ(anchor->verticalCenter, r.challenge ? 1.48f : 0.6f);
        EXPECT_TRUE(t.ButtonShown("ShopButton"));
    }
}

TEST(StartScreen, BaseButtonFromTheBaseLevelWhenTheBaseIsOn)
{
    struct Row {
        int levelIndex;
        bool baseEnabled;
        bool shown;
    };
    // minBaseLevel is inclusive: 25 falls short of 26, while 26 itself shows the button. The last
    // row is well past the level but has the base switched off, so both conditions must hold.
    for (Row r : {Row{25, true, false}, Row{26, true, true}, Row{40, true, true}, Row{40, false, false}}) {
        SCOPED_TRACE(r.levelIndex);
        Title t(r.levelIndex, 30, [&](GameManager& g) {
            g.BaseEnabled = r.baseEnabled;
            g.minBaseLevel = 26;
        });
        EXPECT_EQ(t.ButtonShown("BaseButton"), r.shown);
    }
}

TEST(StartScreen, CrossPromotionAndInWorldAdvertTakeTurns)
{
    struct Row {
        int levelIndex;
        bool inWorld;
        bool advertShown;
    };
    for (Row r : {Row{7, true, true}, Row{8, true, false}, Row{7, false, false}}) {
        SCOPED_TRACE(r.levelIndex);
        ScreensWorld s(r.levelIndex);
        s.gm->InWorldAdsEnabled = r.inWorld;
        World::AwakeBatch batch(*s.w.world);
        auto* screen = s.w.world->CreateObject("StartScreen")->AddComponent<StartScreen>();
        GameObject* cross = s.w.world->CreateObject("CrossPromo");
        GameObject* advert = s.w.world->CreateObject("AdvertMenu");
        screen->crossPromoButton = cross;
        screen->InWorldAdMenuButton = advert;
        // Start is called by hand once both buttons are wired, since it decides from these fields
        // which of the two stays active.
        screen->Start();
        EXPECT_EQ(advert->activeSelf(), r.advertShown);
        EXPECT_EQ(cross->activeSelf(), !r.advertShown);
    }
}

TEST(CoinCounter, CountsTowardsTheBalanceByHundredsTensAndOnes)
{
    struct Row {
        int32_t shown, balance, next;
    };
    // The step depends on the gap: 250 moves by 100, 50 by 10, and a gap of exactly 10 already
    // goes by 1 (240 to 241). A falling balance uses the same sizes, and an equal value stays put.
    for (Row r : {Row{0, 250, 100}, Row{200, 250, 210}, Row{240, 250, 241}, Row{250, 250, 250}, Row{250, 200, 240}, Row{205, 200, 204}})
        EXPECT_EQ(CoinUI::StepToward(r.shown, r.balance), r.next) << r.shown << " -> " << r.balance;
    ScreensWorld s;
    s.gm->coins = 120;
    s.PlaceScreens();
    s.w.Frames(1);
    // The first display takes the balance as it stands; counting up from 0 would show 100 after
    // one frame.
    EXPECT_EQ(s.TextAt("MainUI/UICoins/Amount"), "120");
    s.gm->coins = 170;
    s.w.Frames(4);
    // At one step a frame the counter goes 130, 140, 150, 160. The gap is then 10, so the rest
    // goes by ones and needs the ten frames below.
    EXPECT_EQ(s.TextAt("MainUI/UICoins/Amount"), "160");
    s.w.Frames(10);
    EXPECT_EQ(s.TextAt("MainUI/UICoins/Amount"), "170");
}

} // namespace
} // namespace gh::game::test
