// Plays the game by itself with the playing bot (`gravhand --autoplay`, `--bot`), moving on from level
// to level. With `--bot` it reports each level played and, once the last level of the order is won,
// goes on through what follows (chest, offers, base) to the basket challenge, plays one run of it, and
// ends with a summary; a run that stops leading anywhere is reported as stuck. With a shots folder it
// writes pictures of the first grab, a throw in mid-air and a ragdoll that has landed.
#pragma once
#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "game/core/State.h"
#include "game/tools/PlayBot.h"
#include <functional>
#include <string>

namespace gh {
class GameObject;
class World;
} // namespace gh

namespace gh::game {

class AutoPlayer : public Subsystem {
public:
    explicit AutoPlayer(World& world) : world_(world), bot_(world) {}
    // Before the input is polled, so this frame's presses are seen in it.
    int order() const override { return -2000; }
    void BeginFrame(World&) override { bot_.BeforeFrame(); }
    void EndFrame(World&) override;

    std::string shotsDir; // empty: no pictures
    // `--bot`: a line per level played, the challenge run past the order's end, then a summary.
    bool reportLevels = false;
    // Game seconds without a change of state or scene after which a reporting run gives up as stuck.
    float stuckSeconds = 240;
    int levelsWon = 0, levelsFailed = 0;
    int challengeScore = -1; // -1: no challenge run played
    // 0 once the run ended with its summary, 1 when it gave up stuck; handed to `onFinished` at the end.
    int exitCode = 0;
    std::function<void(int exitCode)> onFinished;
    // Each level decided (not the challenge run): list position from 0, name, won, game seconds played.
    std::function<void(int index, const std::string& name, bool won, double seconds)> onLevel;
    PlayBot& bot() { return bot_; }

private:
    void Shot(const char* name);
    void Report();
    void Finish(const char* how);

    World& world_;
    PlayBot bot_;
    bool grabShot_ = false, throwShot_ = false, ragdollShot_ = false;
    int throwsSeen_ = 0;
    int framesSinceThrow_ = -1;
    double firstDeathAt_ = -1;
    State lastState_ = State::Menu;
    std::string lastScene_;
    double lastChange_ = 0;
    double playingSince_ = 0;
    double runGameSeconds_ = 0;
    bool finished_ = false;
};

} // namespace gh::game
