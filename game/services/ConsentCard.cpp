#include "game/services/ConsentCard.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include "engine/render/text/TextRenderer.h"
#include "game/services/ServiceTexts.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"

namespace gh::game {

namespace {
const auto Child = MakeOverlayPart;
const auto Rect = MakeOverlayPanel;
const auto Text = MakeOverlayText;
} // namespace

GH_REFLECT_DERIVED(ConsentCard, OverlayCard) {}

int ConsentCard::StoredAnswer(World& world)
{
    PlayerPrefs& prefs = world.Sub<PlayerPrefs>();
    return prefs.HasKey(kPrefsKey) ? (prefs.GetInt(kPrefsKey, 0) == 1 ? 1 : 0) : -1;
}

ConsentCard* ConsentCard::ShowIfUnanswered(World& world, std::function<void(bool)> answered,
                                           std::function<std::string(const std::string&)> text)
{
    if (StoredAnswer(world) >= 0) return nullptr;
    auto* card = Open<ConsentCard>(world, "ConsentCard", Vector3(5400, 0, 0), 110);
    card->answered_ = std::move(answered);
    card->Build(text);
    return card;
}

void ConsentCard::Build(const std::function<std::string(const std::string&)>& text)
{
    World& w = world();
    Transform& root = transform();
    auto tr = [&](const char* id) { return text ? text(id) : std::string(id); };
    Rect(Child(w, "Backdrop", root, Vector3(0)), 60, 24, 0, Color(0.02f, 0.03f, 0.06f, 0.72f), 1100);
    ShapeRectangle* panel = Rect(Child(w, "Panel", root, Vector3(0, 0, 0)), 9.4f, 9.6f, 0.7f, Color(1), 1101);
    panel->gradient = true;
    panel->gradientStart = Vector2(0, 4.8f);
    panel->gradientEnd = Vector2(0, -4.8f);
    panel->gradientStartColor = Rgb(255, 255, 255);
    panel->gradientEndColor = Rgb(226, 236, 250);
    Text(Child(w, "Title", root, Vector3(0, 3.3f, 0)), tr("consent_title"), 0.95f, Rgb(34, 48, 86), {8.4f, 1.4f}, 1102);
    TextRenderer* body = Text(Child(w, "Body", root, Vector3(0, 0.7f, 0)), tr("consent_text"), 0.5f, Rgb(60, 72, 104), {8.2f, 3.4f}, 1102);
    body->bold = false;
    GameObject* accept = MakeOverlayButton(w, "AcceptButton", root, Vector3(0, -2.2f, 0), {6.4f, 1.5f}, 0.75f, Color(1), 1103);
    auto* a = accept->GetComponent<ShapeRectangle>();
    a->gradient = true;
    a->gradientStart = Vector2(0, 0.75f);
    a->gradientEnd = Vector2(0, -0.75f);
    a->gradientStartColor = Rgb(96, 214, 120);
    a->gradientEndColor = Rgb(38, 160, 92);
    Text(Child(w, "AcceptText", accept->transform(), Vector3(0)), tr("consent_accept"), 0.65f, Color(1), {5.8f, 1.2f}, 1104);
    // The decline is a plain text, but its touch area is a button's.
    GameObject* decline = Child(w, "DeclineButton", root, Vector3(0, -3.8f, 0));
    TextRenderer* d = Text(decline, tr("consent_decline"), 0.5f, Rgb(110, 122, 150), {5.8f, 0.9f}, 1104);
    d->bold = false;
    decline->AddComponent<BoxCollider2D>()->size = Vector2(5.8f, 1.0f);
    accept_ = accept;
    decline_ = decline;
}

const GameObject* ConsentCard::acceptButton() const { return accept_.get(); }

void ConsentCard::Update()
{
    if (done_) return;
    GameObject* tapped = TappedButton();
    if (tapped && tapped == accept_.get()) Answer(true);
    else if (tapped && tapped == decline_.get()) Answer(false);
}

void ConsentCard::Answer(bool accepted)
{
    if (done_) return;
    done_ = true;
    PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
    prefs.SetInt(kPrefsKey, accepted ? 1 : 0);
    prefs.Save();
    auto cb = answered_;
    world().Destroy(&gameObject());
    if (cb) cb(accepted);
}

} // namespace gh::game

namespace gh::game {
// `gravhand --scene ConsentPreview`: the card over an empty sky, for looking at it.
void RegisterConsentPreviewScene()
{
    World::RegisterScene("ConsentPreview", [](World& world, Scene&) {
        GameObject* cam = world.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<gh::Camera>();
        world.Sub<PlayerPrefs>().DeleteKey(ConsentCard::kPrefsKey);
        ConsentCard::ShowIfUnanswered(world, {}, [&world](const std::string& id) { return ServiceText(world, id); });
    });
}
} // namespace gh::game
