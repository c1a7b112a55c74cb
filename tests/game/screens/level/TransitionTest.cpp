// The fades between scenes: the leaving fade's duration is how long the game waits before the load,
// on the game clock, and the arriving fade clears and goes.
#include "engine/reflect/Templates.h"
#include "game/core/Transition.h"
#include "tests/game/screens/level/ScreensWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Runs the leaving fade at its authored length and at a longer one. If the wait were a fixed time,
// one of the two passes would load too early or too late.
TEST(Transitions, TheLeavingFadesDurationIsTheWaitBeforeTheLoad)
{
    for (float duration : {0.4f, 1.0f}) {
        SCOPED_TRACE(duration);
        ScreensWorld s;
        s.PlaceScreens();
        GameObject* tmpl = s.w.world->Sub<TemplateLibrary>().Get("templates/ui/transition_fade");
        ASSERT_NE(tmpl, nullptr);
        Transition* tr = tmpl->GetComponent<Transition>();
        ASSERT_NE(tr, nullptr);
        float authored = tr->duration;
        EXPECT_FLOAT_EQ(authored, 0.4f) << "the scene moves wait as long as they did without a fade";
        // The change is made on the template, so it has to be in place before StartNextLevel
        // brings the fade into the scene.
        tr->duration = duration;
        s.gm->TransitionOut = tr;
        s.w.Frames(1);
        int64_t loads = s.w.world->sceneLoadCount();
        s.gm->StartNextLevel();
        s.w.Frames(1);
        FadeTransition* fade = nullptr;
        // The placed screens bring an arriving fade of their own; the fadeIn flag picks out the
        // leaving one.
        for (FadeTransition* f : s.w.world->FindObjectsOfType<FadeTransition>())
            if (f->fadeIn) fade = f;
        ASSERT_NE(fade, nullptr);
        float halfway = fade->cover();
        // One frame has already run, so this ends at half the duration: for 0.4 s, 0.2 s in all.
        s.w.Seconds(duration / 2 - 1.0f / 60);
        EXPECT_GT(fade->cover(), halfway);
        EXPECT_NEAR(fade->cover(), 0.5f, 0.1f);
        // Stops two frames short of the end; the four frames further down then carry the clock two
        // frames past it.
        s.w.Seconds(duration / 2 - 2.0f / 60);
        EXPECT_EQ(s.w.world->sceneLoadCount(), loads) << "not before the fade has covered the screen";
        EXPECT_GT(fade->cover(), 0.95f);
        s.w.Seconds(4.0f / 60);
        EXPECT_EQ(s.w.world->sceneLoadCount(), loads + 1);
        // The next pass expects the authored 0.4 again before it sets its own value.
        tr->duration = authored;
    }
}

TEST(Transitions, TheArrivingFadeClearsAndGoes)
{
    ScreensWorld s;
    s.PlaceScreens();
    s.w.Frames(1);
    GameObject* arrive = s.Find("ArriveFade");
    ASSERT_NE(arrive, nullptr);
    FadeTransition* fade = arrive->GetComponent<FadeTransition>();
    EXPECT_GT(fade->cover(), 0.9f);
    // The Ref turns false once the object is destroyed, whereas the raw pointers must not be used
    // after that.
    Ref<GameObject> ref(arrive);
    s.w.Seconds(0.2f);
    EXPECT_NEAR(fade->cover(), 0.5f, 0.1f);
    s.w.Seconds(0.25f);
    EXPECT_FALSE(ref) << "a cleared fade leaves the scene";
}

} // namespace
} // namespace gh::game::test
