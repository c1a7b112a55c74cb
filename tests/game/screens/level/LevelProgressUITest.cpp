// The progress bar: level numbers and the boss marker, the fill, and the kill-streak texts with their
// timings on the game clock.
#include "engine/core/Log.h"
#include "engine/render/shapes/ShapeLine.h"
#include "game/screens/level/LevelProgressUI.h"
#include "tests/game/screens/level/ScreensWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Runs the progress bar inside a live level world and reads it back through object paths, as
// texts, visibility and the fill line's geometry. A Bar puts a level with a chosen number of
// enemies in place, brings it to Playing, and the tests then kill enemies and step the game clock.
// The streak tests depend on elapsed time, so each wait is counted from the first kill or from the
// step before it. Screens are placed after the level is swapped, and play starts after that.
const char* kBar = "MainUI/ProgressBar";
const char* kKill = "MainUI/ProgressBar/KillText";

struct Bar : ScreensWorld {
    // `before` runs ahead of the level swap and PlaceScreens, so a change it makes to the level
    // order, such as a boss flag, is already there when the bar is built.
    explicit Bar(int enemies = 6, int levelIndex = 0, const std::function<void(GameManager&)>& before = {}) : ScreensWorld(levelIndex)
    {
        if (before) before(*gm);
        // A bigger level than the order's own, so streaks can run.
        Level* tmpl = w.AddLevelTemplate("big", enemies);
        // The order's level is destroyed and gm->level pointed at the new one before PlaceScreens,
        // so the screens start out with the replacement's enemy count.
        w.world->Destroy(gm->level->gameObject());
        gm->level = Instantiate(*tmpl);
        PlaceScreens();
        gm->SetState(State::Start);
        w.Frames(2);
        gm->SetState(State::Playing);
        w.Frames(1);
    }
    LevelProgressUI* ui() const { return Find(kBar)->GetComponent<LevelProgressUI>(); }
    bool KillShown() const { return Shown(kKill); }
    std::string KillText() const { return TextAt(kKill); }
    // Waits between kills but not before the first or after the last, so n kills span (n - 1) *
    // apart seconds and the clock stops at the moment of the last kill.
    void Kills(int n, float apart)
    {
        for (int i = 0; i < n; ++i) {
            if (i > 0) w.Seconds(apart);
            KillOne();
        }
    }
};

TEST(LevelProgress, NumbersAndTitleOfTheCurrentLevel)
{
    // The index counts from zero and the shown numbers from one: index 4 reads as level 5, with 6
    // next.
    Bar b(6, 4);
    EXPECT_EQ(b.TextAt("MainUI/ProgressBar/Title"), "LEVEL 5");
    EXPECT_EQ(b.TextAt("MainUI/ProgressBar/Current/Number"), "5");
    EXPECT_EQ(b.TextAt("MainUI/ProgressBar/Next/Number"), "6");
    EXPECT_FALSE(b.Shown("MainUI/ProgressBar/Boss"));
}

TEST(LevelProgress, BossMarkerTakesTheNextOrTheCurrentNumbersPlace)
{
    // Marks index 10 as the boss level. From index 9 it is the next level and the marker stands on
    // the right at x = 3; from index 10 it is the current one and stands on the left at x = -3.
    auto bossAt10 = [](GameManager& g) { g.LevelForIndex(10)->bossLevel = true; };
    {
        Bar b(6, 9, bossAt10);
        EXPECT_FALSE(b.Shown("MainUI/ProgressBar/Next"));
        EXPECT_TRUE(b.Shown("MainUI/ProgressBar/Current"));
        EXPECT_TRUE(b.Shown("MainUI/ProgressBar/Boss"));
        EXPECT_FLOAT_EQ(b.Find("MainUI/ProgressBar/Boss")->transform().localPosition().x, 3.0f);
    }
    {
        Bar b(6, 10, bossAt10);
        EXPECT_FALSE(b.Shown("MainUI/ProgressBar/Current"));
        EXPECT_TRUE(b.Shown("MainUI/ProgressBar/Next"));
        EXPECT_TRUE(b.Shown("MainUI/ProgressBar/Boss"));
        EXPECT_FLOAT_EQ(b.Find("MainUI/ProgressBar/Boss")->transform().localPosition().x, -3.0f);
    }
}

TEST(LevelProgress, TheLineFillsWithTheShareKilled)
{
    Bar b(4);
    ShapeLine* line = b.Find("MainUI/ProgressBar/Fill")->GetComponent<ShapeLine>();
    // Both ends are read before the kill, because the fill moves line->end; one kill of four
    // should put it a quarter of the way from start to lineEndP.
    Vector3 start = line->start, full = b.ui()->lineEndP;
    EXPECT_FALSE(line->enabled()) << "an empty bar draws nothing";
    b.KillOne();
    b.w.Frames(1);
    EXPECT_FLOAT_EQ(b.ui()->percent, 0.25f);
    EXPECT_NEAR(line->end.x, start.x + (full.x - start.x) * 0.25f, 1e-5f);
    EXPECT_TRUE(line->enabled());
}

