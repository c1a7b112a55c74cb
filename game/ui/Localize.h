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

    // A screen shown in the middle of a frame is drawn before its components' Start: its texts are
    // fixed as soon as it becomes active, so no frame shows the raw ids.
    void OnEnable() override;
    void Start() override;

private:
    void Apply();
    bool applied_ = false;
};

} // namespace gh::game
