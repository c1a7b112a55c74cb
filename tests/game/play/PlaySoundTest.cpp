// Play is heard: the shipped feedback lists make the grab, the throw and the kill audible. The mix is
// pulled frame by frame from the headless mixer, as a recording device would take it.
#include "PlayWorld.h"
#include "engine/audio/AudioMixer.h"
#include <cmath>
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Takes each frame's share of the mix and keeps the loudness of the current stretch.
class Recorder {
public:
    explicit Recorder(World& w) : mixer_(w.Sub<AudioMixer>()) { mixer_.SetAutoAdvance(false); }
    void Frame(World& w)
    {
        constexpr int kFrames = AudioMixer::kSampleRate / 60;
        w.Frame(1.0f / 60.0f);
        buffer_.assign(size_t(kFrames) * 2, 0.0f);
        mixer_.Render(buffer_.data(), kFrames);
        for (float s : buffer_) {
            sumSquares_ += double(s) * s;
            peak_ = std::max(peak_, std::fabs(s));
        }
        samples_ += buffer_.size();
    }
    void Mark() { sumSquares_ = 0, samples_ = 0, peak_ = 0; }
    float rms() const { return samples_ ? float(std::sqrt(sumSquares_ / double(samples_))) : 0.0f; }
    float peak() const { return peak_; }

private:
    AudioMixer& mixer_;
    std::vector<float> buffer_;
    double sumSquares_ = 0;
    size_t samples_ = 0;
    float peak_ = 0;
};

TEST(PlaySound, GrabThrowAndKillAreHeard)
{
    PlayWorld w;
    Enemy* enemy = w.PlaceEnemy({0.5f, 0, 9});
    Recorder rec(w.world());
    auto runUntil = [&](auto done, float seconds) {
        for (int i = 0; i < int(seconds * 60) && !done(); ++i) rec.Frame(w.world());
        return done();
    };
    auto runFor = [&](float seconds) { runUntil([] { return false; }, seconds); };
    runFor(0.5f);
    rec.Mark();
    runFor(0.5f);
    EXPECT_LT(rec.peak(), 1e-4f) << "a level standing still is silent here (no ambient loop in this world)";

    rec.Mark();
    w.Press(w.ScreenOf(enemy->transform().position() + Vector3(0, 1.1f, 0)));
    ASSERT_TRUE(runUntil([&] { return enemy->isGrabbed; }, 2));
    runFor(0.25f);
    EXPECT_GT(rec.rms(), 0.003f) << "the grab";
    ASSERT_TRUE(runUntil([&] { return w.Arrived(); }, 3));

    rec.Mark();
    w.Release();
    runFor(0.25f);
    EXPECT_GT(rec.rms(), 0.003f) << "the throw";

    ASSERT_TRUE(runUntil([&] { return !enemy->isAlive; }, 6)) << "the thrown enemy dies when it lands";
    rec.Mark();
    runFor(0.3f);
    EXPECT_GT(rec.rms(), 0.003f) << "the kill";
    EXPECT_GT(rec.peak(), 0.05f) << "the kill";
    EXPECT_LE(rec.peak(), 1.0f) << "loud moments are limited, never clipped";
}

} // namespace
} // namespace gh::game::test
