/*
 * Checks sound playback by working out by hand what the mixer should produce, then checks the
 * clips and their decoders. The mixing tests switch automatic advance off, play sources on
 * constant clips, run a world frame after changing a source, and pull samples themselves. Another
 * test leaves the advance on and lets the frame clock end the voices, and the windowed one waits
 * on a real device thread. The remaining tests cover template references, synthesised clips, and
 * WAV and Ogg files written to a temporary folder.
 */
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include <gtest/gtest.h>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace gh {
namespace {

// A clip holding one value: what the mixer makes of it is easy to work out by hand.
AudioClip* ConstantClip(World& world, const std::string& name, float value, float seconds = 1.0f)
{
    // Data built this way plays as one channel at 48000 samples a second, so 0.25 s is 12000
    // values.
    auto data = std::make_shared<AudioClipData>();
    data->SetSamples(std::vector<float>(size_t(seconds * 48000), value));
    // The asset library takes ownership and the caller gets a borrowed pointer. The cast is sound
    // because the object was made as an AudioClip right here.
    return static_cast<AudioClip*>(world.Sub<AssetLibrary>().Add(name, std::make_unique<AudioClip>(data)));
}

// Play on awake is off, so a voice starts when the test says so. Looping is the default, so a long
// pull does not run off the end of the clip.
AudioSource* MakeSource(World& world, AudioClip* clip, const Vector3& at = {0, 0, 0}, bool loop = true)
{
    GameObject* go = world.CreateObject("Source");
    go->transform().SetPosition(at);
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = clip;
    s->loop = loop;
    return s;
}

// Renders the next frames as interleaved stereo, left at even indices and right at odd ones, so
// 256 frames give 512 floats. Each call also moves the playing voices on by that many frames.
std::vector<float> Pull(AudioMixer& m, int frames)
{
    std::vector<float> out(size_t(frames) * 2);
    m.Render(out.data(), frames);
    return out;
}

TEST(AudioMixer, MixesTwoSourcesOnTheNullDevice)
{
    World world;
    AudioMixer& mixer = world.Sub<AudioMixer>();
    EXPECT_EQ(mixer.deviceName(), "null");
    // With this off, Pull alone moves the play position. Otherwise each world frame of 1/60 s
    // would add 800 samples and spoil the time check at the end.
    mixer.SetAutoAdvance(false);
    AudioSource* a = MakeSource(world, ConstantClip(world, "quarter", 0.25f));
    AudioSource* b = MakeSource(world, ConstantClip(world, "half", 0.5f));
    a->Play();
    b->Play();
    // Set after Play, so this also checks that a volume change reaches a voice already started:
    // 0.5 * 0.5 = 0.25, on top of the other source's 0.25.
    b->volume = 0.5f;
    world.Frame(1.0f / 60.0f);
    auto out = Pull(mixer, 256);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], 0.25f + 0.25f, 1e-6f) << "sample " << i;
    b->Stop();
    world.Frame(1.0f / 60.0f);
    out = Pull(mixer, 256);
    // The last sample is read, which leaves a stopped voice room to fade out within the block.
    EXPECT_NEAR(out.back(), 0.25f, 1e-6f);
    EXPECT_FALSE(b->isPlaying());
    EXPECT_TRUE(a->isPlaying());
    // Two pulls of 256 frames each.
    EXPECT_NEAR(a->time(), 512.0f / 48000.0f, 1e-4f);
}

TEST(AudioMixer, LoudVoicesTogetherAreLimitedNotClippedAndTheMixComesBack)
{
    World world;
    AudioMixer& mixer = world.Sub<AudioMixer>();
    mixer.SetAutoAdvance(false);
    // 0.75 is a whole number of 16-bit steps, so the clips hold it exactly.
    AudioSource* a = MakeSource(world, ConstantClip(world, "a", 0.75f));
    AudioSource* b = MakeSource(world, ConstantClip(world, "b", 0.75f));
    a->Play();
    b->Play();
    world.Frame(1.0f / 60.0f);
    auto out = Pull(mixer, 512);
    // 0.75 + 0.75 = 1.5, so the gain has to be 0.95 / 1.5, about 0.63. It must already hold at the
    // first sample, with no loud start before the limiter reacts.
    for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], 0.95f, 1e-5f) << "1.5 turned down to the ceiling, sample " << i;
    b->Stop();
    world.Frame(1.0f / 60.0f);
    // Half a second gives the lowered gain time to climb back to 1.
    out = Pull(mixer, 48000 / 2);
    EXPECT_NEAR(out.back(), 0.75f, 1e-5f) << "alone again, the voice plays at its own level";
    for (float v : out) ASSERT_LE(v, 0.75f + 1e-5f) << "the gain comes back without overshoot";
}

