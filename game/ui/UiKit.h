// The one kit the screens and cards are built from, so every one gets the same polished look: rounded
// buttons with a label that shrinks to fit, plain labels, and the UI camera, all on the "UI" layer that
// the UI camera alone draws; and the cards the services show over everything (see OverlayCard). Every
// button carries a 2D collider, so a tap finds it through Physics2D.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include <string>

namespace gh {
class World;
class Transform;
class GameObject;
class Camera;
class ShapeRectangle;
class TextRenderer;
class GameObject;
}

namespace gh::game {

class SimpleButton;

// The screens' layer, by name ("UI"; the fifth layer when content names none).
int UiLayer(const World& world);

struct LabelStyle {
    float fontSize = 0.6f;     // the largest size; a longer text shrinks down to `minFontSize`
    float minFontSize = 0.22f;
    Color color{1, 1, 1, 1};
    bool bold = true;
    bool wrap = false;
    bool shadow = true;
    int sortingOrder = 2;
};

// An orthographic camera tagged "UICamera" at z = -10 looking along +Z, seeing only the UI layer,
// fitted to the 720×1280 reference on any screen.
Camera* MakeUiCamera(World& world, bool clearBackground, Color background = Rgb(24, 32, 56));

// A text in a box of `box` units centred on `position`; it shrinks (and wraps when asked) to fit.
TextRenderer* MakeLabel(World& world, Transform* parent, const std::string& name, const Vector3& position,
                        const Vector2& box, const std::string& text, const LabelStyle& style = {});

// A button: a rounded face (ButtonLook) of `size` units, a 2D collider over it, and a label that fits
// inside with a margin. `color` picks the palette (ButtonColor).
SimpleButton* MakeButton(World& world, Transform* parent, const std::string& name, const Vector3& position,
                         const Vector2& size, const std::string& label, const Color& color,
                         const LabelStyle& style = {});

// ---- cards over everything ----------------------------------------------------------------------
// The services' full-screen cards (an advert, the consent question) draw on the "Overlay" layer with a
// camera of their own above every screen, far from the levels and screens, in the scene that survives
// loads. While one is up it takes the pointer from the game.

inline constexpr float kOverlayHalfHeight = 10; // an overlay camera sees 20 units top to bottom

// The layer of the cards, by name (the last layer when content names none).
int OverlayLayer(const World& world);

// A card's parts: an empty object on the overlay layer, a rounded panel, a fitted text, and a button
// (a panel with a BoxCollider2D over it, or a round one with a CircleCollider2D) found by Physics2D.
GameObject* MakeOverlayPart(World& world, const char* name, Transform& parent, const Vector3& local);
ShapeRectangle* MakeOverlayPanel(GameObject* part, float width, float height, float radius, Color color, int order);
TextRenderer* MakeOverlayText(GameObject* part, const std::string& text, float size, Color color, Vector2 box, int order);
GameObject* MakeOverlayButton(World& world, const char* name, Transform& parent, const Vector3& local, Vector2 size,
                              float radius, Color color, int order);
GameObject* MakeRoundOverlayButton(World& world, const char* name, Transform& parent, const Vector3& local, float radius,
                                   Color color, int order);

// What a card shares: it opens in the surviving scene at its own far origin with its own camera,
// takes the pointer while it lives, and tells which of its buttons a tap this frame landed on.
class OverlayCard : public Component {
public:
    // A modal card takes the pointer from the game while it lives.
    virtual bool TakesPointer() const { return true; }
    void Start() override;
    void OnDestroy() override;
    // The camera object that draws the card (tools tap the card through it, as a player would).
    const GameObject* cameraObject() const { return camera_.get(); }
    // The active button of this card under a tap of this frame, or null.
    GameObject* TappedButton() const;

protected:
    // Creates the card's root object with a T on it, and its camera at `depth`.
    template <class T>
    static T* Open(World& world, const char* name, const Vector3& origin, float depth)
    {
        GameObject* root = OpenRoot(world, name, origin);
        auto* card = root->AddComponent<T>();
        card->camera_ = MakeOverlayCamera(world, *root, depth);
        return card;
    }

private:
    static GameObject* OpenRoot(World& world, const char* name, const Vector3& origin);
    static GameObject* MakeOverlayCamera(World& world, GameObject& root, float depth);
    Ref<GameObject> camera_;
    bool overlayPushed_ = false;
};
namespace detail {
GameObject* MakeButtonFace(World& world, Transform* parent, const std::string& name, const Vector3& position, const Vector2& size,
                           const Color& color);
void MakeButtonLabel(World& world, SimpleButton& button, const Vector2& size, const std::string& label, const LabelStyle& style);
} // namespace detail

// The same button with a component of a kind derived from SimpleButton.
template <class B>
B* MakeButtonOf(World& world, Transform* parent, const std::string& name, const Vector3& position, const Vector2& size,
                const std::string& label, const Color& color, const LabelStyle& style = {})
{
    GameObject* o = detail::MakeButtonFace(world, parent, name, position, size, color);
    B* button = o->AddComponent<B>();
    detail::MakeButtonLabel(world, *button, size, label, style);
    return button;
}

// A rounded outline around a button of `size` that shows it chosen (a tab, a toggle, a list entry):
// the button's `selectedState`.
GameObject* MakeSelectionRing(World& world, Transform& button, const Vector2& size);

} // namespace gh::game
