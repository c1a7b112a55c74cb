// Put on an object with a text renderer: replaces the text, once, when the object first becomes active,
// by its localized form ("{level} 5" reads "LEVEL 5" in English, "УРОВЕНЬ 5" in Russian).
#pragma once
#include "engine/core/Component.h"
#include <string>

namespace gh::game {

class Localize : public Component {
public:
    std::string text;
    bool upperCase = true;

    void Start() override;
};

} // namespace gh::game