TEST(AudioMixer, ListenerVolumeAndPauseSilenceTheMix)
{
    World world;
    AudioMixer& mixer = world.Sub<AudioMixer>();
    mixer.SetAutoAdvance(false);
    AudioSource* s = MakeSource(world, ConstantClip(world, "tone", 0.5f));
    s->Play();
    world.Frame(1.0f / 60.0f);
    AudioListener::SetVolume(world, 0); // the sound switch turned off
    Pull(mixer, 128);                   // the volume glides down over one block
    // Exactly zero, not merely quiet.
    auto silent = Pull(mixer, 128);
    for (float v : silent) ASSERT_EQ(v, 0.0f);
    AudioListener::SetVolume(world, 1);
    // The glide back up is thrown away in the same manner.
    Pull(mixer, 128);
    auto loud = Pull(mixer, 128);
    EXPECT_NEAR(loud[0], 0.5f, 1e-6f);

    AudioListener::SetPause(world, true);
    float t = s->time();
    // Unlike a volume change, a pause has no glide: the very next block is silent. The play
    // position also stands still, so the sound resumes where it stopped.
    auto paused = Pull(mixer, 128);
    for (float v : paused) ASSERT_EQ(v, 0.0f);
    EXPECT_FLOAT_EQ(s->time(), t);
    AudioListener::SetPause(world, false);
    // The first sample after the pause is at full level again.
    EXPECT_NEAR(Pull(mixer, 64)[0], 0.5f, 1e-6f);
    EXPECT_FALSE(AudioListener::pause(world));
    EXPECT_EQ(AudioListener::volume(world), 1.0f);
}

TEST(AudioMixer, SpatialSourcesPanAndFadeWithDistance)
{
    World world;
    AudioMixer& mixer = world.Sub<AudioMixer>();
    mixer.SetAutoAdvance(false);
    GameObject* cam = world.CreateObject("Camera");
    cam->AddComponent<AudioListener>();
    AudioClip* clip = ConstantClip(world, "tone", 0.5f);
    AudioSource* right = MakeSource(world, clip, {4, 0, 0});
    right->spatialBlend = 1;
    right->Play();
    world.Frame(1.0f / 60.0f);
    auto out = Pull(mixer, 64);
    // The last of the 64 frames, where gains that glide over a block have settled.
    float l = out[126], r = out[127];
    EXPECT_NEAR(l, 0.0f, 1e-4f);
    EXPECT_NEAR(r, 0.5f * 0.25f, 1e-4f); // log rolloff: minDistance 1 / distance 4
    // The listener turns to face the source: centred, same distance.
    cam->transform().SetRotation(LookRotation(Vec3::right));
    world.Frame(1.0f / 60.0f);
    // Thrown away, as the gains are still moving from hard right to the centre.
    Pull(mixer, 64);
    out = Pull(mixer, 64);
    EXPECT_NEAR(out[126], out[127], 1e-4f);
    // A centred source keeps the whole distance gain in both ears, 0.5 / 4 = 0.125, the level the
    // right ear had when the source was fully to that side.
    EXPECT_NEAR(out[127], 0.125f, 1e-4f);

    // Logarithmic gain is minD / d, as in 2 / 10 = 0.2. It stays at 1 inside minD and stops
    // falling at maxD, so 900 counts as 100 and gives 0.01. Linear gain is (maxD - d) / (maxD -
    // minD), as in 4.5 / 9 = 0.5, and reaches 0 beyond maxD.
    struct Case { AudioRolloffMode mode; float d, minD, maxD, gain; };
    const Case cases[] = {{AudioRolloffMode::Logarithmic, 0.5f, 1, 500, 1.0f}, {AudioRolloffMode::Logarithmic, 10, 2, 500, 0.2f},
                          {AudioRolloffMode::Logarithmic, 900, 1, 100, 0.01f}, {AudioRolloffMode::Linear, 5.5f, 1, 10, 0.5f},
                          {AudioRolloffMode::Linear, 20, 1, 10, 0.0f}};
    for (auto& c : cases) EXPECT_NEAR(DistanceGain(c.mode, c.d, c.minD, c.maxD), c.gain, 1e-5f) << c.d;
}

