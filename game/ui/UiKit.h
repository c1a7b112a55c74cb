// The one kit the screens and cards are built from, so every one gets the same polished look: rounded
// buttons with a label that shrinks to fit, plain labels, and the UI camera, all on the "UI" layer that
// the UI camera alone draws; and what the services' cards built from templates share (see OverlayCard).
// Every button carries a 2D collider, so a tap finds it through Physics2D.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include <string>
#include <typeinfo>
#include <vector>

namespace gh {
class World;
class Transform;
class Camera;
class TextRenderer;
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
// The services' full-screen cards (an advert, the consent question, the banner) are templates under
// content/templates/cards/, drawn on the "Overlay" layer by a camera of their own above every screen,
// far from the levels and screens, in the scene that survives loads. Their buttons are the kit's:
// a SimpleButton over a 2D collider. While a modal card is up it takes the pointer from the game.

inline constexpr float kOverlayHalfHeight = 10; // an overlay camera sees 20 units top to bottom

// The layer of the cards, by name (the last layer when content names none).
int OverlayLayer(const World& world);

// What a card shares: it opens from its template in the surviving scene at its own far origin, takes
// the pointer while it lives, presses the button a tap lands on, and fits its content to the screen.
class OverlayCard : public Component {
public:
    Ref<Camera> camera;          // draws the card (on the template's "OverlayCamera")
    Ref<GameObject> content;     // shrunk as a whole on a screen narrower than `contentWidth`
    float contentWidth = 0;      // the units the content needs side to side; 0: it is never shrunk

    // A modal card takes the pointer from the game while it lives.
    virtual bool TakesPointer() const { return true; }
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    // The camera object that draws the card (tools tap the card through it, as a player would).
    const GameObject* cameraObject() const;
    // The active button of this card under a tap of this frame, or null.
    GameObject* TappedButton() const;

    // The parts a card's behaviour needs from its template, each named by its field; what is missing
    // is refused with the file and the field, before any copy is made.
    class PartCheck {
    public:
        void Need(const char* field, const Object* part, const char* what);
        // A part the player taps: a SimpleButton with a 2D collider on its object.
        void NeedButton(const char* field, const Component* button, const char* what);
        std::vector<std::string> problems;
    };
    virtual void CheckParts(PartCheck& check) const;

protected:
    // A copy of the template `name` holding a T on its root, at `origin`; null, with the error logged
    // (the file and the field), when the template is broken or lacks a part.
    template <class T>
    static T* Open(World& world, const std::string& name, const Vector3& origin)
    {
        return static_cast<T*>(OpenCard(world, name, origin, typeid(T)));
    }
    // Presses the kit button a tap of this frame landed on; true when one was pressed.
    bool PressTappedButton();
    // Shrinks the content to fit the screen's width with a margin; never grows it.
    void FitToScreen();

private:
    static OverlayCard* OpenCard(World& world, const std::string& name, const Vector3& origin, const std::type_info& type);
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
