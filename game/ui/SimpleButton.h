// The touch button of every screen: an object with a 2D collider and this component, pressed by the
// scene controller's touch dispatch (UiTouchDispatch). A touch can flip its selection, show its
// selected-state object, play its click feedbacks and then invoke `onMouseDown`.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include <cstdint>
#include <string>

namespace gh {
class TextRenderer;
class FeedbackPlayer;
}

namespace gh::game {

class SimpleButton : public Component {
public:
    EventList<> onMouseDown;
    bool selectable = false;
    bool isSelected = false;
    Ref<GameObject> selectedState;
    int32_t value = 0;
    std::string valueString;
    Ref<TextRenderer> text;
    bool NoDefaultFeedback = false;
    Ref<FeedbackPlayer> ClickFeedback;

    void Start() override;
    virtual void OnTouch();
    void UpdateState();
    // The label's text; "" without a label, and writing does nothing then.
    std::string Text() const;
    void SetText(const std::string& value);
    // The desktop's mouse-press-over-collider notification: logged, nothing more; touches come
    // through the dispatch.
    void OnMouseDown();
};

} // namespace gh::game
