// The state widgets: which screen shows in which state, and the activator's copies across entries.
#include "engine/core/Log.h"
#include "tests/game/screens/level/ScreensWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

TEST(StateScreens, EachStateShowsItsScreen)
{
    ScreensWorld s;
    ASSERT_TRUE(s.PlaceScreens());
    s.gm->SetState(State::Start);
    s.w.Frames(2);
    struct Row {
        State state;
        bool start, win, fail, bar;
    };
    // The rows run in order on one scene, so a row also checks that the screen of the row before
    // it went away. Start comes twice to show that its screen returns after having been hidden.
    const Row rows[] = {
        {State::Start, true, false, false, true},
        {State::Playing, false, false, false, true},
        {State::Win, false, true, false, true},
        {State::Fail, false, false, true, true},
        {State::Menu, false, false, false, true},
        {State::Start, true, false, false, true},
    };
    for (const Row& r : rows) {
        s.gm->SetState(r.state);
        s.w.Frames(1);
        SCOPED_TRACE(EnumToString(r.state));
        EXPECT_EQ(s.Shown("MainUI/StartSwitch/StartScreen"), r.start);
        EXPECT_EQ(s.Shown("MainUI/WinSwitch/WinScreen"), r.win);
        EXPECT_EQ(s.Shown("MainUI/FailSwitch/FailScreen"), r.fail);
        EXPECT_EQ(s.Shown("MainUI/ProgressBar"), r.bar);
        EXPECT_TRUE(s.Shown("MainUI/UICoins"));
    }
}

TEST(StateScreens, TheScreensTemplateLoadsWithoutComplaint)
{
    // Declared before the scene, so that messages logged while the core and the screens are being
    // built are captured too.
    LogCapture log;
    ScreensWorld s;
    ASSERT_TRUE(s.PlaceScreens());
    for (State st : {State::Start, State::Playing, State::Win, State::Fail}) {
        s.gm->SetState(st);
        s.w.Frames(3);
    }
    // Lines below Warning are allowed; a single warning or error fails the test and prints its
    // text.
    for (auto& l : log.lines())
        EXPECT_LT(int(l.level), int(LogLevel::Warning)) << l.text;
}

TEST(StateScreens, MainUIRegistersWithTheCore)
{
    ScreensWorld s;
    s.PlaceScreens();
    s.w.Frames(1);
    ASSERT_TRUE(s.gm->mainUI);
    // Compares the objects themselves, so the core must hold the MainUI of this placed copy and
    // not just some MainUI.
    EXPECT_EQ(&s.gm->mainUI->gameObject(), s.Find("MainUI"));
}

// One activator with both kinds of work: an existing object to switch on and off, and a template
// to copy on entry. The template is registered with the library, and the tests rely on it not
// counting as a live copy: they expect zero before the first entry.
struct ActivatorRig {
    ScreensWorld s;
    StateActivator* act = nullptr;
    GameObject* shown = nullptr;
    explicit ActivatorRig(State state, bool destroyInstances = true)
    {
        GameObject* tmpl = s.w.world->CreateObject("Confetti");
        s.w.world->Sub<TemplateLibrary>().AddObject("test/confetti", *tmpl);
        // The batch lasts to the end of the constructor, so the activator's state, flag and lists
        // are filled in by the time it closes.
        World::AwakeBatch batch(*s.w.world);
        GameObject* go = s.w.world->CreateObject("Activator");
        act = go->AddComponent<StateActivator>();
        act->state = state;
        act->destroyInstances = destroyInstances;
        shown = s.w.world->CreateObject("Group");
        act->toActivate.push_back(shown);
        act->toInstantiate.push_back(tmpl);
    }
    // Counts copies by name among the root objects of the live scenes. An object already marked
    // for destruction can still be listed there, so it is skipped.
    int LiveCopies()
    {
        int n = 0;
        for (Scene* sc : s.w.world->LiveScenes())
            for (GameObject* r : sc->rootObjects())
                if (r->name == "Confetti" && !r->destroyPending()) ++n;
        return n;
    }
};

TEST(StateScreens, ActivatorInItsStateAtStartShowsAtOnce)
{
    LogCapture log;
    ActivatorRig r(State::Start);
    // The state is set before the activator has had a frame, so it must act on the state it finds
    // and not wait for a later change.
    r.s.gm->SetState(State::Start);
    r.s.w.Frames(1);
    EXPECT_TRUE(r.shown->activeSelf());
    EXPECT_EQ(r.LiveCopies(), 1);
    EXPECT_TRUE(log.Contains("[STATE ACTIVATOR] ACTIVE: Start"));
}

TEST(StateScreens, LeavingDestroysCopiesAndEnteringMakesNewOnes)
{
    ActivatorRig r(State::Win);
    r.s.gm->SetState(State::Start);
    r.s.w.Frames(1);
    EXPECT_FALSE(r.shown->activeSelf());
    EXPECT_EQ(r.LiveCopies(), 0);
    r.s.gm->SetState(State::Win);
    r.s.w.Frames(1);
    EXPECT_TRUE(r.shown->activeSelf());
    ASSERT_EQ(r.act->activeInstances.size(), 1u);
    // A Ref turns false once its object is destroyed, which is what the check after the change to
    // Fail reads. A raw pointer would dangle there.
    Ref<GameObject> first = r.act->activeInstances[0];
    r.s.gm->SetState(State::Fail);
    r.s.w.Frames(1);
    EXPECT_FALSE(first) << "leaving the state destroys the copy";
    EXPECT_TRUE(r.act->activeInstances.empty());
    // A second change that also differs from the state has nothing left to destroy.
    r.s.gm->SetState(State::Menu);
    r.s.w.Frames(1);
    EXPECT_EQ(r.LiveCopies(), 0);
    r.s.gm->SetState(State::Win);
    r.s.w.Frames(1);
    EXPECT_EQ(r.LiveCopies(), 1);
    // The list was emptied on leaving, so slot 0 holds the copy of this second entry.
    EXPECT_NE(r.act->activeInstances[0].get(), nullptr);
}

// With destroyInstances off, leaving the state keeps the copy and the next entry adds another:
// three rounds of Win and Playing leave three.
TEST(StateScreens, KeptCopiesPileUpAcrossEntries)
{
    ActivatorRig r(State::Win, false);
    r.s.w.Frames(1);
    for (int i = 0; i < 3; ++i) {
        r.s.gm->SetState(State::Win);
        r.s.w.Frames(1);
        r.s.gm->SetState(State::Playing);
        r.s.w.Frames(1);
    }
    EXPECT_EQ(r.LiveCopies(), 3);
}

TEST(StateScreens, WithoutAGameCoreTheActivatorSaysSoAndLeavesItsObjects)
{
    // A bare world instead of ScreensWorld, so there is no core for the activator to find. Its
    // group was created active and must stay so, although the activator's state is not current.
    World w;
    LogCapture log;
    GameObject* group = w.CreateObject("Group");
    auto* act = w.CreateObject("Activator")->AddComponent<StateActivator>();
    act->state = State::Win;
    act->toActivate.push_back(group);
    w.RunFrames(2);
    EXPECT_TRUE(log.Contains("No GameManager Found!"));
    EXPECT_TRUE(group->activeSelf());
}

} // namespace
} // namespace gh::game::test
