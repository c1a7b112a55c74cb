// The music: every screen loops a tune of its own, the level scene changes tune from level to level,
// and each loop sounds all the way through and runs from its end into its start without a click.
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Loudness.h"
#include "game/core/MusicLoop.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>

namespace gh::game::test {
namespace {

const char* const kLoops[] = {"music_menu", "music_base", "music_challenge", "music_play_a", "music_play_b"};

TEST(Music, EachLoopSoundsThroughoutAndJoinsItsStartWithoutAClick)
{
    for (const char* name : kLoops) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(AudioLibrary::IsLoop(name));
        auto clip = AudioLibrary::Synthesized(name);
        ASSERT_TRUE(clip);
        const std::vector<float> s = clip->Floats();
        EXPECT_GT(clip->lengthSeconds(), 6.0f) << "a few bars";
        EXPECT_LT(clip->lengthSeconds(), 20.0f);
        EXPECT_EQ(AudibleShare(WindowRms(s, 1, clip->sampleRate, 0.1f)), 1.0f) << "no silent stretch in the bed";
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_LT(peak, 0.7f) << "left room for the effects over it";
        // A seam is a step between the last sample and the first that the music itself hardly ever makes.
        std::vector<float> steps(s.size() - 1);
        for (size_t i = 0; i + 1 < s.size(); ++i) steps[i] = std::fabs(s[i + 1] - s[i]);
        std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() * 999 / 1000), steps.end());
        float usual = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::fabs(s.front() - s.back()), usual) << "the join steps " << std::fabs(s.front() - s.back()) << ", the music " << usual;
    }
}

TEST(Music, EveryScreenLoopsATuneAndTheLevelsTakeTurns)
{
    CoreWorld w;
    std::map<std::string, std::string> heard;
    for (const char* scene : {"Main", "Shop", "Base", "BasketChallenge", "DebugMenu"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(w.world->LoadSceneNow(scene));
        w.Frames(2);
        auto* loop = w.world->FindObjectOfType<MusicLoop>();
        ASSERT_NE(loop, nullptr);
        ASSERT_NE(loop->source(), nullptr);
        EXPECT_TRUE(loop->source()->isPlaying());
        EXPECT_TRUE(loop->source()->loop);
        EXPECT_LT(loop->source()->volume, 0.5f) << "under the ambience and the effects";
        heard[scene] = loop->source()->clip->assetName;
    }
    EXPECT_EQ(heard["Shop"], heard["DebugMenu"]) << "the menus share one tune";
    EXPECT_NE(heard["Shop"], heard["Base"]);
    EXPECT_NE(heard["Base"], heard["BasketChallenge"]);
    EXPECT_NE(heard["Main"], heard["Shop"]);

    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    std::string previous;
    for (int index : {0, 1, 2}) {
        gm->levelIndex = index;
        ASSERT_TRUE(w.world->LoadSceneNow("Main"));
        w.Frames(2);
        auto* loop = w.world->FindObjectOfType<MusicLoop>();
        ASSERT_TRUE(loop && loop->source());
        EXPECT_NE(loop->source()->clip->assetName, previous) << "level index " << index << " plays the tune of the one before";
        previous = loop->source()->clip->assetName;
    }
}

} // namespace
} // namespace gh::game::test
