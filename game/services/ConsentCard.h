// The one-time question whether adverts may use the device's data. The answer is stored ("adConsent":
// 1 accepted, 0 declined) and handed to the advert provider; the card never comes again once answered.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/UiKit.h"
#include <functional>
#include <string>

namespace gh {
class GameObject;
}

namespace gh::game {

class ConsentCard : public OverlayCard {
public:
    static constexpr const char* kPrefsKey = "adConsent";

    // Shows the card unless the store already holds an answer; null when it does.
    static ConsentCard* ShowIfUnanswered(World& world, std::function<void(bool accepted)> answered,
                                         std::function<std::string(const std::string&)> text);
    // The stored answer: 1 accepted, 0 declined, -1 not asked yet.
    static int StoredAnswer(World& world);

    void Update() override;
    // The player's answer, as a tap on one of the two buttons gives it.
    void Answer(bool accepted);
    // For tools that tap the card like a player: its accept button (the camera is cameraObject()).
    const GameObject* acceptButton() const;

private:
    void Build(const std::function<std::string(const std::string&)>& text);
    std::function<void(bool)> answered_;
    Ref<GameObject> accept_, decline_;
    bool done_ = false;
};

// `gravhand --scene ConsentPreview`: the card alone, for looking at it.
void RegisterConsentPreviewScene();

} // namespace gh::game
