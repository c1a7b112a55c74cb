/*
 * Checks groups of buttons where choosing one clears the others, and the selection of a single
 * SimpleButton. On a touch a selectable button first flips itself; a menu listening to its members
 * then decides the selection of the whole group and takes over the touched button's value and
 * valueString. The order matters, because the menu corrects the flip that has already happened.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ui/MultiButtonsMenu.h"
#include "game/ui/SimpleButton.h"
#include <gtest/gtest.h>

namespace gh::game {
namespace {

// Builds a menu with three child buttons and runs one frame, so the menu has started and listens
// before a test touches anything. Members and preselection have to be set before that frame, as
// the menu reads them when it starts.
struct Group {
    explicit Group(World& w, bool allowUnselect, bool selectable, std::vector<int> preselected = {})
    {
        GameObject* root = w.CreateObject("Menu");
        menu = root->AddComponent<MultiButtonsMenu>();
        menu->allowUnselect = allowUnselect;
        for (int i = 0; i < 3; ++i) {
            GameObject* o = w.CreateObject("Button" + std::to_string(i), &root->transform());
            SimpleButton* b = o->AddComponent<SimpleButton>();
            b->selectable = selectable;
            // The buttons carry 10 and "A", 20 and "B", 30 and "C", so the menu's two values tell
            // which member was taken last.
            b->value = 10 * (i + 1);
            b->valueString = std::string(1, char('A' + i));
            b->selectedState = w.CreateObject("Selected", &o->transform());
            b->isSelected = std::find(preselected.begin(), preselected.end(), i) != preselected.end();
            menu->buttons.push_back(b);
            buttons.push_back(b);
        }
        w.RunFrames(1);
    }
    // Besides collecting the flags, this checks that each marker object is active exactly when its
    // button is selected, so every call also covers what the player sees.
    std::vector<bool> Selected() const
    {
        std::vector<bool> out;
        for (SimpleButton* b : buttons) {
            out.push_back(b->isSelected);
            EXPECT_EQ(b->selectedState->activeSelf(), b->isSelected) << b->gameObject().name;
        }
        return out;
    }
    MultiButtonsMenu* menu;
    std::vector<SimpleButton*> buttons;
};

TEST(MultiButtonsMenu, TouchingAMemberChoosesItAlone)
{
    World w;
    Group g(w, false, true);
    g.buttons[1]->OnTouch();
    EXPECT_EQ(g.Selected(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(g.menu->value, 20);
    EXPECT_EQ(g.menu->valueString, "B");
    // Touching the chosen one again keeps it chosen (its own flip is undone by the group).
    g.menu->value = 0;
    // The value was reset to 0 just before, so reading 20 afterwards proves that touching the
    // chosen member again writes the value once more.
    g.buttons[1]->OnTouch();
    EXPECT_EQ(g.Selected(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(g.menu->value, 20);
    g.buttons[2]->OnTouch();
    EXPECT_EQ(g.Selected(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(g.menu->valueString, "C");
}

TEST(MultiButtonsMenu, AllowUnselectClearsTheGroupYetTakesTheValue)
{
    World w;
    Group g(w, true, true);
    g.buttons[0]->OnTouch();
    EXPECT_EQ(g.Selected(), (std::vector<bool>{true, false, false}));
    g.buttons[2]->OnTouch();
    EXPECT_EQ(g.Selected(), (std::vector<bool>{false, false, true}));
    // The second touch on the same member leaves nobody chosen, but the menu still takes over the
    // touched button's 30 and "C". An empty selection therefore cannot be recognised from value
    // alone.
    g.buttons[2]->OnTouch();
    EXPECT_EQ(g.Selected(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(g.menu->value, 30);
    EXPECT_EQ(g.menu->valueString, "C");
}

TEST(MultiButtonsMenu, StartTakesTheLastPreselectedValueOnly)
{
    World w;
    // Members 0 and 2 are both preselected with 10 and 30; the later one in the list wins. Start
    // fills value only, and valueString stays empty until a touch.
    Group g(w, false, true, {0, 2});
    EXPECT_EQ(g.menu->value, 30);
    EXPECT_EQ(g.menu->valueString, "");
    g.buttons[0]->OnTouch();
    EXPECT_EQ(g.menu->valueString, "A");
}

TEST(MultiButtonsMenu, NonSelectableMembersStillBecomeChosen)
{
    World w;
    Group g(w, false, false);
    // A button that is not selectable does not flip itself, so the selection seen here is set by
    // the menu alone.
    g.buttons[1]->OnTouch();
    EXPECT_EQ(g.Selected(), (std::vector<bool>{false, true, false}));
}

TEST(MultiButtonsMenu, ListenersGoWithTheMenu)
{
    World w;
    Group g(w, false, true);
    // The menu takes its listeners off the buttons as it goes; otherwise the touches below would
    // call into a destroyed object. From here on g.menu must not be used.
    w.Destroy(g.menu);
    w.RunFrames(1);
    g.buttons[1]->OnTouch();
    g.buttons[2]->OnTouch();
    // Without the group the buttons just flip on their own.
    EXPECT_EQ(g.Selected(), (std::vector<bool>{false, true, true}));
}

TEST(SimpleButton, SelectionAndSelectedState)
{
    World w;
    GameObject* o = w.CreateObject("Toggle");
    auto* b = o->AddComponent<SimpleButton>();
    b->selectable = true;
    GameObject* state = w.CreateObject("On", &o->transform());
    b->selectedState = state;
    int presses = 0;
    b->onMouseDown.AddListener([&] { ++presses; });
    w.RunFrames(1);
    EXPECT_FALSE(state->activeSelf()); // the start step shows the state as it is
    b->OnTouch();
    EXPECT_TRUE(b->isSelected);
    EXPECT_TRUE(state->activeSelf());
    b->OnTouch();
    EXPECT_FALSE(b->isSelected);
    EXPECT_FALSE(state->activeSelf());
    // Each touch notifies once, whether it selects or deselects.
    EXPECT_EQ(presses, 2);
}

TEST(SimpleButton, NotSelectableNeverFlipsAndKeepsItsAuthoredState)
{
    World w;
    GameObject* o = w.CreateObject("Plain");
    auto* b = o->AddComponent<SimpleButton>();
    GameObject* state = w.CreateObject("Shown", &o->transform());
    b->selectedState = state;
    w.RunFrames(1);
    EXPECT_TRUE(state->activeSelf()); // not selectable: start leaves it alone
    b->OnTouch();
    EXPECT_FALSE(b->isSelected);
    EXPECT_FALSE(state->activeSelf()); // a touch shows the state as the selection is
    b->isSelected = true;
    // After a direct write to isSelected, UpdateState brings the marker object in line without a
    // touch and without notifying listeners.
    b->UpdateState();
    EXPECT_TRUE(state->activeSelf());
}

TEST(SimpleButton, MouseNotificationOnlyLogs)
{
    World w;
    auto* b = w.CreateObject("B")->AddComponent<SimpleButton>();
    int presses = 0;
    b->onMouseDown.AddListener([&] { ++presses; });
    LogCapture log;
    // OnMouseDown, the method, and onMouseDown, the event, differ only in case. The method just
    // logs; it is OnTouch that notifies the event's listeners.
    b->OnMouseDown();
    EXPECT_TRUE(log.Contains("MOUSE DOWN"));
    EXPECT_EQ(presses, 0);
}

} // namespace
} // namespace gh::game
