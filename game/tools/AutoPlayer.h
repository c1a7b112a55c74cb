// Plays the game by itself with the playing bot (`gravhand --autoplay`, `--bot`), moving on from level
// to level; with `--bot` it reports each level played, and with a shots folder writes pictures of the first grab, a throw in mid-air and a ragdoll
// that has landed.
#pragma once
#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "game/core/State.h"
#include "game/tools/PlayBot.h"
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
    // `--bot`: a line per level played and a summary; the run ends once the last level of the
    // level order is won.
    bool reportLevels = false;
    int levelsWon = 0, levelsFailed = 0;
    PlayBot& bot() { return bot_; }

private:
    void Shot(const char* name);
    void Report();

    World& world_;
    PlayBot bot_;
    bool grabShot_ = false, throwShot_ = false, ragdollShot_ = false;
    int throwsSeen_ = 0;
    int framesSinceThrow_ = -1;
    double firstDeathAt_ = -1;
    State lastState_ = State::Menu;
    double playingSince_ = 0;
    double runGameSeconds_ = 0;
};

} // namespace gh::game
