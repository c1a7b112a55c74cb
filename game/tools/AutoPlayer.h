// Plays the game by itself with the scripted thrower (`gravhand --autoplay`), moving on from level to
// level, and with a shots folder writes pictures of the first grab, a throw in mid-air and a ragdoll
// that has landed.
#pragma once
#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "game/tools/ScriptedThrower.h"
#include <string>

namespace gh {
class GameObject;
class World;
} // namespace gh

namespace gh::game {

class AutoPlayer : public Subsystem {
public:
    explicit AutoPlayer(World& world) : world_(world), thrower_(world) {}
    // Before the input is polled, so this frame's presses are seen in it.
    int order() const override { return -2000; }
    void BeginFrame(World&) override { thrower_.BeforeFrame(); }
    void EndFrame(World&) override;

    std::string shotsDir; // empty: no pictures
    ScriptedThrower& thrower() { return thrower_; }

private:
    void Shot(const char* name);

    World& world_;
    ScriptedThrower thrower_;
    bool grabShot_ = false, throwShot_ = false, ragdollShot_ = false;
    int throwsSeen_ = 0;
    int framesSinceThrow_ = -1;
    double firstDeathAt_ = -1;
};

} // namespace gh::game
