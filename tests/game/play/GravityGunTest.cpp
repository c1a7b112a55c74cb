// The gun through the real pointer, physics and game core: press, pull, hold, charge, throw and drop.
#include "PlayWorld.h"
#include "engine/platform/Haptics.h"
#include "game/play/Grabbable.h"
#include "game/play/GunMath.h"
#include "engine/render/MeshRenderer.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Plays the gun as a finger would: a press at a screen point, physics steps while the object is
// pulled in, and a release. A target is chosen in the first physics step after the press, and what
// the release does depends on whether that target has arrived: before arrival it is dropped,
// afterwards it is thrown. Charging runs on the time since the grab, so tests read grabTime and do
// not count from the press. Objects are given a few frames to settle before their screen position
// is used for aiming.
GameObject* PlaceCrate(PlayWorld& w, Vector3 at)
{
    GameObject* crate = w.Place("templates/kit/crate", at);
    w.Frames(2);
    return crate;
}

TEST(GravityGun, ReleaseWithNothingHeldReturnsToIdle)
{
    PlayWorld w;
    int grabs = 0;
    w.gun->OnGrab.AddListener([&] { ++grabs; });
    Screen& screen = w.world().Sub<Screen>();
    w.Press({0.5f * float(screen.width), 0.98f * float(screen.height)}); // empty sky
    w.Frames(5);
    EXPECT_TRUE(w.gun->isAttracting);
    EXPECT_FALSE(w.gun->target);
    w.Release();
    w.Frames(3);
    EXPECT_FALSE(w.gun->isAttracting);
    EXPECT_FALSE(w.gun->target);
    EXPECT_FALSE(w.gun->fullyCharged);
    // A grab time of -1 stands for nothing held, so it cannot be mistaken for a grab at time 0.
    EXPECT_EQ(w.gun->grabTime, -1);
    // Nothing was thrown, so the launch flag waits for the next press.
    EXPECT_TRUE(w.gun->isLaunching);
    EXPECT_EQ(grabs, 0);
    if (w.gun->chargeFX) {
        EXPECT_FALSE(w.gun->chargeFX->activeSelf());
    }
}

TEST(GravityGun, ReleaseBeforeArrivalDropsWithGravityAndNoImpulse)
{
    PlayWorld w;
    GameObject* crate = PlaceCrate(w, {0, 0.4f, 9});
    auto* grab = crate->GetComponent<Grabbable>();
    auto* body = crate->GetComponent<Rigidbody>();
    w.Press(w.ScreenOf(crate->transform().position()));
    // One step is enough for the gun to take the crate but far too short to bring it in from z 9,
    // so the release comes before arrival.
    w.FixedSteps(1);
    ASSERT_EQ(w.gun->target.get(), crate);
    EXPECT_TRUE(grab->isGrabbed);
    EXPECT_FALSE(body->useGravity);
    Vector3 released = crate->transform().position();
    w.Release();
    w.FixedSteps(1);
    EXPECT_FALSE(grab->isGrabbed);
    // The gun switches gravity off while it pulls, so a drop has to switch it back on or the crate
    // would float.
    EXPECT_TRUE(body->useGravity);
    EXPECT_FALSE(w.gun->target);
    w.Seconds(1.0f);
    Vector3 now = crate->transform().position();
    // Some drift is allowed because the crate may keep the little speed the pull gave it.
    EXPECT_NEAR(now.z, released.z, 0.6f) << "a dropped object falls, it is not thrown";
    EXPECT_LT(now.y, released.y);
}

TEST(GravityGun, ArrivedObjectIsThrownAlongTheHand)
{
    PlayWorld w;
    GameObject* crate = PlaceCrate(w, {0, 0.4f, 6});
    auto* body = crate->GetComponent<Rigidbody>();
    w.Press(w.ScreenOf(crate->transform().position()));
    // Only an object that has arrived is thrown, so releasing any earlier would test a drop.
    ASSERT_TRUE(w.RunUntil([&] { return w.Arrived(); }, 3));
    // The float point faces back along the throw, hence the minus sign. The direction is read
    // before the release, while the hand still holds the aim.
    Vector3 d = -w.gun->FloatPoint->transform().forward();
    w.Release();
    w.FixedSteps(1);
    Vector3 v = body->velocity();
    // An impulse divided by mass is a change of velocity, so the result can be compared directly
    // with the body's speed. A dot product above 0.95 allows about 18 degrees of deviation.
    Vector3 expected = GunThrow::Impulse(d, w.gun->LaunchSpeed) / body->mass;
    EXPECT_GT(glm::dot(Normalized(v), Normalized(expected)), 0.95f);
    EXPECT_NEAR(Magnitude(v), Magnitude(expected), 0.15f * Magnitude(expected));
    EXPECT_EQ(crate->GetComponent<KillInstantly>(), nullptr) << "an uncharged throw kills nothing outright";
}

