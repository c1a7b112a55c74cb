// The gun's numbers against values worked out by hand.
#include "game/play/EnemyRules.h"
#include "game/play/GunMath.h"
#include <gtest/gtest.h>

namespace gh::game {
namespace {

// Compares the pure functions for charging, aiming, throwing and enemy toughness with fixed
// numbers. No world is built and no call depends on an earlier one, so a failure here points at
// the formula itself. Tests that run the gun in a world build on these values, such as the charge
// times and the blast multiplier.
struct AbilityCase {
    int level;
    float fullChargeSeconds;
    float throwMultiplier;
    float explosiveMultiplier;
};

TEST(GunCharge, AbilityLevelsScaleChargeTimeAndThrow)
{
    // All three values change in equal steps per level: 0.065 s less charge time, 0.025 more throw
    // and 0.05 more blast. Level 5 gives 2.5 - 0.325 = 2.175, 1.5 + 0.125 = 1.625 and 1 + 0.25 =
    // 1.25.
    const AbilityCase cases[] = {
        {0, 2.5f, 1.5f, 1.0f},
        {1, 2.435f, 1.525f, 1.05f},
        {5, 2.175f, 1.625f, 1.25f},
        {10, 1.85f, 1.75f, 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_NEAR(GunCharge::FullChargeSeconds(c.level), c.fullChargeSeconds, 1e-5f);
        EXPECT_NEAR(GunCharge::ThrowMultiplier(c.level), c.throwMultiplier, 1e-5f);
        EXPECT_NEAR(GunCharge::ExplosiveMultiplier(c.level), c.explosiveMultiplier, 1e-5f);
    }
    EXPECT_FALSE(GunCharge::CanCharge(0));
    EXPECT_TRUE(GunCharge::CanCharge(1));
}

TEST(GunCharge, EffectGrowsFromATenthToAHalfOverThreeSeconds)
{
    EXPECT_FLOAT_EQ(GunCharge::EffectScale(0.0f), 0.1f);
    EXPECT_FLOAT_EQ(GunCharge::EffectScale(1.5f), 0.3f);
    EXPECT_FLOAT_EQ(GunCharge::EffectScale(3.0f), 0.5f);
    // Past three seconds the size stays at its maximum.
    EXPECT_FLOAT_EQ(GunCharge::EffectScale(9.0f), 0.5f);
}

TEST(GunAim, DragsMoveTheAimOneAndAHalfAndTwoAndAHalfTimes)
{
    const float W = 720, H = 1280;
    Vector2 s(300, 500);
    // The press step aims exactly at the finger.
    EXPECT_EQ(GunAim::CastPoint({310, 520}, s, W, H, true), Vector2(310, 520));
    // The finger has moved by (10, 20). Sideways that gives 300 + 15 = 315; upwards 384 + 250 + 50
    // = 684, where the first two terms depend only on the screen and the press point.
    Vector2 a = GunAim::CastPoint({310, 520}, s, W, H, false);
    EXPECT_NEAR(a.x, s.x + 1.5f * 10, 1e-3f);
    EXPECT_NEAR(a.y, 0.3f * H + 0.5f * s.y + 2.5f * 20, 1e-3f);
}

TEST(GunAim, AimPointStaysInsideTheBox)
{
    struct Case { Vector3 in, out; };
    // Only x and y are limited; z passes through, even at -8. A point on the very edge stays as it
    // is.
    const Case cases[] = {
        {{0, 1, 3}, {0, 1, 3}},
        {{-9, 99, 3}, {-1.6f, 5.5f, 3}},
        {{7, -4, -8}, {1.6f, 0.25f, -8}},
        {{1.6f, 0.25f, 0}, {1.6f, 0.25f, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(GunAim::ClampAimPoint(c.in), c.out);
}

TEST(GunAim, GrabOffsetUsesIntegerScreenHalves)
{
    // The odd sizes show the integer division: 721 / 2 is 360 and 1281 / 2 is 640, giving -130 and
    // 130. Halves of 360.5 and 640.5 would give -130.25 and 129.75.
    Vector2 o = GunAim::GrabDirectOffset({100, 900}, 721, 1281);
    EXPECT_FLOAT_EQ(o.x, (100 - 360) * 0.5f);
    EXPECT_FLOAT_EQ(o.y, (900 - 640) * 0.5f);
}

TEST(GunThrow, ImpulseIsFlatterSidewaysAndUp)
{
    EXPECT_EQ(GunThrow::Impulse({1, 1, 1}, 20), Vector3(15, 9, 20));
}

TEST(EnemyRules, ImpactThresholdsByKind)
{
    EXPECT_EQ(EnemyRules::DamageThreshold(1, 0), 13);
    EXPECT_EQ(EnemyRules::DamageThreshold(4, 0), 9);
    EXPECT_EQ(EnemyRules::DamageThreshold(3, 0), 13);
    // A second argument of 1 lowers the limit for kind 1 from 13 to 1 but leaves kind 4 at 9.
    EXPECT_EQ(EnemyRules::DamageThreshold(1, 1), 1);
    EXPECT_EQ(EnemyRules::DamageThreshold(4, 1), 9);
}

TEST(EnemyRules, ExtraHitPointsPerPassCappedAtFive)
{
    const int levels = 12;
    EXPECT_EQ(EnemyRules::ExtraHitPoints(0, levels), 0);
    EXPECT_EQ(EnemyRules::ExtraHitPoints(11, levels), 0);
    EXPECT_EQ(EnemyRules::ExtraHitPoints(24, levels), 2);
    // 84 levels in is seven full passes of 12, which the cap cuts to 5.
    EXPECT_EQ(EnemyRules::ExtraHitPoints(7 * 12, levels), 5);
    EXPECT_EQ(EnemyRules::ExtraHitPoints(5, 0), 0); // no level list: no division by zero
}

} // namespace
} // namespace gh::game
