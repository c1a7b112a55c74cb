/*
 * Keeps a group of buttons in step by listening to each member's onMouseDown. Start subscribes and
 * takes the value of a member already selected; a touch then reaches OnSelection, which clears the
 * others and copies the touched member's values.
 */
#include "game/ui/MultiButtonsMenu.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/ui/SimpleButton.h"

namespace gh::game {

GH_REFLECT(MultiButtonsMenu)
{
    t.Field("value", &MultiButtonsMenu::value);
    t.Field("buttons", &MultiButtonsMenu::buttons);
    t.Field("allowUnselect", &MultiButtonsMenu::allowUnselect);
    t.Field("valueString", &MultiButtonsMenu::valueString);
}

void MultiButtonsMenu::Start()
{
    for (const Ref<SimpleButton>& member : buttons) {
        SimpleButton* b = member.get();
        if (!b) continue;
        // Held by reference: the listener keeps working for a member that wakes later.
        Ref<SimpleButton> ref = member;
        b->onMouseDown.AddListener(this, [this, ref] {
            if (SimpleButton* touched = ref.get()) OnSelection(touched);
        });
        // If several members start selected, the last one in the list gives the value.
        if (b->isSelected) value = b->value;
    }
}

void MultiButtonsMenu::OnSelection(SimpleButton* b)
{
    Log::Info("MultiButtonsMenu selection: " + b->gameObject().name);
    for (const Ref<SimpleButton>& member : buttons) {
        SimpleButton* m = member.get();
        if (!m) continue;
        // With allowUnselect the touched member keeps the state its own touch just gave it, so
        // touching it again can switch it off.
        if (allowUnselect && &m->gameObject() == &b->gameObject()) continue;
        m->isSelected = false;
        m->UpdateState();
    }
    // SimpleButton::OnTouch may have flipped the member off, and the loop above cleared it, so it
    // is switched on again here.
    if (!allowUnselect) b->isSelected = true;
    b->UpdateState();
    value = b->value;
    valueString = b->valueString;
}

} // namespace gh::game
