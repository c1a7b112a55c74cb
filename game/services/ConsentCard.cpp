/*
 * Asks the consent question once and keeps the answer in the player preferences. ShowIfUnanswered
 * opens the card only when no answer is stored, then Build translates the labels and ties both
 * buttons to Answer. Update passes taps on to the buttons until Answer has run, which saves the
 * choice, destroys the card and calls back. When no card is shown the callback is never called, so
 * a caller must read StoredAnswer for an earlier answer.
 */
#include "game/services/ConsentCard.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/text/TextRenderer.h"
#include "game/services/ServiceTexts.h"
#include "game/ui/SimpleButton.h"

namespace gh::game {

GH_REFLECT_DERIVED(ConsentCard, OverlayCard)
{
    t.Field("title", &ConsentCard::title);
    t.Field("body", &ConsentCard::body);
    t.Field("acceptLabel", &ConsentCard::acceptLabel);
    t.Field("acceptButton", &ConsentCard::acceptButton);
    t.Field("declineButton", &ConsentCard::declineButton);
}

int ConsentCard::StoredAnswer(World& world)
{
    PlayerPrefs& prefs = world.Sub<PlayerPrefs>();
    // HasKey tells "not asked" from "declined": a missing key gives -1 and a stored 0 gives 0. A
    // stored value other than 1, say 2, also counts as declined.
    return prefs.HasKey(kPrefsKey) ? (prefs.GetInt(kPrefsKey, 0) == 1 ? 1 : 0) : -1;
}

void ConsentCard::CheckParts(PartCheck& check) const
{
    OverlayCard::CheckParts(check);
    check.Need("title", title.get(), "the question's title");
    check.Need("body", body.get(), "the question's text");
    check.NeedButton("acceptButton", acceptButton.get(), "the accept button");
    check.Need("acceptLabel", acceptLabel.get(), "the accept button's label");
    check.NeedButton("declineButton", declineButton.get(), "the decline button");
    if (declineButton && !declineButton->text) check.Need("declineButton.text", nullptr, "the decline button's label");
}

ConsentCard* ConsentCard::ShowIfUnanswered(World& world, std::function<void(bool)> answered,
                                           std::function<std::string(const std::string&)> text)
{
    if (StoredAnswer(world) >= 0) return nullptr;
    auto* card = Open<ConsentCard>(world, "templates/cards/consent_card", Vector3(5400, 0, 0));
    if (!card) return nullptr;
    card->answered_ = std::move(answered);
    card->Build(text);
    return card;
}

void ConsentCard::Build(const std::function<std::string(const std::string&)>& text)
{
    // Each label of the template holds its text id.
    if (text)
        for (TextRenderer* label : {title.get(), body.get(), acceptLabel.get(), declineButton ? declineButton->text.get() : nullptr})
            if (label) label->text = text(label->text);
    // Build must run once per card: by now the text ids in the labels have been replaced by the
    // shown text, and a second call would add the listeners again.
    if (acceptButton) acceptButton->onMouseDown.AddListener(this, [this] { Answer(true); });
    if (declineButton) declineButton->onMouseDown.AddListener(this, [this] { Answer(false); });
}

void ConsentCard::Update()
{
    if (!done_) PressTappedButton();
}

void ConsentCard::Answer(bool accepted)
{
    // Only the first answer counts; a second tap before the card is gone must not overwrite it or
    // call back twice.
    if (done_) return;
    done_ = true;
    PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
    prefs.SetInt(kPrefsKey, accepted ? 1 : 0);
    prefs.Save();
    // The local copy lets the callback run after Destroy without reading a member of the card. The
    // answer is already saved by then, so the callback can read it.
    auto cb = answered_;
    world().Destroy(&gameObject());
    if (cb) cb(accepted);
}

} // namespace gh::game

namespace gh::game {
// `gravhand --scene ConsentPreview`: the card over an empty sky, for looking at it.
void RegisterConsentPreviewScene()
{
    WorldSetup::Startup().scenes["ConsentPreview"] = [](World& world, Scene&) {
        GameObject* cam = world.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<gh::Camera>();
        // Forgets the stored answer first, since otherwise the card would not open on a second
        // visit to this scene.
        world.Sub<PlayerPrefs>().DeleteKey(ConsentCard::kPrefsKey);
        ConsentCard::ShowIfUnanswered(world, {}, [&world](const std::string& id) { return ServiceText(world, id); });
    };
}
} // namespace gh::game
