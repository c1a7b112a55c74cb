// Every screen has a sound bed: the game run in a window (offscreen) with SDL's disk audio driver is
// recorded scene by scene, and the recording is heard in nearly every 100 ms window once the scene plays.
// With the music switched off the menus fall quiet but for their effects.
#include "engine/audio/Loudness.h"
#include "support/TempFolder.h"
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace gh {
namespace {

struct Recording {
    std::string scene;
    int status = -1;
    std::string output;
    std::vector<float> rms; // 100 ms windows from the first one heard
    size_t windows = 0;     // in the whole recording
};

// About five seconds of the scene at the paced frame rate.
Recording Record(const std::string& scene, const std::string& dataDir, const std::string& file)
{
    Recording r;
    r.scene = scene;
    std::string command = "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + file + " timeout 120 " GRAVHAND_BINARY
                          " --scene " + scene + " --frames 300 --data-dir " + dataDir + " 2>&1";
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
        int raw = ::pclose(p);
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::vector<float> samples;
    std::string error;
    if (!ReadFloatRecording(file, samples, error)) {
        r.output += "\n" + error;
        return r;
    }
    std::vector<float> all = WindowRms(samples, 2, 48000, 0.1f);
    r.windows = all.size();
    // The window opening and the first load come before anything can play.
    size_t first = 0;
    while (first < all.size() && all[first] < kAudibleRms) ++first;
    r.rms.assign(all.begin() + std::ptrdiff_t(first), all.end());
    return r;
}

std::vector<Recording> RecordAll(const std::vector<std::string>& scenes, const test::TempFolder& dir, const std::string& prefs = {})
{
    std::vector<Recording> out(scenes.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < scenes.size(); ++i) {
        std::string data = dir.path() + "/" + scenes[i];
        std::filesystem::create_directories(data);
        if (!prefs.empty()) std::ofstream(data + "/prefs.json") << prefs;
        threads.emplace_back([&, i, data] { out[i] = Record(scenes[i], data, data + "/out.raw"); });
    }
    for (std::thread& t : threads) t.join();
    return out;
}

TEST(SoundBed, EveryScreenIsHeardInNearlyEveryWindow)
{
    test::TempFolder dir;
    for (const Recording& r : RecordAll({"Shop", "Base", "BasketChallenge", "Main", "DebugMenu"}, dir)) {
        SCOPED_TRACE(r.scene);
        ASSERT_EQ(r.status, 0) << r.output;
        ASSERT_GE(r.rms.size(), 20u) << "two seconds heard at least, of " << r.windows << " windows recorded";
        float share = AudibleShare(r.rms);
        std::printf("[ sound bed ] %-16s heard in %5.1f%% of %zu windows of 100 ms\n", r.scene.c_str(), 100.0 * share, r.rms.size());
        EXPECT_GE(share, 0.8f);
    }
}

TEST(SoundBed, TheMusicSwitchSilencesTheMusic)
{
    // The stored switch as the settings panel leaves it: the menus keep only their effects.
    test::TempFolder off;
    for (const Recording& r : RecordAll({"Shop", "Base"}, off, R"({"format": 1, "entries": [{"int": 0, "key": "music"}]})")) {
        SCOPED_TRACE(r.scene);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_LT(AudibleShare(r.rms), 0.5f) << "heard in " << r.rms.size() << " windows from the first sound";
    }
}

} // namespace
} // namespace gh
