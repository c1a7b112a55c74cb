#include "engine/audio/AudioLibrary.h"
#include "engine/audio/Synth.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include <map>
#include <mutex>

namespace gh {
namespace {

struct Entry {
    AudioLibrary::Recipe make;
    bool loop = false;
    std::shared_ptr<const AudioClipData> made;
};

struct Library {
    std::mutex mutex;
    std::map<std::string, Entry> entries;
    std::vector<std::string> names;
};

Library& Lib()
{
    static Library lib;
    return lib;
}

} // namespace

void AudioLibrary::Register(const std::string& name, Recipe make, bool loop)
{
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    auto [it, added] = lib.entries.insert_or_assign(name, Entry{std::move(make), loop, nullptr});
    if (added) {
        lib.names.push_back(name);
        std::sort(lib.names.begin(), lib.names.end());
    }
}

const std::vector<std::string>& AudioLibrary::Names() { return Lib().names; }

bool AudioLibrary::IsLoop(const std::string& name)
{
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    auto it = lib.entries.find(name);
    return it != lib.entries.end() && it->second.loop;
}

std::shared_ptr<const AudioClipData> AudioLibrary::Synthesized(const std::string& name)
{
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    auto it = lib.entries.find(name);
    if (it == lib.entries.end()) return nullptr;
    if (!it->second.made) {
        auto data = std::make_shared<AudioClipData>();
        data->channels = 1;
        data->sampleRate = synth::kRate;
        data->samples = it->second.make();
        it->second.made = std::move(data);
    }
    return it->second.made;
}

AudioClip* AudioLibrary::Get(World& world, const std::string& name)
{
    return world.Sub<AssetLibrary>().Get<AudioClip>("audio/" + name);
}

} // namespace gh
