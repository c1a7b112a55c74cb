// gravhand: the game's entry point. Reads the command line, sets up the world and runs the loop.
#include "app/CommandLine.h"
#include "engine/EngineTypes.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"
#include "samples/SampleScenes.h"
#include "game/tools/BuildDate.h"
#include "game/tools/HitAudioCheck.h"
#include <cstdio>

namespace gh::app {
// Without extern, a const at namespace scope would be private to this source file and would not
// refer to the build's record.
extern const game::VersionRecord kBuildVersion; // written by the build
}

int main(int argc, char** argv)
{
    // Comes first because the --version branch below reads the version back from BuildDate.
    gh::game::BuildDate::SetVersion(gh::app::kBuildVersion);
    gh::app::Options options;
    std::string error;
    // Help that was asked for goes to stdout with status 0; a bad command line goes to stderr with
    // status 2.
    switch (gh::app::ParseCommandLine(argc, argv, options, error)) {
    case gh::app::ParseResult::Help:
        std::fputs(gh::app::HelpText().c_str(), stdout);
        return 0;
    case gh::app::ParseResult::Error:
        std::fprintf(stderr, "gravhand: %s\n%s", error.c_str(), "Try 'gravhand --help'.\n");
        return 2;
    case gh::app::ParseResult::Run: break;
    }
    if (options.version) {
        std::printf("gravhand %s, built %s UTC\n", gh::game::BuildDate::Version().ToString().c_str(), gh::game::BuildDate::ToString("G").c_str());
        return 0;
    }
    // The audio check needs neither registered types nor a world, so it ends here with its own
    // exit status.
    if (!options.hitLog.empty()) return gh::game::HitAudioCheck::CheckFiles(options.hitLog, options.hitRecording);
    // Registration comes before Run, which builds its world and loads the first scene.
    gh::RegisterEngineTypes();
    gh::RegisterGameTypes();
    gh::RegisterSampleScenes();
    gh::AudioLibrary::PrepareAllInBackground();
    return gh::app::Run(options);
}
