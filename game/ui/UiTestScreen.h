// A screen of the UI kit's parts (buttons of every kind, tabs, toggles, titles, a paragraph, a hint)
// in the language asked for: `gravhand --scene UiTest --lang JA --screenshot out.png --frames 5`.
// Tests load it in every language and screen shape to check that every text fits its box and every
// part stays on the screen.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/LocaleManager.h"
#include <string>
#include <vector>

namespace gh {
class Camera;
class TextRenderer;
}

namespace gh::game {

class UiTestScreen : public Component {
public:
    Ref<Camera> UICamera;
    Ref<TextRenderer> langText;
    std::vector<Ref<TextRenderer>> labels;
    std::vector<Ref<GameObject>> parts; // the laid-out elements, for the on-screen check

    // Loads the text table in the launch language (the game core's, when there is one).
    void InitLocale();
    std::string Text(const std::string& id, bool upper = false);
    LocaleManager& locale() { return locale_; }

    void Update() override;

    // Problems a player would see: texts that do not fit their box, parts that leave the screen.
    std::vector<std::string> LayoutProblems();

private:
    LocaleManager locale_;
};

// Builds the screen into the active scene (the registered scene "UiTest").
void BuildUiTestScreen(World& world);
// `gravhand --scene UiTest`.
void RegisterUiTestScene();

} // namespace gh::game
