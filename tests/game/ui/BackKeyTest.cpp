// The back key (Escape): it closes what was opened last, then on the level's start screen asks whether
// to quit, and does nothing in play.
#include "engine/input/Input.h"
#include "game/rewards/SettingsMenu.h"
#include "game/screens/level/QuitQuestion.h"
#include "game/ui/BackKey.h"
#include "game/ui/SimpleButton.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Plans the press for the next frame and the release for the one after, then runs one frame more.
// At frame 10 the key goes down in 11 and up in 12, and the call returns after 13.
void PressBack(CoreWorld& w)
{
    w.input->KeyDown(w.world->time.frameCount + 1, "escape");
    w.input->KeyUp(w.world->time.frameCount + 2, "escape");
    w.Frames(3);
}

TEST(BackKey, PressesTheNewestOpenPanelsWayBack)
{
    CoreWorld w;
    struct Panel {
        GameObject* root;
        int closed = 0;
    };
    // Builds a hidden panel whose Close button counts the press and hides the panel again. The
    // listener holds a reference to p, so the Panel has to outlive the presses.
    auto make = [&](const char* name, Panel& p) {
        p.root = w.world->CreateObject(name);
        GameObject* button = w.world->CreateObject("Close", &p.root->transform());
        auto* b = button->AddComponent<SimpleButton>();
        button->AddComponent<BackKeyButton>();
        b->onMouseDown.AddListener([&p] {
            ++p.closed;
            p.root->SetActive(false);
        });
        p.root->SetActive(false);
    };
    Panel first, second;
    make("First", first);
    make("Second", second);
    // Both open within the same frame, so the order has to come from the activation itself and not
    // from a frame number.
    first.root->SetActive(true);
    second.root->SetActive(true);
    w.Frames(1);
    PressBack(w);
    EXPECT_EQ(second.closed, 1) << "the one opened last";
    EXPECT_EQ(first.closed, 0);
    PressBack(w);
    EXPECT_EQ(first.closed, 1);
    PressBack(w);
    EXPECT_EQ(first.closed + second.closed, 2) << "nothing open, nothing pressed";
    // Back reports false when it found nothing to do.
    EXPECT_FALSE(w.world->Sub<BackKey>().Back());
    // Opened again, the first is the newest once more.
    first.root->SetActive(true);
    // The first panel was also created first, so this shows that the order follows the latest
    // opening and not the creation.
    w.Frames(1);
    PressBack(w);
    EXPECT_EQ(first.closed, 2);
}

TEST(BackKey, OnTheStartScreenClosesTheSettingsThenAsksToQuit)
{
    CoreWorld w;
    ASSERT_TRUE(w.world->LoadSceneNow("Main"));
    w.Frames(3);
    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ(gm->currentState(), State::Start);
    auto* question = w.world->FindObjectOfType<QuitQuestion>();
    auto* settings = w.world->FindObjectOfType<SettingsMenu>();
    ASSERT_NE(question, nullptr);
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(question->asking());

    settings->Toggle();
    // Gives the settings half a second to open before the key is pressed.
    w.Seconds(0.5f);
    ASSERT_TRUE(settings->expanded);
    PressBack(w);
    EXPECT_FALSE(settings->expanded) << "the open settings slide back first";
    EXPECT_FALSE(question->asking());

    PressBack(w);
    EXPECT_TRUE(question->asking()) << "then the start screen asks";
    // The tap comes while the question is up; in the next test a tap is what starts the level.
    w.TapNextFrame({360, 300});
    w.Frames(2);
    EXPECT_EQ(gm->currentState(), State::Start) << "a tap on the question does not start the level";
    PressBack(w);
    EXPECT_FALSE(question->asking()) << "and the back key again keeps playing";
    EXPECT_FALSE(w.world->quitRequested());

    PressBack(w);
    ASSERT_TRUE(question->asking());
    ASSERT_TRUE(question->quitButton);
    // Called directly, so the test does not depend on where the button is drawn. Quitting only
    // sets a flag on the world, which is why it can be read afterwards.
    question->quitButton->OnTouch();
    EXPECT_TRUE(w.world->quitRequested());
}

// The tap starts the level, and the state is asserted first so that the key is surely pressed in
// play. The question is looked up and must exist, or "not asking" would prove nothing.
TEST(BackKey, InPlayThereIsNothingToCloseOrAsk)
{
    CoreWorld w;
    ASSERT_TRUE(w.world->LoadSceneNow("Main"));
    w.Frames(3);
    GameManager* gm = GameManager::Instance.get();
    w.TapNextFrame({360, 700});
    w.Frames(3);
    ASSERT_EQ(gm->currentState(), State::Playing);
    PressBack(w);
    auto* question = w.world->FindObjectOfType<QuitQuestion>();
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(question->asking());
    EXPECT_EQ(gm->currentState(), State::Playing);
}

} // namespace
} // namespace gh::game::test
