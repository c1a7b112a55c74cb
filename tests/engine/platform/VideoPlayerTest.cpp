#include "engine/platform/VideoPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/LoopbackHttpServer.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace gh {
namespace {

namespace fs = std::filesystem;
// Six of these steps make one picture of a clip that runs at 10 frames a second.
constexpr float kFrame = 1.0f / 60.0f;

// Two seconds at 10 frames a second: red for the first second, blue for the second.
class VideoClipFixture : public ::testing::Test {
protected:
    // Runs once for the suite, as encoding is slow. The process id in the folder's name keeps test
    // runs at the same time apart.
    static void SetUpTestSuite()
    {
        dir = fs::temp_directory_path() / ("gh_video_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // Leaving here keeps haveClips false, which makes SetUp skip each test.
        if (std::system("ffmpeg -version > /dev/null 2>&1") != 0) return;
        // Joins one second of red and one of blue: 10 + 10 pictures, numbered 0 to 19. The path is
        // quoted for the shell in case the temporary folder's name holds spaces.
        auto make = [](const std::string& file, const std::string& extra, const char* codec = "mpeg4") {
            std::string cmd = std::string("ffmpeg -v error -y -f lavfi -i color=c=red:s=64x48:r=10:d=1 -f lavfi -i color=c=blue:s=64x48:r=10:d=1 ") +
                              std::string("-filter_complex \"[0][1]concat=n=2:v=1[v]\" -map \"[v]\" -c:v ") + codec + " -pix_fmt yuv420p " + extra + " \"" +
                              (dir / file).string() + "\"";
            return std::system(cmd.c_str()) == 0;
        };
        haveClips = make("clip.mp4", "") && make("faststart.mp4", "-movflags +faststart");
        if (!haveClips) return;
        // Kept out of haveClips because an ffmpeg build may lack libx264; then only the H.264 test
        // is skipped.
        haveH264 = make("h264.mp4", "", "libx264");
        // Keeps the leading share of the bytes. Both streams are binary so that no byte is
        // translated, and the temporary output stream is flushed and closed at the end of its
        // statement.
        auto cut = [](const std::string& from, const std::string& to, double share) {
            std::ifstream in(dir / from, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::ofstream(dir / to, std::ios::binary) << bytes.substr(0, size_t(double(bytes.size()) * share));
        };
        cut("clip.mp4", "truncated.mp4", 0.5);            // its index is at the end: gone
        cut("faststart.mp4", "truncated_fast.mp4", 0.55); // index first, pictures cut
        std::ofstream(dir / "garbage.mp4") << "this is not a video at all, just text pretending";
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }
    void SetUp() override
    {
        if (!haveClips) GTEST_SKIP() << "the ffmpeg command is not installed (scripts/setup installs it)";
    }

    // Leaves Prepare and Play to the test, which may first add listeners or change the url.
    VideoPlayer* MakePlayer(World& world, const std::string& file, bool loop = true)
    {
        GameObject* go = world.CreateObject("Panel");
        auto* p = go->AddComponent<VideoPlayer>();
        p->url = (dir / file).string();
        p->isLooping = loop;
        return p;
    }
    // Reads the centre pixel at four bytes a pixel: for 64x48 that is (24 * 64 + 32) * 4 = byte
    // 6272. With no picture it returns -1, which neither IsRed nor IsBlue accepts.
    static Color Pixel(const VideoPlayer& p)
    {
        auto img = p.texture();
        if (!img || img->width == 0) return Color(-1.0f);
        size_t i = (size_t(img->height / 2) * size_t(img->width) + size_t(img->width / 2)) * 4;
        return Color(img->pixels[i] / 255.0f, img->pixels[i + 1] / 255.0f, img->pixels[i + 2] / 255.0f, img->pixels[i + 3] / 255.0f);
    }
    // The limits are loose because lossy encoding and the conversion to yuv420p shift pure colours
    // a little.
    static bool IsRed(const Color& c) { return c.r > 0.8f && c.g < 0.2f && c.b < 0.2f; }
    static bool IsBlue(const Color& c) { return c.b > 0.8f && c.r < 0.2f && c.g < 0.2f; }

    static inline fs::path dir;
    static inline bool haveClips = false;
    static inline bool haveH264 = false;
};

TEST_F(VideoClipFixture, PlaysIntoTheTextureOnTheGameClockAndLoops)
{
    World world;
    VideoPlayer* p = MakePlayer(world, "clip.mp4");
    int prepared = 0, ends = 0;
    p->Prepare();
    p->prepareCompleted.AddListener([&] { ++prepared; }); // added after Prepare(), still heard
    p->loopPointReached.AddListener([&] { ++ends; });
    // Prepare has finished its work on return, but the event waits for the next world frame. That
    // is why a listener added after the call still hears it.
    EXPECT_TRUE(p->isPrepared());
    EXPECT_EQ(prepared, 0);
    world.Frame(kFrame);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(p->texture()->width, 64);
    EXPECT_EQ(p->texture()->height, 48);
    EXPECT_TRUE(IsRed(Pixel(*p)));
    EXPECT_NEAR(p->length(), 2.0, 0.05);
    p->Play();
    // 30 steps of 1/60 s are 0.5 s, which at 10 pictures a second is frame 5.
    world.RunFrames(30, kFrame); // 0.5 s
    EXPECT_TRUE(IsRed(Pixel(*p)));
    EXPECT_EQ(p->frame(), 5);
    world.RunFrames(60, kFrame); // 1.5 s
    EXPECT_TRUE(IsBlue(Pixel(*p)));
    EXPECT_EQ(ends, 0);
    // 30 + 60 + 48 = 138 steps are 2.3 s. The clip lasts 2 s, so it has wrapped once and stands
    // 0.3 s into the red half.
    world.RunFrames(48, kFrame); // 2.3 s: round again
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(IsRed(Pixel(*p)));
    EXPECT_TRUE(p->isPlaying());

    // Slow motion slows the video too.
    world.time.timeScale = 0.5f;
    // Starts at about 0.3 s and adds 60 steps at half speed, 0.5 s. No wrap falls in between,
    // which would spoil the subtraction.
    double before = p->time();
    world.RunFrames(60, kFrame);
    EXPECT_NEAR(p->time() - before, 0.5, 0.02);
    world.time.timeScale = 1;

    p->Pause();
    int64_t held = p->frame();
    world.RunFrames(30, kFrame);
    EXPECT_EQ(p->frame(), held);
    p->Stop();
    // Stop lets go of the picture but not of the texture object: texture() can still be
    // dereferenced and has width 0.
    EXPECT_EQ(p->texture()->width, 0);
    EXPECT_FALSE(p->isPrepared());
}

// An address streams: decoded ahead on a worker while frames go on, with its index at the end (the
// player asks for ranges) or first; a missing or silent address fails or waits without holding a frame.
TEST_F(VideoClipFixture, AnAddressStreamsWithoutHoldingFrames)
{
    auto read = [](const std::string& file) {
        std::ifstream in(dir / file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string clip = read("clip.mp4"), fast = read("faststart.mp4");
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request& r) {
        if (r.path == "/clip.mp4") return LoopbackHttpServer::Reply{200, clip, 0, -1, "video/mp4"};
        if (r.path == "/fast.mp4") return LoopbackHttpServer::Reply{200, fast, 0, -1, "video/mp4"};
        if (r.path == "/silent.mp4") return LoopbackHttpServer::Reply{200, fast, 30000};
        return LoopbackHttpServer::Reply{404, "no"};
    });
    auto wallUntil = [](World& world, const std::function<bool()>& done, double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until && !done()) {
            world.Frame(kFrame);
            usleep(1000);
        }
        return done();
    };
    for (const char* file : {"/clip.mp4", "/fast.mp4"}) {
        SCOPED_TRACE(file);
        World world;
        GameObject* go = world.CreateObject("Panel");
        auto* p = go->AddComponent<VideoPlayer>();
        p->url = server.url(file);
        int prepared = 0, ends = 0;
        bool red = false, blue = false;
        p->prepareCompleted.AddListener([&] { ++prepared; });
        p->loopPointReached.AddListener([&] { ++ends; });
        p->Play();
        ASSERT_TRUE(wallUntil(world, [&] { return prepared == 1; }, 20)) << p->lastError();
        EXPECT_EQ(p->texture()->width, 64);
        EXPECT_NEAR(p->length(), 2.0, 0.05);
        ASSERT_TRUE(wallUntil(world, [&] {
            red |= IsRed(Pixel(*p));
            blue |= IsBlue(Pixel(*p));
            return ends >= 1 && IsRed(Pixel(*p));
        }, 30)) << p->lastError();
        EXPECT_TRUE(red && blue);
        EXPECT_TRUE(p->isPlaying());
        EXPECT_TRUE(p->lastError().empty()) << p->lastError();
    }
    {
        World world;
        auto* p = world.CreateObject("Panel")->AddComponent<VideoPlayer>();
        p->url = server.url("/gone.mp4");
        std::string error;
        p->errorReceived.AddListener([&](const std::string& e) { error = e; });
        LogCapture log;
        p->Play();
        ASSERT_TRUE(wallUntil(world, [&] { return !error.empty(); }, 20));
        EXPECT_NE(error.find(server.url("/gone.mp4") + ": cannot read it as a video"), std::string::npos) << error;
        EXPECT_FALSE(p->isPrepared());
    }
    {
        World world;
        auto* p = world.CreateObject("Panel")->AddComponent<VideoPlayer>();
        p->url = server.url("/silent.mp4");
        p->Play();
        // Frames go on while the answer is out; the player is not prepared and shows nothing.
        for (int i = 0; i < 30; ++i) world.Frame(kFrame);
        EXPECT_FALSE(p->isPrepared());
        EXPECT_EQ(p->texture()->width, 0);
        // And it can go while it waits: the worker is stopped, not waited out.
        world.Destroy(p->gameObject());
        world.Frame(kFrame);
    }
}

TEST_F(VideoClipFixture, WithoutLoopingItStopsOnItsLastFrame)
{
    World world;
    VideoPlayer* p = MakePlayer(world, "faststart.mp4", false);
    int ends = 0;
    p->loopPointReached.AddListener([&] { ++ends; });
    p->Play(); // prepares first, then plays
    // 150 steps are 2.5 s, half a second past the end, so a second end event would have had time
    // to show up.
    world.RunFrames(150, kFrame);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(IsBlue(Pixel(*p)));
    EXPECT_EQ(p->frame(), 19);
}

TEST_F(VideoClipFixture, DecodesH264ToItsLastFrame)
{
    if (!haveH264) GTEST_SKIP() << "ffmpeg has no H.264 encoder here";
    World world;
    VideoPlayer* p = MakePlayer(world, "h264.mp4", false);
    p->Play();
    world.Frame(kFrame);
    EXPECT_TRUE(IsRed(Pixel(*p)));
    // About 1.5 s in, so blue; the 60 steps after that pass the end at 2 s.
    world.RunFrames(90, kFrame);
    EXPECT_TRUE(IsBlue(Pixel(*p)));
    world.RunFrames(60, kFrame);
    EXPECT_FALSE(p->isPlaying());
    // H.264 decoders may hold pictures back to reorder them. Reaching 19 shows that the held ones
    // are drained at the end of the file.
    EXPECT_EQ(p->frame(), 19);
    EXPECT_TRUE(p->lastError().empty()) << p->lastError();
}

TEST_F(VideoClipFixture, BrokenFilesReportAnErrorAndShowNothing)
{
    struct Case { const char* file; const char* says; };
    const Case cases[] = {
        {"missing.mp4", "no such file"},
        {"garbage.mp4", "cannot read it as a video"},
        {"truncated.mp4", ""},
        {"truncated_fast.mp4", ""},
    };
    for (const Case& c : cases) {
        World world;
        LogCapture log;
        VideoPlayer* p = MakePlayer(world, c.file);
        std::vector<std::string> errors;
        p->errorReceived.AddListener([&](std::string e) { errors.push_back(e); });
        p->Play();
        world.RunFrames(200, kFrame);
        ASSERT_EQ(errors.size(), 1u) << c.file;
        EXPECT_NE(errors[0].find(c.file), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        EXPECT_FALSE(p->isPlaying()) << c.file;
        EXPECT_FALSE(p->isPrepared()) << c.file;
        EXPECT_EQ(p->texture()->width, 0) << c.file;
        EXPECT_TRUE(p->texture()->pixels.empty()) << c.file;
        EXPECT_TRUE(log.Contains("[VIDEO]")) << c.file;
    }
    World world;
    VideoPlayer* remote = MakePlayer(world, "clip.mp4");
    // Other schemes are refused before anything opens them (ffmpeg knows many).
    remote->url = "ftp://u:pw@example.invalid/crosspromo/mp4/Game.mp4";
    remote->Prepare();
    EXPECT_EQ(remote->lastError(), "ftp://example.invalid/crosspromo/mp4/Game.mp4: only files and http(s) addresses play here");
}

} // namespace
} // namespace gh
