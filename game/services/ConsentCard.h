// The one-time question whether adverts may use the device's data (content/templates/cards/
// consent_card.json). The answer is stored ("adConsent": 1 accepted, 0 declined) and handed to the
// advert provider; the card never comes again once answered.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/UiKit.h"
#include <functional>
#include <string>

namespace gh {
class TextRenderer;
}

namespace gh::game {

class SimpleButton;

class ConsentCard : public OverlayCard {
public:
    static constexpr const char* kPrefsKey = "adConsent";

    // The template's parts; the labels hold text ids, filled from the text table when the card shows.
    Ref<TextRenderer> title, body, acceptLabel;
    Ref<SimpleButton> acceptButton, declineButton; // the decline's label is on the button itself

    // Shows the card unless the store already holds an answer; null when it does, or (logged) when the
    // card's template is broken: the question then waits for the next start.
    static ConsentCard* ShowIfUnanswered(World& world, std::function<void(bool accepted)> answered,
                                         std::function<std::string(const std::string&)> text);
    // The stored answer: 1 accepted, 0 declined, -1 not asked yet.
    static int StoredAnswer(World& world);

    void Update() override;
    // The player's answer, as a tap on one of the two buttons gives it.
    void Answer(bool accepted);
    void CheckParts(PartCheck& check) const override;

private:
    void Build(const std::function<std::string(const std::string&)>& text);
    std::function<void(bool)> answered_;
    bool done_ = false;
};

// `gravhand --scene ConsentPreview`: the card alone, for looking at it.
void RegisterConsentPreviewScene();

} // namespace gh::game
