#include "engine/audio/AudioLibrary.h"
#include "engine/audio/Synth.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include "engine/platform/Threads.h"
#include <thread>

namespace gh {
namespace {

struct Entry {
    AudioLibrary::Recipe make;
    bool loop = false;
    std::shared_ptr<const AudioClipData> made;
    bool making = false; // being made (outside the lock) by some thread
};

struct Library {
    std::mutex mutex;
    // Shared by all entries, so a waiter can be woken for someone else's clip and has to recheck
    // its own.
    std::condition_variable madeOne;
    // References into a map survive other insertions, which lets Synthesized keep its entry while
    // unlocked.
    std::map<std::string, Entry> entries;
    std::vector<std::string> names;
};

Library& Lib()
{
    static Library lib;
    return lib;
}

// The thread making clips ahead of play; stopped and joined at exit, before the library goes.
struct Preparer {
    std::atomic<bool> stop{false};
    std::thread thread;
    ~Preparer()
    {
        stop = true;
        if (thread.joinable()) thread.join();
    }
};

} // namespace

void AudioLibrary::Register(const std::string& name, Recipe make, bool loop)
{
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    // Assigning replaces the whole entry, any made clip included. The name is listed just on first
    // insertion, so Names has no duplicates.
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
    std::unique_lock lock(lib.mutex);
    auto it = lib.entries.find(name);
    if (it == lib.entries.end()) return nullptr;
    Entry& e = it->second;
    lib.madeOne.wait(lock, [&] { return !e.making; });
    if (!e.made) {
        // Made outside the lock, so asking for a clip already made never waits for a long one.
        e.making = true;
        Recipe make = e.make;
        lock.unlock();
        auto data = std::make_shared<AudioClipData>();
        data->channels = 1;
        data->sampleRate = synth::kRate;
        data->SetSamples(make());
        lock.lock();
        e.made = std::move(data);
        e.making = false;
        lib.madeOne.notify_all();
    }
    return e.made;
}

void AudioLibrary::PrepareAllInBackground()
{
    // Without threads each clip is made when it is first played.
    if (!kThreadsAvailable) return;
    Library& lib = Lib(); // made before the preparer, so it outlives the preparer's thread
    static Preparer preparer;
    if (preparer.thread.joinable()) return;
    std::vector<std::string> names;
    {
        std::lock_guard lock(lib.mutex);
        names = lib.names;
    }
    preparer.thread = std::thread([names = std::move(names)] {
        for (const std::string& name : names) {
            if (preparer.stop) return;
            Synthesized(name);
        }
    });
}

AudioClip* AudioLibrary::Get(World& world, const std::string& name)
{
    // Goes through the asset library, whose "audio/" provider also finds files.
    return world.Sub<AssetLibrary>().Get<AudioClip>("audio/" + name);
}

} // namespace gh
