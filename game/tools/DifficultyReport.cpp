/*
 * Plays the levels of the chosen lists with the bot and writes the results as a table and a chart.
 * Start launches Run, a coroutine that sets up the game manager, reloads the scene for each
 * attempt and watches the game state until a win, a loss or a time limit. Each level's attempts
 * are condensed into one Row, and Write turns the finished rows into both files. Run must go
 * through the game manager and AutoPlayer in a fixed order: level and state first, then the scene
 * load, then the bot's handicap.
 */
#include "game/tools/DifficultyReport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/GraphicsDevice.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelGroup.h"
#include "game/tools/AutoPlayer.h"
#include "game/tools/DifficultyChart.h"
#include "game/tools/ToolOutput.h"
#include <algorithm>
#include <cstdio>

namespace gh::game {
namespace {

GameManager* Core() { return GameManager::Instance.get(); }

// Takes a copy because it sorts. {3, 9, 5} gives 5, {3, 9, 5, 7} gives 6, and an empty list gives
// 0.
float Median(std::vector<float> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

void DifficultyReport::Start()
{
    // Run loads a scene for each attempt; the object carrying the coroutine has to outlive those
    // loads.
    world().DontDestroyOnLoad(gameObject());
    StartCoroutine(Run());
}

Routine DifficultyReport::Run()
{
    // Gives the game manager up to 3600 frames to appear before reporting failure.
    for (int frames = 0; !Core() && frames < 60 * 60; ++frames) co_await NextFrame();
    // Fetched once and used across all the scene loads, so the manager must survive them too.
    GameManager* gm = Core();
    if (!gm) {
        Log::Error("difficulty: there is no game core whose levels to play");
        if (onFinished) onFinished(false);
        co_return;
    }
    // Each attempt is the level alone, as a player meets it: no advert, base, gift, chest or ability
    // on the way, and the same hand (no charge ability) on every level.
    gm->showAds = false;
    gm->BaseEnabled = false;
    world().Sub<PlayerPrefs>().SetInt("first", 1);
    AutoPlayer& player = world().Sub<AutoPlayer>();
    player.bot().goOn = false;
    for (const std::string& group : groups) {
        // Any name other than "LevelGroupB" selects list A.
        const Ref<LevelGroup>& chosen = group == "LevelGroupB" ? gm->LevelGroupB : gm->LevelGroupA;
        // A copy, as gm->Levels is set again from it before each attempt. A null group yields no
        // levels and so no rows.
        std::vector<Ref<Level>> levels = chosen ? chosen->levels : std::vector<Ref<Level>>{};
        const std::string list = group == "LevelGroupB" ? "B" : "A";
        for (size_t index = 0; index < levels.size(); ++index) {
            Row row;
            row.list = list;
            row.level = int(index) + 1;
            row.name = levels[index] ? levels[index]->LevelName : std::string("?");
            row.boss = levels[index] && levels[index]->bossLevel;
            std::vector<float> won, all;
            int throws = 0;
            // Seeds count from 1 to `seeds`; each is one attempt.
            for (int seed = 1; seed <= seeds; ++seed) {
                // What an earlier attempt left in the manager is set back before the scene loads,
                // so that attempts do not influence each other.
                gm->Levels = levels;
                gm->levelIndex = int32_t(index);
                gm->level = nullptr;
                gm->keys = 0;
                gm->chargeAbilityForce = 0;
                gm->chargeAbilitySpeed = 0;
                gm->SetState(State::Start);
                // Read before the load is requested; the wait below ends when the count moves on
                // from this value.
                int64_t loads = world().sceneLoadCount();
                world().LoadScene("Main");
                while (world().sceneLoadCount() == loads) co_await NextFrame();
                // The seed depends only on attempt, level and list, so a rerun gives the bot the
                // same seeds. Attempt 3 at index 2 of list B gets 3000009 + 15838 + 17 = 3015864.
                player.bot().SetHandicap(PlayBot::Handicap{}, uint64_t(seed) * 1000003u + uint64_t(index) * 7919u + (list == "B" ? 17u : 0u));
                // The difference from this reading is the attempt's own number of throws.
                const int throwsBefore = player.bot().throws;
                // Wait for the start tap, then for the level to be decided or given up.
                const float loaded = time().time;
                float started = -1;
                State s = gm->currentState();
                for (;;) {
                    s = gm->currentState();
                    // Set once, at the first frame seen in play, so the measured time leaves out
                    // the loading and the start tap.
                    if (s == State::Playing && started < 0) started = time().time;
                    // Checked before the time limits, so a level decided on the limit's frame
                    // still counts as decided.
                    if (s == State::Win || s == State::Fail) break;
                    if (started >= 0 && time().time - started > kGiveUpSeconds) break;
                    if (started < 0 && time().time - loaded > kGiveUpSeconds) break; // never started
                    co_await NextFrame();
                }
                float seconds = started >= 0 ? time().time - started : 0;
                // An attempt that ran out of time leaves the loop in another state and so counts
                // as lost.
                bool win = s == State::Win;
                row.attempts += 1;
                row.wins += win ? 1 : 0;
                if (win) won.push_back(seconds);
                all.push_back(seconds);
                throws += player.bot().throws - throwsBefore;
            }
            // Losses enter the median only if there was no win, since the time to a loss says
            // little about how long the level takes.
            row.medianSeconds = Median(won.empty() ? all : won);
            // With `seeds` at 0 there are no attempts, and the mean is 0 instead of a division by
            // 0.
            row.throws = row.attempts ? float(throws) / float(row.attempts) : 0;
            rows.push_back(row);
            char line[320];
            std::snprintf(line, sizeof line, "difficulty: list %s level %d of %zu \"%s\"%s: won %d of %d, median %.1f s, %.1f throws",
                          list.c_str(), row.level, levels.size(), row.name.c_str(), row.boss ? " (boss)" : "", row.wins, row.attempts,
                          double(row.medianSeconds), double(row.throws));
            ProgressLine(line);
        }
    }
    bool ok = Write();
    if (onFinished) onFinished(ok);
}

std::string DifficultyReport::Csv() const
{
    std::string out = "list,level,name,win_rate,median_seconds,throws\n";
    for (const Row& r : rows) {
        // Names are ours and carry no comma or quote; quoted all the same, as CSV readers expect of text.
        char line[320];
        // One line for each row, in the order the levels were played.
        std::snprintf(line, sizeof line, "%s,%d,\"%s\",%.2f,%.1f,%.1f\n", r.list.c_str(), r.level, r.name.c_str(), double(r.winRate()),
                      double(r.medianSeconds), double(r.throws));
        out += line;
    }
    return out;
}

// Stops at the first failure. The table is written before the chart, so a chart that cannot be
// saved still leaves the numbers on disk.
bool DifficultyReport::Write()
{
    std::string error;
    if (!FileIO::CreateFolder(folder, error)) {
        Log::Error("difficulty: " + error);
        return false;
    }
    const std::string csv = FileIO::Join(folder, "difficulty.csv"), png = FileIO::Join(folder, "difficulty.png");
    if (!FileIO::WriteAtomic(csv, Csv(), error)) {
        Log::Error("difficulty: " + error);
        return false;
    }
    if (!SavePng(DrawDifficultyChart(rows), png, error)) {
        Log::Error("difficulty: " + error);
        return false;
    }
    ProgressLine("difficulty: " + std::to_string(rows.size()) + " levels, " + std::to_string(seeds) + " seeds each; " + csv + ", " + png);
    return true;
}

} // namespace gh::game