// One hold of the gun: the two ability levels, how long the object is held counted from the grab,
// and whether that should reach full charge.
struct ChargeCase {
    int force;
    int speed;
    float holdSeconds;
    bool charged;
};

// A held enemy (arms up, the tallest kind) hangs under the HUD's bar and stays inside the picture on
// every screen shape, and is still thrown once it has arrived.
TEST(GravityGun, AHeldEnemyStaysUnderTheHudOnEveryScreenShape)
{
    struct Shape {
        const char* name;
        int width, height;
    };
    for (Shape s : {Shape{"9:16", 720, 1280}, Shape{"9:19.5", 1080, 2340}, Shape{"3:4", 960, 1280}}) {
        SCOPED_TRACE(s.name);
        PlayWorld w;
        // The size must be set before aiming, because the press position is given in pixels of
        // this screen.
        w.world().Sub<Screen>().SetSize(s.width, s.height);
        Enemy* e = w.PlaceEnemy({0, 0.2f, 7}, "enemy_brute");
        ASSERT_NE(e, nullptr);
        w.Frames(3);
        // Aims one unit above the enemy's origin, at the body and not the ground at its feet.
        w.Press(w.ScreenOf(e->transform().position() + Vector3(0, 1.0f, 0)));
        ASSERT_TRUE(w.RunUntil([&] { return w.Arrived(); }, 4));
        w.Seconds(1.0f); // the held pose has settled
        ASSERT_TRUE(w.gun->target);
        // Starts below any real height, so the first renderer always replaces it. The loop keeps
        // the highest top edge together with the centre of the renderer it belongs to.
        float top = -1e9f;
        Vector3 at(0);
        for (Renderer* r : e->gameObject().GetComponentsInChildren<Renderer>())
            if (r->bounds().max().y > top) {
                top = r->bounds().max().y;
                at = r->bounds().center;
            }
        // The top edge is projected at that renderer's own depth, since the same height lands
        // elsewhere in the picture when it is nearer or farther.
        Vector3 v = w.cam->WorldToViewportPoint(Vector3(at.x, top, at.z));
        EXPECT_LE(v.y, GravityGunPointer::kHeldTopViewport + 0.02f) << "the held enemy reaches into the HUD";
        EXPECT_TRUE(w.Arrived());
        // Kept before the release, because the gun forgets its target when it lets go.
        Rigidbody* body = w.gun->targetBody.get();
        ASSERT_NE(body, nullptr);
        w.Release();
        w.FixedSteps(2);
        EXPECT_GT(Magnitude(body->velocity()), 3.0f) << "an arrived enemy is thrown";
    }
}

TEST(GravityGun, ChargeTimingsFollowTheAbilityLevels)
{
    // Holds are picked on either side of the full charge time: 2.4 and 2.7 s around 2.5 s at speed
    // 0, 1.75 and 2.0 s around 1.85 s at speed 10. The force level only decides whether charging
    // is possible at all, so speed 10 with force 0 still never charges.
    const ChargeCase cases[] = {
        {0, 0, 3.0f, false},  // no charge ability: never charges
        {0, 10, 3.0f, false},
        {1, 0, 2.4f, false},  // released just before 2.5 s: uncharged
        {1, 0, 2.7f, true},
        {1, 10, 1.75f, false},
        {1, 10, 2.0f, true},  // 1.85 s at speed 10
        {10, 5, 2.3f, true},  // 2.175 s at speed 5
    };
    for (const ChargeCase& c : cases) {
        SCOPED_TRACE("force " + std::to_string(c.force) + ", speed " + std::to_string(c.speed) + ", hold " +
                     std::to_string(c.holdSeconds));
        PlayWorld w;
        w.gm->chargeAbilityForce = c.force;
        w.gm->chargeAbilitySpeed = c.speed;
        GameObject* crate = PlaceCrate(w, {0, 0.4f, 4});
        w.Press(w.ScreenOf(crate->transform().position()));
        w.FixedSteps(1);
        ASSERT_EQ(w.gun->target.get(), crate);
        float grabbedAt = w.gun->grabTime;
        w.Seconds(0.4f);
        EXPECT_FALSE(w.gun->chargeFX->activeSelf()) << "nothing shows before 0.55 s";
        // The 0.4 s already waited counts towards the hold, as both are measured from the grab.
        // The 5 s is only a limit on the wait.
        w.RunUntil([&] { return w.world().time.time - grabbedAt >= c.holdSeconds; }, 5);
        EXPECT_EQ(w.gun->fullyCharged, c.charged);
        if (c.force >= 1 && !c.charged) {
            EXPECT_TRUE(w.gun->chargeFX->activeSelf());
            // The effect's size follows the hold time: after 2.4 s it is 0.1 + 0.4 * 2.4 / 3 =
            // 0.42.
            float s = GunCharge::EffectScale(w.world().time.time - grabbedAt);
            EXPECT_NEAR(w.gun->chargeFX->transform().localScale().x, s, 0.02f);
        }
        w.Release();
        w.FixedSteps(1);
        EXPECT_EQ(crate->GetComponent<KillInstantly>() != nullptr, c.charged);
        EXPECT_FALSE(w.gun->chargeFX->activeSelf());
        if (c.charged) {
            w.Seconds(2.1f);
            EXPECT_EQ(crate->GetComponent<KillInstantly>(), nullptr) << "the charged marker lasts 2 s";
        }
    }
}

