/*
 * Runs the posedemo scene for seven simulated seconds, notes each change of the Hand's animator
 * state, and then checks the order of poses, the haptics, the sounds and the log.
 */
#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Haptics.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

TEST(PoseDemo, HandCyclesItsPosesWithSoundsAndHaptics)
{
    World world;
    world.Sub<AudioMixer>().SetAutoAdvance(false); // keep every started voice countable
    LogCapture log;
    ASSERT_TRUE(world.LoadSceneNow("posedemo"));
    GameObject* hand = world.Find("Hand");
    ASSERT_TRUE(hand);
    auto* anim = hand->GetComponent<Animator>();
    std::vector<std::string> seen;
    // 60 * 7 = 420 frames of 1/60 second, long enough for the cycle to come round to Point again.
    for (int i = 0; i < 60 * 7; ++i) {
        world.Frame(1.0f / 60.0f);
        // Adds a state only when it differs from the last one noted, so a pose held for many
        // frames gives one entry.
        if (seen.empty() || seen.back() != anim->currentState()) seen.push_back(anim->currentState());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Point", "Idle", "ThumbUp", "OK", "Point"}));
    EXPECT_GE(world.Sub<Haptics>().played().size(), 8u);
    EXPECT_GE(world.Sub<AudioMixer>().voiceCount(), 9u); // the ambience and every change's sound
    EXPECT_EQ(log.Count("[POSEDEMO] Hand: ThumbUp"), 1);
    for (auto& l : log.lines()) EXPECT_LT(int(l.level), int(LogLevel::Warning)) << l.text;
}

} // namespace
} // namespace gh