TEST(AudioMixer, HeadlessVoicesEndOnTheFrameClock)
{
    World world;
    // Half a second is 30 frames and the one-shot's quarter second is 15. The checks at frames 20
    // and 32 therefore fall after the first end and after the second.
    AudioSource* s = MakeSource(world, ConstantClip(world, "short", 0.1f, 0.5f), {0, 0, 0}, false);
    AudioClip* shot = ConstantClip(world, "shot", 0.1f, 0.25f);
    s->Play();
    // A one-shot gets a voice of its own beside the source's main one, hence the count of two.
    s->PlayOneShot(shot);
    AudioMixer& mixer = world.Sub<AudioMixer>();
    EXPECT_EQ(mixer.voiceCount(), 2u);
    world.RunFrames(20, 1.0f / 60.0f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(mixer.voiceCount(), 1u); // the one-shot is over
    world.RunFrames(12, 1.0f / 60.0f);
    EXPECT_FALSE(s->isPlaying());
    s->loop = true;
    s->Play();
    // Two seconds, four times the clip's length, so the voice must have wrapped round.
    world.RunFrames(120, 1.0f / 60.0f);
    EXPECT_TRUE(s->isPlaying());
    world.Destroy(s->gameObject());
    world.RunFrames(1);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(AudioMixer, PlayOnAwakeFromATemplateNamingASynthesisedClip)
{
    World world;
    LoadContext ctx(&world, "pickup.json");
    // The leading @ marks a reference to an asset, and the rest is the name the clip carries once
    // it is resolved.
    Json doc = Json::parse(R"({"name": "Coin", "components": [
        {"type": "AudioSource", "clip": "@audio/coin", "spatialBlend": 1}]})");
    GameObject* tmpl = world.Sub<TemplateLibrary>().Add("pickup", doc, ctx);
    ASSERT_TRUE(tmpl) << ctx.Summary();
    GameObject* coin = Instantiate(*tmpl);
    auto* src = coin->GetComponent<AudioSource>();
    ASSERT_TRUE(src && src->clip);
    EXPECT_EQ(src->clip->assetName, "audio/coin");
    // Instantiating is enough to start it: no Play call and no frame come before this check.
    EXPECT_TRUE(src->isPlaying());

    LogCapture log;
    LoadContext bad(&world, "broken.json");
    Json badDoc = Json::parse(R"({"name": "X", "components": [{"type": "AudioSource", "clip": "@audio/no_such_sound"}]})");
    world.Sub<TemplateLibrary>().Add("broken", badDoc, bad);
    // A missing clip reference is a load error, recorded in the context along with the name that
    // was not found.
    EXPECT_FALSE(bad.ok());
    EXPECT_NE(bad.Summary().find("no sound named \"no_such_sound\""), std::string::npos) << bad.Summary();
}

TEST(AudioLibrary, EverySynthesisedClipIsAudibleAndInRange)
{
    ASSERT_GE(AudioLibrary::Names().size(), 20u);
    for (const std::string& name : AudioLibrary::Names()) {
        auto clip = AudioLibrary::Synthesized(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->lengthSeconds(), 0.05f) << name;
        EXPECT_LT(clip->lengthSeconds(), 30.0f) << name; // a music loop of a few bars, the longest kind
        float peak = 0;
        double energy = 0;
        const std::vector<float> values = clip->Floats();
        for (float v : values) {
            ASSERT_TRUE(std::isfinite(v)) << name;
            peak = std::max(peak, std::fabs(v));
            energy += double(v) * v;
        }
        // The peak has to lie above 0.2 and at most at 1, so the sound is neither faint nor beyond
        // full scale.
        EXPECT_LE(peak, 1.0f) << name;
        EXPECT_GT(peak, 0.2f) << name;
        // The root mean square catches a clip that is silent but for one spike, which the peak
        // check alone would let through.
        EXPECT_GT(std::sqrt(energy / double(clip->samples.size())), 0.01) << name;
        if (AudioLibrary::IsLoop(name)) {
            // A seamless loop: the jump from the last sample back to the first is no bigger than its steps.
            float jump = std::fabs(values.back() - values.front());
            EXPECT_LT(jump, 0.1f) << name;
        } else {
            // A one-shot has to die away to almost nothing, because stopping at a higher value is
            // heard as a click.
            EXPECT_LT(std::fabs(values.back()), 0.01f) << name << " ends with a click";
        }
    }
    EXPECT_EQ(AudioLibrary::Synthesized("coin"), AudioLibrary::Synthesized("coin")); // made once
    // An unknown name gives an empty result, not some default sound.
    EXPECT_FALSE(AudioLibrary::Synthesized("nope"));
}

// Writes a plain 16-bit PCM file: a 44-byte header, then the interleaved samples. The order of the
// writes is the file layout. Numbers go out in the machine's own byte order, which matches the
// format on a little-endian host. Six samples make 12 data bytes and a RIFF size of 36 + 12 = 48,
// which leaves out the first 8 bytes.
void WriteWav(const std::string& path, const std::vector<int16_t>& pcm, int channels, int rate)
{
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = uint32_t(pcm.size() * 2);
    f.write("RIFF", 4); u32(36 + bytes); f.write("WAVE", 4);
    f.write("fmt ", 4); u32(16); u16(1); u16(uint16_t(channels)); u32(uint32_t(rate)); u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2)); u16(16);
    f.write("data", 4); u32(bytes);
    f.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(bytes));
}

