// The game's synthesised sounds by name: effects ("coin", "impact_heavy" ...) and ambient loops
// ("ambient_city" ...). Each is made once per run, on first use, and shared by every world.
#pragma once
#include "engine/audio/AudioClip.h"
#include <memory>
#include <string>
#include <vector>

namespace gh {

class World;

class AudioLibrary {
public:
    static const std::vector<std::string>& Names();
    // Null for a name the library does not make.
    static std::shared_ptr<const AudioClipData> Synthesized(const std::string& name);
    // The world's clip asset "audio/NAME" (synthesised or from content/audio/); null, logged, when unknown.
    static AudioClip* Get(World& world, const std::string& name);
    // Whether the clip is made to loop seamlessly.
    static bool IsLoop(const std::string& name);
};

} // namespace gh
