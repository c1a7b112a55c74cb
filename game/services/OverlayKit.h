// Building blocks of the screens the services draw over the game (advert card, banner, consent): an
// overlay camera that sees only the "Overlay" layer, and rounded panels and texts on that layer.
#pragma once
#include "engine/core/Math.h"
#include <string>

namespace gh {
class GameObject;
class Transform;
class World;
class ShapeRectangle;
class TextRenderer;
} // namespace gh

namespace gh::game::overlay {

inline constexpr float kViewHalfHeight = 10; // the overlay camera sees 20 units top to bottom

int Layer();
GameObject* Child(World& w, const char* name, Transform& parent, Vector3 local);
ShapeRectangle* Rect(GameObject* g, float width, float height, float radius, Color color, int order);
TextRenderer* Text(GameObject* g, const std::string& text, float size, Color color, Vector2 box, int order);
GameObject* Camera(World& world, GameObject& root, float depth);
// Whether the overlay pointer (screen pixels) is over a box of this half size around `button`.
bool PointerOver(World& world, const GameObject* camera, const GameObject* button, float halfWidth, float halfHeight);

} // namespace gh::game::overlay
