// What the command line asked of this run, handed from the program to the game in one piece: the
// program parses into `RunOptions`, and the game reads it through the world
// (`world().Sub<LaunchOptions>()`); a world built by a test has the defaults.
#pragma once
#include "engine/core/Subsystem.h"
#include <cstdint>
#include <string>

namespace gh {
class World;
}

namespace gh::game {

struct RunOptions {
    bool headless = false;
    int frames = -1;             // -1: until the window closes (windowed) or for ever (headless)
    uint32_t seed = 12345u;
    std::string dataDir;         // empty: the XDG data folder
    std::string scene;           // first scene; empty: the game's start-up scene
    std::string screenshot;      // write a PNG of the last frame here
    std::string lang;            // language override ("DE"); empty: the saved or system choice
    std::string deviceLanguage;  // the device's system language as the game's two-letter code; empty: "EN"
    int level = -1;              // start at this level index; -1: the saved one
    std::string ads;             // advert provider behaviour: "normal", "fail", "nofill", "slow"; empty: the setting
    bool autoplay = false;       // the playing bot plays from level to level
    bool autotest = false;       // the nine level checks over both level lists, with a report
    std::string difficulty;      // the handicapped bot plays every level; difficulty.csv and .png go here
    bool bot = false;            // the playing bot plays the level order to its end, reporting each level
    std::string shots;           // with --autoplay: folder for pictures of a grab, a throw and a ragdoll
    std::string record;          // write every change of the input to this file
    std::string replay;          // play the input of this recording
    int shotsFrom = -1, shotsTo = -1; // --shots-levels A-B DIR: level indices A to B
    std::string shotsLevels;     // the folder of the level pictures
    std::string shotsLanguages;  // the folder of the pictures of one level in every language
    std::string shotsState;      // the state the levels are pictured in; empty: as they open
    std::string captureFrames;   // every frame to this folder, on a clock of 25 frames a second
    bool version = false;        // print the version and build date
    std::string hitLog, hitRecording; // --check-hit-audio LOG RAW: were the logged hits heard in the recording
    int width = 720, height = 1280;
    bool sizeGiven = false;      // --size was given: the window is that size, fitting the screen or not
    float renderScale = 0;       // the 3D view's scale for the whole run (up to 1, full resolution); 0: the dynamic rule's
    bool stats = false;          // print frame times and renderer counters once a second
    bool noPacing = false;       // draw frames as fast as they come: no vsync, no sleep to the frame rate
    bool verbose = false;        // every log line on the terminal, not only warnings and errors
    bool dev = false;            // the developer keys: Space for a screenshot (and out of the base), o and t pose the hand

    bool recordsInput() const { return !record.empty() || !replay.empty(); }
    bool takesPictures() const { return !shotsLevels.empty() || !shotsLanguages.empty(); }
};

class LaunchOptions : public Subsystem, public RunOptions {
public:
    LaunchOptions() { headless = true; }
    explicit LaunchOptions(World&) : LaunchOptions() {}
};

} // namespace gh::game
