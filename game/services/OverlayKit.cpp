/*
 * Builds overlay screens from objects on one dedicated layer. Child creates the objects, Rect and
 * Text add the visible parts, and Camera adds a view that draws that layer alone. PointerOver
 * converts the pointer through the same camera to test a button.
 */
#include "game/services/OverlayKit.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include "engine/render/text/TextRenderer.h"
#include <cmath>

namespace gh::game::overlay {

int Layer()
{
    int l = Layers::NameToLayer("Overlay");
    // Layer 31 is the last one a 32-bit culling mask can hold.
    return l >= 0 ? l : 31;
}

GameObject* Child(World& w, const char* name, Transform& parent, Vector3 local)
{
    GameObject* g = w.CreateObject(name, &parent);
    g->layer = Layer();
    g->transform().SetLocalPosition(local);
    return g;
}

ShapeRectangle* Rect(GameObject* g, float width, float height, float radius, Color color, int order)
{
    auto* r = g->AddComponent<ShapeRectangle>();
    r->width = width;
    r->height = height;
    r->cornerRadius = radius;
    r->color = color;
    r->sortingOrder = order;
    r->depthTest = false;
    return r;
}

TextRenderer* Text(GameObject* g, const std::string& text, float size, Color color, Vector2 box, int order)
{
    auto* t = g->AddComponent<TextRenderer>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->boxSize = box;
    // A box with a width lets the text shrink to 40 percent of its size: 5 may go down to 2. With
    // zero width the size stays fixed.
    t->autoSize = box.x > 0;
    t->autoSizeMax = size;
    t->autoSizeMin = size * 0.4f;
    t->sortingOrder = order;
    t->bold = true;
    return t;
}

GameObject* Camera(World& world, GameObject& root, float depth)
{
    GameObject* cam = Child(world, "OverlayCamera", root.transform(), Vector3(0, 0, -10));
    // Qualified with gh:: because this function's own name hides the class here.
    auto* c = cam->AddComponent<gh::Camera>();
    c->orthographic = true;
    c->orthographicSize = kViewHalfHeight;
    // Clearing depth alone keeps the picture already drawn, so the overlay appears on top of the
    // game.
    c->clearFlags = CameraClearFlags::Depth;
    c->cullingMask = 1u << Layer();
    c->depth = depth;
    return cam;
}

bool PointerOver(World& world, const GameObject* camera, const GameObject* button, float halfWidth, float halfHeight)
{
    auto* input = world.GetSubsystem<Input>();
    if (!button || !button->activeInHierarchy() || !input || !camera) return false;
    auto* cam = camera->GetComponent<gh::Camera>();
    if (!cam) return false;
    Vector2 p = input->OverlayPointerPosition();
    // The depth of 10 matches the camera's offset of -10, which puts the point on the root's
    // plane. Edges count as inside: a button at x = 3 with half width 2 covers 1 to 5.
    Vector3 wp = cam->ScreenToWorldPoint(Vector3(p.x, p.y, 10));
    Vector3 c = button->transform().position();
    return std::fabs(wp.x - c.x) <= halfWidth && std::fabs(wp.y - c.y) <= halfHeight;
}

} // namespace gh::game::overlay
