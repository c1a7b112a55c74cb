#include "game/ui/SimpleButton.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"

namespace gh::game {

GH_REFLECT(SimpleButton)
{
    t.Field("onMouseDown", &SimpleButton::onMouseDown);
    t.Field("selectable", &SimpleButton::selectable);
    t.Field("isSelected", &SimpleButton::isSelected);
    t.Field("selectedState", &SimpleButton::selectedState);
    t.Field("value", &SimpleButton::value);
    t.Field("valueString", &SimpleButton::valueString);
    t.Field("NoDefaultFeedback", &SimpleButton::NoDefaultFeedback);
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
    onMouseDown.Invoke();
}

void SimpleButton::UpdateState()
{
    if (selectedState) selectedState->SetActive(isSelected);
}

void SimpleButton::OnMouseDown() { Log::Info("MOUSE DOWN"); }

} // namespace gh::game
