/*
 * Checks that, without a controller, played presets are recorded with their frame and logged, that
 * none is recorded while haptics are off, and that each named preset has a pattern.
 */
#include "engine/platform/Haptics.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

TEST(Haptics, HeadlessTwinRecordsPresetsOnlyWhileSwitchedOn)
{
    World world;
    Haptics& h = world.Sub<Haptics>();
    LogCapture log;
    h.Play(HapticPreset::Success);
    h.SetHapticsEnabled(false);
    // Played while off, this one is dropped rather than queued, so two records remain after
    // switching on again.
    h.Play(HapticPreset::HeavyImpact);
    h.SetHapticsEnabled(true);
    world.RunFrames(2);
    h.Play(HapticPreset::LightImpact);
    ASSERT_EQ(h.played().size(), 2u);
    EXPECT_EQ(h.played()[0].preset, HapticPreset::Success);
    EXPECT_EQ(h.played()[1].preset, HapticPreset::LightImpact);
    EXPECT_EQ(h.played()[1].frame, 2);
    EXPECT_EQ(h.CountPlayed(HapticPreset::HeavyImpact), 0);
    EXPECT_FALSE(h.hasController());
    EXPECT_TRUE(log.Contains("[HAPTIC] LightImpact"));
    for (auto& [p, name] : EnumNames<HapticPreset>::names()) EXPECT_FALSE(Haptics::PatternOf(p).empty()) << name;
}

} // namespace
} // namespace gh
