/*
 * Checks what a touch on a SimpleButton sets off, and how the button reads and writes its label.
 * Feedback players and a plain listener append their names to one shared vector, so comparing that
 * vector shows both which of them ran and in what sequence. The touch tests run one frame first,
 * so that the button has started before OnTouch.
 */
#include "engine/anim/FeedbackPlayer.h"
#include "engine/render/text/TextRenderer.h"
#include "game/ui/SimpleButton.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>

namespace gh::game {
namespace {

FeedbackPlayer* Silent(World& w, const char* name, std::vector<std::string>& order)
{
    auto* f = w.CreateObject(name)->AddComponent<FeedbackPlayer>();
    // The lambda holds a reference to order and a copy of the name pointer, so both the vector and
    // the string must outlive every play.
    f->onPlay.AddListener([&order, name] { order.push_back(name); });
    return f;
}

TEST(ButtonFeedback, OwnFeedbackFirstThenTheGameWideOne)
{
    test::CoreWorld core;
    GameManager* gm = core.CreateCore();
    std::vector<std::string> order;
    gm->ButtonClickFeedback = Silent(*core.world, "default", order);
    auto* b = core.world->CreateObject("Button")->AddComponent<SimpleButton>();
    b->ClickFeedback = Silent(*core.world, "own", order);
    b->onMouseDown.AddListener([&] { order.push_back("listener"); });
    core.Frames(1);
    b->OnTouch();
    EXPECT_EQ(order, (std::vector<std::string>{"own", "default", "listener"}));
    order.clear();
    b->NoDefaultFeedback = true;
    b->OnTouch();
    EXPECT_EQ(order, (std::vector<std::string>{"own", "listener"}));
    order.clear();
    b->ClickFeedback = nullptr;
    b->OnTouch();
    EXPECT_EQ(order, (std::vector<std::string>{"listener"}));
}

TEST(ButtonFeedback, WorksWithoutAGameCore)
{
    World w;
    std::vector<std::string> order;
    auto* b = w.CreateObject("Button")->AddComponent<SimpleButton>();
    b->ClickFeedback = Silent(w, "own", order);
    w.RunFrames(1);
    b->OnTouch();
    EXPECT_EQ(order, (std::vector<std::string>{"own"}));
}

TEST(ButtonFeedback, LabelText)
{
    World w;
    auto* b = w.CreateObject("Button")->AddComponent<SimpleButton>();
    EXPECT_EQ(b->Text(), "");
    // With no TextRenderer assigned the string is dropped, not kept for a label that is attached
    // later.
    b->SetText("ignored");
    EXPECT_EQ(b->Text(), "");
    auto* label = w.CreateObject("Label", &b->transform())->AddComponent<TextRenderer>();
    b->text = label;
    b->SetText("Continue");
    EXPECT_EQ(label->text, "Continue");
    EXPECT_EQ(b->Text(), "Continue");
}

} // namespace
} // namespace gh::game
