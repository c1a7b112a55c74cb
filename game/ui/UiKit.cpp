#include "game/ui/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/shapes/ShapeDisc.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include "engine/render/text/TextRenderer.h"
#include "game/ui/ButtonLook.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/SimpleButton.h"

namespace gh::game {

int UiLayer(const World& world)
{
    int l = world.layers().NameToLayer("UI");
    return l >= 0 ? l : 5;
}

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
    cam->cullingMask = 1u << UiLayer(world);
    cam->depth = 10;
    o->AddComponent<UiCameraFit>();
    return cam;
}

TextRenderer* MakeLabel(World& world, Transform* parent, const std::string& name, const Vector3& position,
                        const Vector2& box, const std::string& text, const LabelStyle& style)
{
    GameObject* o = world.CreateObject(name, parent);
    o->layer = UiLayer(world);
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
    o->layer = UiLayer(world);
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
    o->layer = UiLayer(world);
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

int OverlayLayer(const World& world)
{
    int l = world.layers().NameToLayer("Overlay");
    return l >= 0 ? l : Layers::kCount - 1;
}

GameObject* MakeOverlayPart(World& world, const char* name, Transform& parent, const Vector3& local)
{
    GameObject* g = world.CreateObject(name, &parent);
    g->layer = OverlayLayer(world);
    g->transform().SetLocalPosition(local);
    return g;
}

ShapeRectangle* MakeOverlayPanel(GameObject* part, float width, float height, float radius, Color color, int order)
{
    auto* r = part->AddComponent<ShapeRectangle>();
    r->width = width;
    r->height = height;
    r->cornerRadius = radius;
    r->color = color;
    r->sortingOrder = order;
    r->depthTest = false;
    return r;
}

TextRenderer* MakeOverlayText(GameObject* part, const std::string& text, float size, Color color, Vector2 box, int order)
{
    auto* t = part->AddComponent<TextRenderer>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->boxSize = box;
    t->autoSize = box.x > 0;
    t->autoSizeMax = size;
    t->autoSizeMin = size * 0.4f;
    t->sortingOrder = order;
    t->bold = true;
    return t;
}

GameObject* MakeOverlayButton(World& world, const char* name, Transform& parent, const Vector3& local, Vector2 size,
                              float radius, Color color, int order)
{
    GameObject* b = MakeOverlayPart(world, name, parent, local);
    MakeOverlayPanel(b, size.x, size.y, radius, color, order);
    b->AddComponent<BoxCollider2D>()->size = size;
    return b;
}

GameObject* MakeRoundOverlayButton(World& world, const char* name, Transform& parent, const Vector3& local, float radius,
                                   Color color, int order)
{
    GameObject* b = MakeOverlayPart(world, name, parent, local);
    auto* disc = b->AddComponent<ShapeDisc>();
    disc->radius = radius;
    disc->color = color;
    disc->sortingOrder = order;
    disc->depthTest = false;
    // A finger is wider than the drawn disc: the touch area reaches a little past it.
    b->AddComponent<CircleCollider2D>()->radius = radius * 1.3f;
    return b;
}

GameObject* OverlayCard::OpenRoot(World& world, const char* name, const Vector3& origin)
{
    GameObject* root = world.CreateObject(name);
    world.DontDestroyOnLoad(*root);
    root->layer = OverlayLayer(world);
    root->transform().SetPosition(origin);
    return root;
}

GameObject* OverlayCard::MakeOverlayCamera(World& world, GameObject& root, float depth)
{
    GameObject* cam = MakeOverlayPart(world, "OverlayCamera", root.transform(), Vector3(0, 0, -10));
    auto* c = cam->AddComponent<Camera>();
    c->orthographic = true;
    c->orthographicSize = kOverlayHalfHeight;
    c->clearFlags = CameraClearFlags::Depth;
    c->cullingMask = 1u << OverlayLayer(world);
    c->depth = depth;
    return cam;
}

void OverlayCard::Start()
{
    if (!TakesPointer()) return;
    world().Sub<Input>().PushOverlay();
    overlayPushed_ = true;
}

void OverlayCard::OnDestroy()
{
    if (overlayPushed_)
        if (auto* input = world().GetSubsystem<Input>()) input->PopOverlay();
    overlayPushed_ = false;
}

GameObject* OverlayCard::TappedButton() const
{
    auto* input = world().GetSubsystem<Input>();
    auto* cam = camera_ ? camera_->GetComponent<Camera>() : nullptr;
    if (!input || !cam || !input->OverlayPointerDown()) return nullptr;
    Vector2 p = input->OverlayPointerPosition();
    Vector3 at = cam->ScreenToWorldPoint(Vector3(p.x, p.y, 10));
    for (Collider2D* c : Physics2D::OverlapPointAll(world(), Vector2(at.x, at.y))) {
        GameObject& button = c->gameObject();
        if (button.activeInHierarchy() && button.transform().IsChildOf(transform())) return &button;
    }
    return nullptr;
}

GH_REFLECT(OverlayCard) {}

} // namespace gh::game
