// Resident memory of a render loop that runs as fast as it can on a driver whose swap never waits
// (offscreen EGL, llvmpipe): the game scene drawn frame after frame with no pacing and no glFinish, as
// an unpaced splash screen would. Prints the resident size at checkpoints; it should level off rather
// than grow with the frame count. Then the shipped level scene in play, the playing bot going from
// level to level, and `windowed RSS in play: X MB` (the most resident at any checkpoint).
// Run: bench_frame_memory [frames, default 2000].
#include "bench/Registration.h"
#include "BenchSupport.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/tools/PlayBot.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/Window.h"
#include "engine/render/WindowRenderer.h"
#include "samples/Showcase.h"
#include "engine/audio/AudioLibrary.h"
#include <malloc.h>
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

double ResidentMegabytes() { return double(gh::bench::StatusKb("VmRSS:")) / 1024.0; }

// Resident megabytes per mapped file (by its name's last part) and of all anonymous mappings, from
// /proc/self/smaps.
std::map<std::string, double> ResidentByMapping()
{
    std::map<std::string, double> out;
    std::ifstream in("/proc/self/smaps");
    std::string line, name;
    while (std::getline(in, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
            // "start-end perms offset dev inode   path"
            size_t at = 0;
            for (int field = 0; field < 5 && at != std::string::npos; ++field) at = line.find_first_not_of(' ', line.find(' ', at));
            name = at == std::string::npos ? "" : line.substr(at);
            if (name.empty()) name = "[anonymous]";
            else if (name[0] != '[') name = name.substr(name.rfind('/') + 1);
        } else if (line.rfind("Rss:", 0) == 0) {
            out[name] += double(std::atol(line.c_str() + 4)) / 1024.0;
        }
    }
    return out;
}

void PrintBreakdown()
{
    const double mb = 1024.0 * 1024.0;
    struct mallinfo2 m = mallinfo2();
    auto maps = ResidentByMapping();
    double llvm = 0, rasteriser = 0, files = 0;
    for (auto& [name, size] : maps) {
        if (name == "[anonymous]" || name == "[heap]" || name[0] == '[') continue;
        if (name.rfind("libLLVM", 0) == 0) llvm += size;
        else if (name.rfind("swrast_dri", 0) == 0) rasteriser += size;
        else files += size;
    }
    double clips = 0;
    int count = 0;
    std::vector<std::pair<double, std::string>> sizes;
    for (const std::string& name : gh::AudioLibrary::Names())
        if (auto d = gh::AudioLibrary::Synthesized(name)) {
            sizes.push_back({double(d->samples.size() * sizeof(int16_t)) / mb, name});
            clips += sizes.back().first;
            ++count;
        }
    std::sort(sizes.rbegin(), sizes.rend());
    std::string largest;
    for (size_t i = 0; i < sizes.size() && i < 6; ++i) {
        char part[96];
        std::snprintf(part, sizeof part, "%s%s %.1f", i ? ", " : "", sizes[i].second.c_str(), sizes[i].first);
        largest += part;
    }
    std::printf("  resident: heap %.1f MB, anonymous mappings %.1f MB (malloc: %.1f MB in use, %.1f MB freed and kept, %.1f MB in "
                "large blocks), rasteriser's libraries %.1f MB (LLVM %.1f), other files %.1f MB\n",
                maps["[heap]"], maps["[anonymous]"], double(m.uordblks) / mb, double(m.fordblks) / mb, double(m.hblkhd) / mb,
                llvm + rasteriser, llvm, files);
    std::printf("  synthesised sound clips: %d, %.1f MB (the largest: %s)\n", count, clips, largest.c_str());
}

// The level scene in play in the window, the bot playing on from level to level.
int PlayWindowed(gh::Window& window, int frames)
{
    gh::Log::SetEcho(false);
    std::string dataDir = gh::bench::FreshDataDir("gravhand-bench-frame-memory");
    gh::WorldOptions options;
    options.dataDir = dataDir;
    gh::World world(options);
    std::string error;
    if (!AttachRenderer(window, world, error) || !world.LoadSceneNow("Main")) {
        std::fprintf(stderr, "bench_frame_memory: the level scene does not open: %s\n", error.c_str());
        return 1;
    }
    if (gh::game::GameManager* gm = gh::game::GameManager::Instance.get()) gm->showAds = false;
    gh::game::PlayBot bot(world);
    double most = 0;
    std::printf("the level scene in play, %d frames\n", frames);
    for (int i = 1; i <= frames; ++i) {
        window.Pump(world, [&](const gh::PlatformEvent& e) { world.Sub<gh::Input>().Deliver(e); });
        bot.BeforeFrame();
        world.Frame(1.0f / 60.0f);
        window.Swap();
        if (i == 10 || i == 100 || i % 500 == 0 || i == frames) {
            most = std::max(most, ResidentMegabytes());
            int level = gh::game::GameManager::Instance ? gh::game::GameManager::Instance->levelIndex : -1;
            std::printf("  frame %5d: %7.1f MB resident, at level index %d\n", i, ResidentMegabytes(), level);
        }
    }
    std::printf("windowed RSS in play: %.1f MB (load average %.1f)\n", most, gh::bench::LoadAverage());
    PrintBreakdown();
    gh::bench::RemoveDataDir(dataDir);
    return 0;
}

// The showcase drawn frame after frame, unpaced. Its world is gone when this returns, before the
// level scene opens: a game holds one world.
int UnpacedShowcase(gh::Window& window, int frames)
{
    std::string error;
    gh::World world;
    if (!AttachRenderer(window, world, error)) {
        std::fprintf(stderr, "bench_frame_memory: %s\n", error.c_str());
        return 1;
    }
    gh::ShowcaseOptions o;
    o.props = 40;
    o.mannequins = 10;
    o.textLines = 30;
    o.particleSystems = 4;
    gh::BuildShowcase(world, o);
    std::printf("video driver %s, %dx%d, %d unpaced frames\n", window.videoDriver().c_str(), window.drawableWidth(),
                window.drawableHeight(), frames);
    auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= frames; ++i) {
        window.Pump(world, [&](const gh::PlatformEvent& e) { world.Sub<gh::Input>().Deliver(e); });
        world.Frame(1.0f / 60.0f);
        window.Swap();
        if (i == 10 || i == 100 || i % 500 == 0 || i == frames) {
            double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("  frame %5d: %7.1f MB resident, %6.1f frames/s\n", i, ResidentMegabytes(), i / s);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    gh::bench::RegisterEverything();
    int frames = argc > 1 ? std::max(100, std::atoi(argv[1])) : 2000;
    auto window = gh::bench::OpenBenchWindow("bench_frame_memory");
    if (!window) return 1;
    if (int rc = UnpacedShowcase(*window, frames)) return rc;
    return PlayWindowed(*window, frames);
}
