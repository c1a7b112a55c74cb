// How hard the levels are for a person (`gravhand --headless --difficulty DIR`): every level of both
// level lists is played from its start by the playing bot with its handicap (PlayBot::Handicap: a
// person's reaction time, an inexact finger, no perfect release, a press now and then beside its
// target), over several seeds, and each level's win rate, median time and throws go to
// DIR/difficulty.csv and a chart, DIR/difficulty.png. A progress line is printed per level.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include <functional>
#include <string>
#include <vector>

namespace gh::game {

class DifficultyReport : public Component {
public:
    // The seeds each level is played with; a level's win rate is its wins over these attempts.
    static constexpr int kSeeds = 10;
    // Game seconds of play after which an attempt counts as lost: a person would have given up.
    static constexpr float kGiveUpSeconds = 90;

    std::string folder;
    std::vector<std::string> groups = {"LevelGroupA", "LevelGroupB"};
    int seeds = kSeeds;
    // Called once the files are written (true) or could not be (false).
    std::function<void(bool ok)> onFinished;

    struct Row {
        std::string list; // "A" or "B"
        int level = 0;    // 1-based
        std::string name;
        bool boss = false;
        int wins = 0, attempts = 0;
        float medianSeconds = 0; // of the attempts won; of all when none was
        float throws = 0;        // mean throws an attempt
        float winRate() const { return attempts ? float(wins) / float(attempts) : 0.0f; }
    };
    std::vector<Row> rows;

    void Start() override;
    // The table as the CSV file holds it, header line first.
    std::string Csv() const;

private:
    Routine Run();
    bool Write();
};

} // namespace gh::game
