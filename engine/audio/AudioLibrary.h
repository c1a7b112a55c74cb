// Synthesised sounds by name. A game registers its recipes (a function making the samples) once at
// start-up; each clip is made on first use and shared by every world, since a recipe always makes
// the same samples.
#pragma once
#include "engine/audio/AudioClip.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gh {

class World;

class AudioLibrary {
public:
    // Mono samples at the synthesis rate (engine/audio/Synth.h).
    using Recipe = std::function<std::vector<float>()>;
    // A second recipe under a name already taken replaces the first (before its clip is made).
    static void Register(const std::string& name, Recipe make, bool loop = false);
    static const std::vector<std::string>& Names();
    // Null for a name no recipe makes.
    static std::shared_ptr<const AudioClipData> Synthesized(const std::string& name);
    // The world's clip asset "audio/NAME" (synthesised or from content/audio/); null, logged, when unknown.
    static AudioClip* Get(World& world, const std::string& name);
    // Makes every registered clip on a thread of its own, so none is made mid-play (a long one with
    // its room takes tens of milliseconds: the first explosion would stall its frame). A clip asked
    // for meanwhile is made, or waited for, by the asker. Once per process; the thread stops at exit.
    static void PrepareAllInBackground();
    // Whether the clip is made to loop seamlessly.
    static bool IsLoop(const std::string& name);
};

} // namespace gh