TEST(AudioClip, LoadsWavFilesFromContentAndRefusesBrokenOnes)
{
    namespace fs = std::filesystem;
    // The process id keeps test programs running side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("gh_audio_" + std::to_string(::getpid()));
    fs::create_directories(dir / "audio");
    // Six values in two channels are three stereo frames, and 16384 / 32768 = 0.5 is the first
    // left value.
    WriteWav((dir / "audio" / "beep.wav").string(), {16384, -16384, 8192, -8192, 0, 0}, 2, 22050);
    { std::ofstream(dir / "audio" / "junk.wav") << "RIFF but not really a wave"; }
    WorldOptions o;
    o.contentDir = dir.string();
    World world(o);
    AudioClip* beep = AudioLibrary::Get(world, "beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->channels(), 2);
    EXPECT_EQ(beep->frequency(), 22050);
    // The clip counts frames, so this is 3, although the data holds six values.
    ASSERT_EQ(beep->samples(), 3);
    EXPECT_NEAR(beep->data->sample(0), 0.5f, 1e-4f);
    EXPECT_NEAR(beep->data->sample(1), -0.5f, 1e-4f);
    LogCapture log;
    // The file exists but cannot be decoded: the caller gets null and the reason goes to the log.
    EXPECT_FALSE(AudioLibrary::Get(world, "junk"));
    EXPECT_TRUE(log.Contains("junk.wav: not a readable WAV file"));
    AudioClipData d;
    std::string error;
    // The length is passed explicitly because the bytes contain zeros, at which a C string would
    // end. The tag alone, with no stream behind it, has to be refused.
    EXPECT_FALSE(AudioClip::LoadMemory("OggS\0\0\0\0", 8, "x.ogg", d, error));
    EXPECT_EQ(error, "x.ogg: not a readable Ogg Vorbis file");
    fs::remove_all(dir);
}

} // namespace
} // namespace gh

namespace gh {
namespace {

TEST(AudioMixer, WindowedWorldOpensADeviceEvenWithoutASoundCard)
{
    WorldOptions o;
    // Asks for a real output device, where the other worlds in these tests get the null one.
    o.headless = false;
    World world(o);
    AudioMixer& mixer = world.Sub<AudioMixer>();
    ASSERT_TRUE(mixer.hasDevice()) << "fell back to " << mixer.deviceName();
    auto data = std::make_shared<AudioClipData>();
    data->SetSamples(std::vector<float>(4800, 0.1f)); // 0.1 s
    auto* clip = static_cast<AudioClip*>(world.Sub<AssetLibrary>().Add("blip", std::make_unique<AudioClip>(data)));
    GameObject* go = world.CreateObject("Source");
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = clip;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // The device's own thread plays it out in real time.
    for (int i = 0; i < 1000 && s->isPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait gives up after 1000 sleeps of 10 ms, about ten seconds for a clip of 0.1 s, so a
    // stalled device fails here and does not hang the run. No world frame is run, so the voice has
    // to end without one.
    EXPECT_FALSE(s->isPlaying());
}

} // namespace
} // namespace gh

namespace gh {
namespace {

TEST(AudioClip, DecodesOggVorbis)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("gh_ogg_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string file = (dir / "tone.ogg").string();
    std::string cmd = "ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=22050:duration=0.5 -ac 1 -c:a libvorbis \"" + file + "\"";
    // The first command finds out whether ffmpeg runs at all. The second makes the file and also
    // fails when the Vorbis encoder is absent.
    if (std::system("ffmpeg -version > /dev/null 2>&1") != 0 || std::system(cmd.c_str()) != 0) {
        // The folder goes first, because GTEST_SKIP returns from the test.
        fs::remove_all(dir);
        GTEST_SKIP() << "no ffmpeg command with a Vorbis encoder here";
    }
    AudioClipData d;
    std::string error;
    ASSERT_TRUE(AudioClip::LoadFile(file, d, error)) << error;
    EXPECT_EQ(d.channels, 1);
    EXPECT_EQ(d.sampleRate, 22050);
    EXPECT_NEAR(d.lengthSeconds(), 0.5f, 0.03f);
    // A 440 Hz tone crosses zero about 880 times a second.
    int crossings = 0;
    // Counts sign changes between neighbours, with zero taken as positive. This works because the
    // file is mono; with two channels, neighbouring values would belong to different ears.
    for (size_t i = 1; i < d.samples.size(); ++i) crossings += (d.samples[i - 1] < 0) != (d.samples[i] < 0);
    // About 440 crossings in half a second give 880. Dividing by the decoded length keeps a
    // slightly longer or shorter result from shifting the rate.
    EXPECT_NEAR(float(crossings) / d.lengthSeconds(), 880.0f, 40.0f);
    fs::remove_all(dir);
}

} // namespace
} // namespace gh