TEST(LevelProgress, ALevelWithoutEnemiesCountsAsNothingKilled)
{
    Bar b(0);
    b.w.Frames(3);
    // The exact comparison also fails on NaN, which is what dividing zero kills by zero enemies
    // would give.
    EXPECT_EQ(b.ui()->percent, 0.0f);
}

struct StreakCase {
    const char* what;
    int kills;
    float apart;
    const char* text; // null: no pop
};

TEST(LevelProgress, KillStreakTexts)
{
    const StreakCase cases[] = {
        {"one kill", 1, 0, nullptr},
        {"two kills 0.2 s apart", 2, 0.2f, "Double kill!"},
        {"two kills 0.4 s apart are two streaks of one", 2, 0.4f, nullptr},
        {"three kills within 0.3 s", 3, 0.12f, "Triple kill!"},
        {"five kills within 0.3 s", 5, 0.06f, "Mega kill!"},
    };
    for (const StreakCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bar b;
        // Kills does not wait before its first kill, so this is the time of that kill, and the
        // checks below aim at fixed offsets from it.
        float first = b.w.world->time.time;
        b.Kills(c.kills, c.apart);
        b.w.Seconds(first + 0.29f - b.w.world->time.time);
        // Skips the early check when the last kill already falls past 0.29 s: with two kills 0.4 s
        // apart the clock stands at 0.4 by now.
        if (float(c.kills - 1) * c.apart < 0.29f) {
            EXPECT_FALSE(b.KillShown()) << "judged only after 0.3 s";
        }
        // Late enough for a second streak as well: a kill at 0.4 s is judged at about 0.7 s, so a
        // wrong text for it would show by 0.75.
        b.w.Seconds(first + 0.75f - b.w.world->time.time);
        EXPECT_EQ(b.KillShown(), c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(b.KillText(), c.text);
        }
    }
}

TEST(LevelProgress, APopShowsForAboutOneAndAHalfSeconds)
{
    Bar b;
    LogCapture log;
    b.Kills(2, 0.1f);
    // The kills end at 0.1 s, so this reaches 0.35 s after the first one, just past the judging at
    // 0.3.
    b.w.Seconds(0.25f);
    ASSERT_TRUE(b.KillShown());
    EXPECT_TRUE(log.Contains("KILL STREAK ENDED: 2"));
    // 0.18 s up, 1 s held, 0.3 s down.
    b.w.Seconds(1.35f);
    EXPECT_TRUE(b.KillShown());
    b.w.Seconds(0.25f);
    EXPECT_FALSE(b.KillShown());
}

TEST(LevelProgress, AStreakEndingDuringAPopChangesTheTextOnly)
{
    Bar b;
    b.Kills(2, 0.1f);
    b.w.Seconds(0.25f);
    ASSERT_TRUE(b.KillShown());
    b.w.Seconds(0.2f);
    // This streak starts about 0.55 s after the first kill and is judged near 0.85, while the
    // first pop, begun near 0.3, is still held.
    b.Kills(3, 0.05f);
    b.w.Seconds(0.35f);
    EXPECT_EQ(b.KillText(), "Triple kill!");
    EXPECT_TRUE(b.KillShown());
    // Still the first pop's schedule: gone about 1.5 s after it began, not after the second streak.
    b.w.Seconds(0.8f);
    EXPECT_FALSE(b.KillShown());
}

TEST(LevelProgress, TheLastKillsTextShrinksAwaySoonOnTheWin)
{
    Bar b(2);
    // Both enemies of a two-enemy level die, so the streak's last kill also wins the level, which
    // picks the shorter schedule.
    b.Kills(2, 0.1f);
    b.w.Frames(2);
    ASSERT_EQ(b.gm->currentState(), State::Win);
    b.w.Seconds(0.3f);
    ASSERT_TRUE(b.KillShown());
    EXPECT_EQ(b.KillText(), "Double kill!");
    // 0.18 s up, 0.35 s held, 0.15 s down.
    b.w.Seconds(0.75f);
    EXPECT_FALSE(b.KillShown());
    // The whole bar is filled: the text's place drops below it.
    EXPECT_NEAR(b.Find(kKill)->transform().localPosition().y, -3.67f, 0.01f);
}

TEST(LevelProgress, LeavingPlayHidesTheKillText)
{
    Bar b;
    b.Kills(2, 0.1f);
    b.w.Seconds(0.3f);
    ASSERT_TRUE(b.KillShown());
    // The pop would stay up for more than a second yet, so its absence one frame later comes from
    // the state change and not from its own timing.
    b.gm->SetState(State::Fail);
    b.w.Frames(1);
    EXPECT_FALSE(b.KillShown());
}

} // namespace
} // namespace gh::game::test
