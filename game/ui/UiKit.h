// Builders for the screens' parts, so every screen gets the same polished look: rounded buttons with a
// label that shrinks to fit, plain labels, and the UI camera. Everything is made on the "UI" layer,
// which the UI camera alone draws.
#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include <string>

namespace gh {
class World;
class Transform;
class Camera;
class TextRenderer;
class GameObject;
}

namespace gh::game {

class SimpleButton;

inline constexpr int kUiLayer = 5;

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
