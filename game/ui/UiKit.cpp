#include "game/ui/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include "engine/render/text/TextRenderer.h"
#include "game/ui/ButtonLook.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/SimpleButton.h"

namespace gh::game {

Camera* MakeUiCamera(World& world, bool clearBackground, Color background)
{
    GameObject* o = world.CreateObject("UICamera");
    o->tag = "UICamera";
    o->transform().SetPosition({0, 0, -10});
    auto* cam = o->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = kReferenceOrthographicSize;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 100;
    cam->clearFlags = clearBackground ? CameraClearFlags::SolidColor : CameraClearFlags::Depth;
    cam->backgroundColor = background;
    cam->cullingMask = 1u << kUiLayer;
    cam->depth = 10;
    o->AddComponent<UiCameraFit>();
    return cam;
}

TextRenderer* MakeLabel(World& world, Transform* parent, const std::string& name, const Vector3& position,
                        const Vector2& box, const std::string& text, const LabelStyle& style)
{
    GameObject* o = world.CreateObject(name, parent);
    o->layer = kUiLayer;
    o->transform().SetLocalPosition(position);
    auto* t = o->AddComponent<TextRenderer>();
    t->text = text;
    t->boxSize = box;
    t->fontSize = style.fontSize;
    t->autoSize = true;
    t->autoSizeMax = style.fontSize;
    t->autoSizeMin = style.minFontSize;
    t->wordWrap = style.wrap;
    t->color = style.color;
    t->bold = style.bold;
    t->sortingOrder = style.sortingOrder;
    if (style.shadow) {
        t->shadowOffset = Vector2(0.04f, -0.06f);
        t->shadowColor = Color(0, 0, 0, 0.35f);
    }
    return t;
}

namespace detail {

GameObject* MakeButtonFace(World& world, Transform* parent, const std::string& name, const Vector3& position, const Vector2& size,
                           const Color& color)
{
    GameObject* o = world.CreateObject(name, parent);
    o->layer = kUiLayer;
    o->transform().SetLocalPosition(position);
    auto* look = o->AddComponent<ButtonLook>();
    look->size = size;
    look->color = color;
    look->cornerRadius = std::min(size.y * 0.34f, 0.42f);
    // The collider takes the face and its lip: a touch on the lip is a touch on the button.
    auto* collider = o->AddComponent<BoxCollider2D>();
    collider->size = Vector2(size.x, size.y + look->lipHeight);
    collider->offset = Vector2(0, -look->lipHeight * 0.5f);
    return o;
}

void MakeButtonLabel(World& world, SimpleButton& button, const Vector2& size, const std::string& label, const LabelStyle& style)
{
    float margin = std::min(size.y * 0.22f, 0.3f);
    LabelStyle s = style;
    s.fontSize = std::min(style.fontSize, (size.y - 2 * margin) * 0.8f);
    button.text = MakeLabel(world, &button.transform(), "Label", {0, 0.02f, -0.01f}, size - Vector2(2 * margin + 0.2f, 2 * margin), label, s);
}

} // namespace detail

SimpleButton* MakeButton(World& world, Transform* parent, const std::string& name, const Vector3& position, const Vector2& size,
                         const std::string& label, const Color& color, const LabelStyle& style)
{
    return MakeButtonOf<SimpleButton>(world, parent, name, position, size, label, color, style);
}

GameObject* MakeSelectionRing(World& world, Transform& button, const Vector2& size)
{
    GameObject* o = world.CreateObject("Selected", &button);
    o->layer = kUiLayer;
    o->transform().SetLocalPosition({0, -0.03f, 0});
    auto* r = o->AddComponent<ShapeRectangle>();
    r->width = size.x + 0.2f;
    r->height = size.y + 0.26f;
    r->cornerRadius = std::min(size.y * 0.34f, 0.42f) + 0.1f;
    r->thickness = 0.09f;
    r->color = Rgb(255, 236, 140);
    r->depthTest = false;
    r->sortingOrder = 1;
    return o;
}

} // namespace gh::game
