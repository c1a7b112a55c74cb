// Player items and the small level components: item prices and upgrades, the bomb's size by level, the
// buzz saw's one-way flight, movers, the tutorial arrow's early levels, markers and the camera glance.
#include "PlayWorld.h"
#include "engine/physics/Joints.h"
#include "game/play/CameraComponents.h"
#include "game/play/Explosion.h"
#include "game/play/InGameUIMarker.h"
#include "game/play/Movers.h"
#include "game/play/PlayerItemKinds.h"
#include "game/play/TutorialArrow.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Tests small, mostly independent components, each through the shortest path that shows its rule.
// Items and markers are placed from their templates and then driven by direct calls such as
// Upgrade, OnGrab or Warn, with frames run in between so they can react. Components that wait for
// play get their game state set before they are placed. The camera glance and the smoothing
// function need no world and are called on plain values.
TEST(PlayerItem, PricesAndUpgradesAreSaved)
{
    PlayWorld w;
    GameObject* o = w.Place("templates/weapons/bomb_item", {0, 1, 2});
    auto* item = o->GetComponent<PlayerItemBomb>();
    EXPECT_EQ(item->getPrice(), 200);
    item->level = 3;
    EXPECT_EQ(item->getPrice(), 350);
    item->level = 2;
    item->Upgrade();
    // Upgrade raises level 2 to 3 and saves it under the item's id. The default of -1 would show
    // that nothing was written.
    EXPECT_EQ(w.world().Sub<PlayerPrefs>().GetInt(item->id, -1), 3);
    EXPECT_EQ(w.core.analytics->Count("design:UI:PowerUp1:Level3"), 1);
}

TEST(PlayerItemBomb, GrowsWithItsLevel)
{
    struct Case {
        int level;
        float scale, force, radius;
    };
    // Each level adds 0.075 to the scale, 17 to the force and 0.15 to the radius. Level 4 gives
    // 0.42 + 0.3 = 0.72, 100 + 68 = 168 and 1 + 0.6 = 1.6.
    for (Case c : {Case{0, 0.42f, 100, 1}, Case{4, 0.72f, 168, 1.6f}, Case{10, 1.17f, 270, 2.5f}}) {
        SCOPED_TRACE(c.level);
        PlayWorld w;
        GameObject* t = w.world().Sub<TemplateLibrary>().Get("templates/weapons/bomb_item");
        // The level is set on the template, so the new bomb has it from the start and sizes itself
        // by it.
        t->GetComponent<PlayerItemBomb>()->level = c.level;
        LogCapture log;
        GameObject* o = Instantiate(*t, Vector3(0, 1, 2), kIdentityRotation);
        w.Frames(1);
        EXPECT_NEAR(o->transform().localScale().x, c.scale, 1e-4f);
        GameObject* blast = o->GetComponent<Explosive>()->ExplosionPrefab.get();
        EXPECT_NEAR(blast->GetComponent<Explosion>()->force, c.force, 1e-3f);
        EXPECT_NEAR(blast->GetComponent<Explosion>()->radius, c.radius, 1e-4f);
        // The blast's drawn size follows the bomb's: at level 10 it is 1.5 * 1.17 = 1.755.
        EXPECT_NEAR(blast->transform().localScale().x, 1.5f * c.scale, 1e-4f);
        EXPECT_TRUE(log.Contains("EXPLOSIVE:"));
    }
}

TEST(PlayerItemBuzzSaw, FliesOnAlongItsFirstDirectionAndCannotBeCaughtAgain)
{
    PlayWorld w;
    GameObject* o = w.Place("templates/weapons/buzz_saw", {0, 1, 2});
    auto* saw = o->GetComponent<PlayerItemBuzzSaw>();
    w.Frames(1);
    // Grab and release are called on the Grabbable without the gun, with frames in between for the
    // saw to notice each change.
    saw->grabbable->OnGrab();
    w.Frames(2);
    EXPECT_TRUE(saw->hasBeenPickedUp);
    saw->grabbable->OnRelease();
    w.Frames(1);
    EXPECT_FALSE(o->CompareTag("CanGrab"));
    EXPECT_TRUE(saw->rigidBody->isKinematic);
    Vector3 dir = saw->dir;
    // A zero direction would let the flight check below pass with a saw that never moves.
    ASSERT_GT(Magnitude(dir), 0.5f);
    // The hand turns: the saw keeps its course.
    w.gun->FloatPoint->transform().SetRotation(Euler(0, 90, 0));
    Vector3 before = o->transform().position();
    w.Frames(10);
    // The saw moves a fixed step per frame, not per second, so ten frames give exactly ten steps
    // along the kept direction.
    EXPECT_NEAR(Distance(o->transform().position(), before + dir * (10 * PlayerItemBuzzSaw::kStepPerFrame)), 0, 0.01f);
}

