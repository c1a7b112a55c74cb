// The difficulty report plays each level of a list with the handicapped bot, once a seed, and writes a
// row a level (header first) and a chart with both lists, their curves and labelled axes.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Libraries.h"
#include "game/core/GameManager.h"
#include "game/core/LevelGroup.h"
#include "game/tools/DifficultyChart.h"
#include "game/tools/DifficultyReport.h"
#include "support/TempFolder.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace gh::game::test {
namespace {

// A file that cannot be opened gives an empty string, so the checks on the text fail rather than
// the read.
std::string ReadDifficultyText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DifficultyReport, PlaysEachLevelOnceASeedAndWritesItsRowsAndChart)
{
    gh::test::TempFolder folder;
    WorldOptions options;
    options.dataDir = folder / "data";
    World world(options);
    ASSERT_TRUE(world.LoadSceneNow("Main"));
    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    // The first two levels of list A as a list of their own.
    auto two = std::make_unique<LevelGroup>();
    // Guards the two indexed reads that follow.
    ASSERT_TRUE(gm->LevelGroupA && gm->LevelGroupA->levels.size() >= 2);
    two->levels = {gm->LevelGroupA->levels[0], gm->LevelGroupA->levels[1]};
    // The asset library takes over the group and hands back a plain pointer, so the group outlives
    // this scope's unique_ptr. The cast back is sound because a LevelGroup was what went in.
    gm->LevelGroupA = static_cast<LevelGroup*>(world.Sub<AssetLibrary>().Add("levels/test_two", std::move(two)));

    auto* report = world.CreateObject("DifficultyReport")->AddComponent<DifficultyReport>();
    report->folder = folder / "out";
    report->groups = {"LevelGroupA"};
    // Two levels with two seeds make four games, hence two attempts in each row.
    report->seeds = 2;
    // -1 means still running; the callback turns it into 1 for success or 0 for failure, and
    // either ends the loop.
    int finished = -1;
    report->onFinished = [&](bool ok) { finished = ok ? 1 : 0; };
    // At most 240 s of game time for all the games together.
    for (int f = 0; f < 60 * 240 && finished < 0; ++f) world.Frame(1.0f / 60.0f);
    ASSERT_EQ(finished, 1);
    ASSERT_EQ(report->rows.size(), 2u);
    for (const auto& r : report->rows) {
        EXPECT_EQ(r.attempts, 2) << r.name;
        EXPECT_EQ(r.wins, 2) << r.name << ": the first levels are won even with the handicap";
        EXPECT_GT(r.medianSeconds, 0.5f) << r.name;
        EXPECT_GE(r.throws, 1.0f) << r.name;
    }
    std::string csv = ReadDifficultyText(folder / "out/difficulty.csv");
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "list,level,name,win_rate,median_seconds,throws");
    // The leading line break pins the match to the start of a row. Two wins in two attempts give
    // 1.00; the median and throws after it vary, so the match stops there.
    EXPECT_NE(csv.find("\nA,1,\"" + report->rows[0].name + "\",1.00,"), std::string::npos) << csv;
    EXPECT_GT(std::filesystem::file_size(std::string(folder / "out/difficulty.png")), 1000u);
}

// The rows are made up, so the drawing is tested without playing a game.
TEST(DifficultyChart, DrawsBothListsWithTheirLabelsAndCurves)
{
    std::vector<DifficultyReport::Row> rows;
    for (const char* list : {"A", "B"})
        for (int level = 1; level <= 10; ++level) {
            DifficultyReport::Row r;
            r.list = list;
            r.level = level;
            r.name = "L" + std::to_string(level);
            r.boss = level == 5;
            r.attempts = 5;
            // Whole-number division makes the wins fall in steps: 5 at level 1, 4 at level 3 and 2
            // at level 10.
            r.wins = 5 - level / 3;
            r.medianSeconds = float(level * 3);
            rows.push_back(r);
        }
    Image img = DrawDifficultyChart(rows);
    ASSERT_GT(img.width, 0);
    // Four bytes a pixel, which is why the loop below steps by 4.
    ASSERT_EQ(img.pixels.size(), size_t(img.width) * size_t(img.height) * 4);
    // The curves' blue and orange and the labels' dark ink all appear.
    int blue = 0, orange = 0, ink = 0;
    for (size_t i = 0; i < img.pixels.size(); i += 4) {
        int r = img.pixels[i], g = img.pixels[i + 1], b = img.pixels[i + 2];
        // Each comparison adds 0 or 1. The three colour ranges do not overlap, so a pixel counts
        // for one of them at most.
        blue += b > 180 && r < 80 && g > 90 && g < 130;
        orange += r > 220 && g > 110 && g < 150 && b < 70;
        ink += r < 60 && g < 60 && b < 70;
    }
    EXPECT_GT(blue, 500);
    EXPECT_GT(orange, 300);
    EXPECT_GT(ink, 500) << "titles and axis labels are drawn";
}

} // namespace
} // namespace gh::game::test
