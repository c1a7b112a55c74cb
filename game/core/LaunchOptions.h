// What the command line asked of this run, handed from the program to the game: the game reads it
// through the world (`world().Sub<LaunchOptions>()`); a world built by a test has the defaults.
#pragma once
#include "engine/core/Subsystem.h"
#include <cstdint>
#include <string>

namespace gh {
class World;
}

namespace gh::game {

class LaunchOptions : public Subsystem {
public:
    LaunchOptions() = default;
    explicit LaunchOptions(World&) {}

    bool headless = true;
    int frames = -1;          // -1: no limit
    uint32_t seed = 12345u;
    std::string scene;        // first scene asked for; empty: the game's start-up scene
    int level = -1;           // start at this level index; -1: the saved one
    std::string lang;         // language override ("DE"); empty: the saved or system choice
    std::string deviceLanguage; // the device's system language as the game's two-letter code; empty: "EN"
    std::string ads;          // advert provider behaviour asked for ("normal", "fail", "nofill", "slow"); empty: the setting
    std::string screenshot;   // write a picture of the last frame here
    float renderScale = 0;    // the 3D view's scale for the whole run (up to 1, full resolution); 0: the dynamic rule's
    int width = 720, height = 1280;
};

} // namespace gh::game
