// A held enemy is a floppy body: it hangs from the point the beam holds it by, swings when the hand
// yanks it about and settles when the hand keeps still, and flails its arms and legs while held and
// while it flies, until its first contact.
#include "PlayWorld.h"
#include "engine/anim/Animator.h"
#include "game/play/BodySwing.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

constexpr float kStep = 0.02f;
const Vector3 kGravity(0, -9.81f, 0);

TEST(BodySwing, LagsBehindAYankSwingsBackAndSettles)
{
    BodySwing s;
    Vector3 pivot(0, 2, 0);
    s.Reset(pivot, Vec3::down);
    for (int i = 0; i < 50; ++i) s.Step(pivot, kGravity, kStep);
    EXPECT_LT(s.angleFromDownDeg(), 0.01f) << "left alone it hangs straight down";

    // The hold point darts 1 unit to the right in a fifth of a second: the weight is left behind.
    for (int i = 1; i <= 10; ++i) s.Step(pivot + Vector3(0.1f * float(i), 0, 0), kGravity, kStep);
    pivot.x = 1;
    EXPECT_LT(s.hang().x, -0.2f) << "the weight trails on the left";
    EXPECT_GT(s.angleFromDownDeg(), 15.0f);
    // Then it swings through to the right, and dies away.
    float mostRight = -1;
    for (int i = 0; i < 60; ++i) {
        s.Step(pivot, kGravity, kStep);
        mostRight = std::max(mostRight, s.hang().x);
    }
    EXPECT_GT(mostRight, 0.05f) << "swings past straight down";
    for (int i = 0; i < 250; ++i) s.Step(pivot, kGravity, kStep);
    EXPECT_LT(s.angleFromDownDeg(), 3.0f) << "settles within six seconds";
}

TEST(BodySwing, SwingsAtAPendulumsPaceAndNeverPastItsLimit)
{
    BodySwing s;
    s.dampingPerSecond = 0;
    const Vector3 pivot(0, 2, 0);
    // A small swing: the period of a pendulum of this length, 2 pi sqrt(L / g).
    s.Reset(pivot, Normalized(Vector3(0.1f, -1, 0)));
    std::vector<float> crossings; // times the weight passes right to left
    float lastX = s.hang().x;
    for (int i = 1; i <= 400; ++i) {
        s.Step(pivot, kGravity, kStep);
        if (lastX > 0 && s.hang().x <= 0) crossings.push_back(float(i) * kStep);
        lastX = s.hang().x;
    }
    ASSERT_GE(crossings.size(), 2u);
    const float period = 2 * kPi * std::sqrt(s.length / 9.81f);
    EXPECT_NEAR(crossings[1] - crossings[0], period, 0.06f);

    // A violent yank swings it to the limit and no further.
    BodySwing y;
    y.Reset(pivot, Vec3::down);
    float most = 0;
    for (int i = 1; i <= 30; ++i) {
        y.Step(pivot + Vector3(0.6f * float(i), 0, 0), kGravity, kStep);
        most = std::max(most, y.angleFromDownDeg());
    }
    EXPECT_LE(most, y.maxAngleDeg + 0.01f);
    EXPECT_GT(most, y.maxAngleDeg - 5.0f);
}

// Where the hands and feet are in the enemy's own frame, for seeing them move against the body.
struct Limbs {
    explicit Limbs(Enemy& e) : enemy(e)
    {
        for (const char* name : {"HandL", "HandR", "LowerLegL", "LowerLegR"}) parts.push_back(e.transform().FindDeep(name));
        lo.assign(parts.size(), Vector3(1e9f));
        hi.assign(parts.size(), Vector3(-1e9f));
    }
    void Sample()
    {
        for (size_t i = 0; i < parts.size(); ++i) {
            if (!parts[i]) continue;
            Vector3 p = enemy.transform().InverseTransformPoint(parts[i]->position());
            lo[i] = glm::min(lo[i], p);
            hi[i] = glm::max(hi[i], p);
        }
    }
    // The least any of the four moved, as the longest side of the box it moved in.
    float leastTravel() const
    {
        float least = 1e9f;
        for (size_t i = 0; i < parts.size(); ++i) {
            Vector3 d = hi[i] - lo[i];
            least = std::min(least, std::max({d.x, d.y, d.z}));
        }
        return least;
    }
    Enemy& enemy;
    std::vector<Transform*> parts;
    std::vector<Vector3> lo, hi;
};

TEST(HeldEnemy, DanglesSwingsAndFlailsWhileHeldAndUntilItLands)
{
    PlayWorld w;
    Enemy* enemy = w.PlaceEnemy({0.5f, 0, 9});
    ASSERT_NE(enemy, nullptr);
    w.Frames(5);
    ASSERT_TRUE(enemy->animator);
    // How far the drawn body leans from the root's upright.
    auto lean = [&] { return Angle(enemy->animator->transform().rotation() * Vec3::up, enemy->transform().rotation() * Vec3::up); };
    Limbs limbs(*enemy);
    ASSERT_EQ(std::count(limbs.parts.begin(), limbs.parts.end(), nullptr), 0);

    w.Press(w.ScreenOf(enemy->transform().position() + Vector3(0, 1.1f, 0)));
    ASSERT_TRUE(w.RunUntil([&] { return enemy->isGrabbed; }, 2));
    float pullSwing = 0;
    ASSERT_TRUE(w.RunUntil([&] {
        pullSwing = std::max(pullSwing, lean());
        return w.Arrived();
    }, 3));
    EXPECT_GT(pullSwing, 15.0f) << "yanked across the roof, the body trails behind the beam";
    EXPECT_EQ(enemy->animator->currentState(), "Fall");
    EXPECT_LT(Distance(w.gun->EndTarget->transform().position(), enemy->BeamPoint()), 0.01f)
        << "the beam holds the body by its shoulders";

    // Held still, it flails and its swing dies down.
    w.RunUntil([&] {
        limbs.Sample();
        return false;
    }, 4);
    EXPECT_GT(limbs.leastTravel(), 0.25f) << "hands and feet move against the body while held";
    EXPECT_LT(lean(), 6.0f) << "a still hand lets the body settle";

    // Swept sideways, the body swings out.
    float sweepSwing = 0;
    const Vector2 at = w.pointerAt;
    for (int f = 0; f < 40; ++f) {
        w.MoveTo(at + Vector2(f < 20 ? 12.0f * float(f) : 12.0f * float(40 - f), 0));
        w.world().Frame(1.0f / 60.0f);
        sweepSwing = std::max(sweepSwing, lean());
    }
    EXPECT_GT(sweepSwing, 8.0f);

    Limbs flight(*enemy);
    w.Release();
    ASSERT_TRUE(w.RunUntil([&] { return enemy->isFalling; }, 1));
    int flying = 0;
    w.RunUntil([&] {
        if (!enemy->isFalling) return true;
        ++flying;
        flight.Sample();
        EXPECT_EQ(enemy->animator->currentState(), "Fall");
        return false;
    }, 4);
    EXPECT_GT(flying, 6) << "a throw flies for a moment";
    EXPECT_GT(flight.leastTravel(), 0.1f) << "the limbs flail in the air";
    EXPECT_FALSE(enemy->isAlive) << "and the first contact kills";
}

} // namespace
} // namespace gh::game::test
