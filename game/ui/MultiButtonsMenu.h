// A radio group of buttons: touching a member makes it the chosen one and copies its value (the shop's
// tabs and skin grid, the developer menu's level, skin and language lists).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include <cstdint>
#include <string>
#include <vector>

namespace gh::game {

class SimpleButton;

class MultiButtonsMenu : public Component {
public:
    int32_t value = 0;
    std::vector<Ref<SimpleButton>> buttons;
    bool allowUnselect = false;
    std::string valueString;

    void Start() override;
    virtual void OnSelection(SimpleButton* b);
};

} // namespace gh::game
