// What the UI kit asks of the game core above it, filled in by the core when it wakes: the text table
// labels are translated by and the feedback every button click plays. Without a core, labels keep
// their text and a click plays only its own button's feedback.
#pragma once
#include "engine/core/Subsystem.h"
#include <functional>

namespace gh {
class World;
class FeedbackPlayer;
} // namespace gh

namespace gh::game {

class LocaleManager;

class UiHooks : public Subsystem {
public:
    explicit UiHooks(World&) {}

    std::function<LocaleManager*()> textTable;
    std::function<FeedbackPlayer*()> buttonClickFeedback;

    LocaleManager* TextTable() const { return textTable ? textTable() : nullptr; }
    FeedbackPlayer* ButtonClickFeedback() const { return buttonClickFeedback ? buttonClickFeedback() : nullptr; }
};

} // namespace gh::game