TEST(SineMove, StartsAQuarterPeriodInAndRepeats)
{
    PlayWorld w;
    GameObject* o = w.world().CreateObject("Mover");
    o->transform().SetPosition({0, 2, 5});
    auto* s = o->AddComponent<SineMove>();
    s->duration = 2;
    s->values = {0, 1, 0};
    // The motion starts at the top of its swing around y 2: 2 + 1 = 3. Half a period later, after
    // 1 s, it is at 2 - 1 = 1, and after the full 2 s it is back at 3.
    s->offset = 0.5f;
    w.Frames(1);
    EXPECT_NEAR(s->PositionAt(s->startTime).y, 3, 1e-4f);
    EXPECT_NEAR(s->PositionAt(s->startTime + 2).y, 3, 1e-3f);
    EXPECT_NEAR(s->PositionAt(s->startTime + 1).y, 1, 1e-3f);
}

TEST(DontStartMotorUntilPlay, HoldsTheMotorThroughTheStartScreen)
{
    PlayWorld w;
    // Set before the fan is placed, so the fan never sees a moment of play first.
    w.gm->SetState(State::Start);
    GameObject* fan = w.Place("templates/kit/fan", {0, 0, 8});
    auto* hinge = fan->GetComponentInChildren<HingeJoint>();
    w.Seconds(1);
    EXPECT_EQ(hinge->motor.targetVelocity, 0);
    EXPECT_NEAR(hinge->velocity(), 0, 1);
    w.gm->SetState(State::Playing);
    w.Seconds(1);
    EXPECT_EQ(hinge->motor.targetVelocity, 120);
    // Only a clear spin is required, well below the target of 120, because the motor needs time to
    // get the fan turning.
    EXPECT_GT(std::abs(hinge->velocity()), 30);
}

TEST(TutorialArrow, ShowsOnTheFirstSixLevelsOnly)
{
    // Level indexes count from 0, so 5 is the sixth level and the last with an arrow.
    for (auto [index, shown] : {std::pair{5, true}, std::pair{6, false}}) {
        SCOPED_TRACE(index);
        PlayWorld w;
        w.gm->levelIndex = index;
        Enemy* e = w.PlaceEnemy({0, 0, 9});
        LogCapture log;
        GameObject* a = w.Place("templates/fx/tutorial_arrow", Vec3::zero);
        // The target is set before the first frame, in which the arrow decides whether to stay.
        a->GetComponent<TutorialArrow>()->target = e;
        w.Frames(2);
        EXPECT_EQ(w.world().FindObjectsOfType<TutorialArrow>().size(), shown ? 1u : 0u);
        EXPECT_EQ(log.Contains("Tutorial arrow not shown because level index over 5"), !shown);
        if (shown) {
            EXPECT_GT(a->transform().position().y, e->transform().position().y + 1);
            e->OnGrab();
            w.Frames(2);
            EXPECT_TRUE(w.world().FindObjectsOfType<TutorialArrow>().empty()) << "the grab ends the tutorial";
        }
    }
}

TEST(InGameUIMarker, ASecondWarningDoesNotStretchTheFirst)
{
    PlayWorld w;
    GameObject* m = w.Place("templates/fx/warning_marker", {0, 2, 8});
    auto* marker = m->GetComponent<InGameUIMarker>();
    marker->Warn();
    w.Seconds(1);
    marker->Warn();
    // By now 1.6 s have passed since the first warning but only 0.6 s since the second. The marker
    // is gone, so the first warning's time still counts and the second did not restart it.
    w.Seconds(0.6f);
    EXPECT_FALSE(m->activeSelf());
}

TEST(SlightlyLookCamera, GlancesOnlyPastTheDeadZone)
{
    SlightlyLookCamera look;
    // The centre is at 360 and the shift grows to 0.5 at either edge. 539 is 179 from the centre,
    // just inside the dead zone, and gives 0; 560 is 200 away and gives 0.5 * 200 / 360, about
    // 0.28, so the dead zone is not subtracted from the shift.
    const std::pair<Vector2, float> cases[] = {{{720, 640}, 0.5f}, {{539, 640}, 0}, {{560, 640}, 0.5f * 200 / 360}, {{0, 640}, -0.5f}};
    for (auto [pointer, shiftX] : cases) EXPECT_NEAR(look.Shift(pointer, 720, 1280).x, shiftX, 1e-4f) << pointer.x;
}

TEST(SimpleCameraFollow, ClosesOnItsTargetWithoutOvershoot)
{
    Vector3 v{0.0f};
    Vector3 p{0.0f};
    // 120 steps of 1/60 s make 2 s, nearly seven times the smoothing time of 0.3 s. The velocity v
    // is carried from step to step; resetting it would restart the motion each time.
    for (int i = 0; i < 120; ++i) {
        p = SmoothDamp(p, Vector3(10, 0, 0), v, 0.3f, 1.0f / 60);
        EXPECT_LE(p.x, 10.0001f);
    }
    EXPECT_NEAR(p.x, 10, 0.05f);
}

} // namespace
} // namespace gh::game::test