TEST(GravityGun, AimPointNeverLeavesItsBox)
{
    PlayWorld w;
    Screen& screen = w.world().Sub<Screen>();
    const float W = float(screen.width), H = float(screen.height);
    // The drags end far outside the screen, one towards each corner, so both limits of both axes
    // are reached.
    const Vector2 drags[] = {{W * 3, H * 3}, {-W * 2, -H * 2}, {W * 3, -H * 2}, {-W * 2, H * 3}};
    for (Vector2 to : drags) {
        // Every drag starts with a press on empty sky: the aim point is tested with nothing held,
        // and a target would end the test.
        w.Press({0.5f * W, 0.98f * H});
        w.FixedSteps(1);
        w.MoveTo(to);
        w.Frames(2);
        ASSERT_FALSE(w.gun->target);
        Vector3 p = w.gun->EndTarget->transform().position();
        EXPECT_GE(p.x, -1.6f - 1e-3f);
        EXPECT_LE(p.x, 1.6f + 1e-3f);
        EXPECT_GE(p.y, 0.25f - 1e-3f);
        EXPECT_LE(p.y, 5.5f + 1e-3f);
        w.Release();
        w.Frames(2);
    }
}

TEST(GravityGun, GrabbingAShieldedEnemyPullsItsShieldOff)
{
    PlayWorld w;
    Enemy* enemy = w.PlaceEnemy({0, 0, 6}, "enemy_shield");
    w.Frames(3);
    ASSERT_TRUE(enemy->shieldOfChoice);
    // Kept now because the enemy's own reference is empty once the gun has pulled the shield away.
    GameObject* shield = enemy->shieldOfChoice.get();
    Vector3 standing = enemy->transform().position();
    // The press aims at the enemy itself, 1.2 above its feet, yet the gun must end up holding the
    // shield.
    w.Press(w.ScreenOf(standing + Vector3(0, 1.2f, 0)));
    w.FixedSteps(1);
    EXPECT_EQ(w.gun->target.get(), shield);
    EXPECT_FALSE(enemy->shieldOfChoice);
    EXPECT_EQ(shield->transform().parent(), nullptr);
    EXPECT_EQ(shield->layer, 0);
    // An enemy that has lost its shield must come forward, so its speed is at least 1 whatever it
    // was before.
    EXPECT_GE(enemy->runSpeed, 1.0f);
    EXPECT_FALSE(enemy->isGrabbed) << "the gun leaves the enemy where it is";
    // With the shield gone, the enemy itself can be taken by the next press.
    EXPECT_TRUE(enemy->gameObject().CompareTag("CanGrab"));
    w.Release();
}

TEST(GravityGun, FullChargePlaysTheLightHapticOnce)
{
    PlayWorld w;
    w.gm->chargeAbilityForce = 1;
    w.gm->haptics = true;
    auto& haptics = w.world().Sub<Haptics>();
    haptics.SetHapticsEnabled(true);
    GameObject* crate = PlaceCrate(w, {0, 0.4f, 4});
    w.Press(w.ScreenOf(crate->transform().position()));
    w.FixedSteps(1);
    // Cleared after the grab, so any haptic played by the grab itself is left out of the count.
    haptics.ClearPlayed();
    // Full charge takes at most 2.5 s, so at least a second passes with the gun fully charged. A
    // haptic repeated on each charged frame would show up as a count above 1.
    w.Seconds(3.5f);
    EXPECT_TRUE(w.gun->fullyCharged);
    EXPECT_EQ(haptics.CountPlayed(HapticPreset::LightImpact), 1);
    w.Release();
}

} // namespace
} // namespace gh::game::test
