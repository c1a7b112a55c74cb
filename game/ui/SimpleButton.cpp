/*
 * Carries out a press on a button. OnTouch settles the selection and its selected-state object
 * first, then plays the feedbacks, and invokes `onMouseDown` last, so listeners already read the
 * new `isSelected`. Code that writes `isSelected` itself calls UpdateState to show it.
 */
#include "game/ui/SimpleButton.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/text/TextRenderer.h"
#include "game/ui/UiHooks.h"

namespace gh::game {

GH_REFLECT(SimpleButton)
{
    t.Field("onMouseDown", &SimpleButton::onMouseDown);
    t.Field("selectable", &SimpleButton::selectable);
    t.Field("isSelected", &SimpleButton::isSelected);
    t.Field("selectedState", &SimpleButton::selectedState);
    t.Field("value", &SimpleButton::value);
    t.Field("valueString", &SimpleButton::valueString);
    t.Field("text", &SimpleButton::text);
    t.Field("NoDefaultFeedback", &SimpleButton::NoDefaultFeedback);
    t.Field("ClickFeedback", &SimpleButton::ClickFeedback);
    t.Method("OnTouch", &SimpleButton::OnTouch);
    t.Method("UpdateState", &SimpleButton::UpdateState);
}

void SimpleButton::Start()
{
    // A button that cannot be selected keeps the selected-state object as the scene authored it.
    if (selectable && selectedState) selectedState->SetActive(isSelected);
}

void SimpleButton::OnTouch()
{
    if (selectable) isSelected = !isSelected;
    if (selectedState) selectedState->SetActive(isSelected);
    if (ClickFeedback) ClickFeedback->PlayFeedbacks();
    // `NoDefaultFeedback` silences only the click shared by all buttons; the button's own
    // `ClickFeedback` has played either way.
    if (!NoDefaultFeedback)
        if (FeedbackPlayer* click = world().Sub<UiHooks>().ButtonClickFeedback()) click->PlayFeedbacks();
    onMouseDown.Invoke();
}

std::string SimpleButton::Text() const { return text ? text->text : std::string(); }

void SimpleButton::SetText(const std::string& value)
{
    if (text) text->text = value;
}

// Shows the current `isSelected` without flipping it, playing feedbacks or invoking `onMouseDown`,
// so a listener can call it without setting off another press.
void SimpleButton::UpdateState()
{
    if (selectedState) selectedState->SetActive(isSelected);
}

void SimpleButton::OnMouseDown() { Log::Info("MOUSE DOWN"); }

} // namespace gh::game
