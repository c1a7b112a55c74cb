/*
 * Builds UI objects in code and runs the cards that are opened from templates. The maker functions
 * put what they create on the layer UiLayer gives, the one layer that MakeUiCamera's camera draws.
 * OpenCard checks a card's template before copying it, then places and fits the copy. After that,
 * Start may claim the pointer, LateUpdate refits the content to the screen, PressTappedButton
 * turns a tap into a SimpleButton touch, and OnDestroy gives a claimed pointer back.
 */
#include "game/ui/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include "engine/render/text/TextRenderer.h"
#include "game/ui/ButtonLook.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/SimpleButton.h"
#include <algorithm>
#include <typeindex>

namespace gh::game {

int UiLayer(const World& world)
{
    int l = world.layers().NameToLayer("UI");
    // Layer 5 stands in when the world names no "UI" layer, so the result is usable as a shift
    // count in the culling mask.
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
    // A mask of one bit: layer 5 gives 32. An object left on another layer is not drawn by this
    // camera, so each maker here sets `layer` itself.
    cam->cullingMask = 1u << UiLayer(world);
    cam->depth = 10;
    // From here on the fit owns `orthographicSize`; the reference size set above is only the
    // starting value.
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
    // The style's font size is the ceiling and `minFontSize` the floor: a long text shrinks to fit
    // its box, but a short one does not grow past the style.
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
    // The radius follows the height up to a cap: a face 1 unit high gets 0.34, and from about 1.24
    // units on it stays 0.42.
    look->cornerRadius = std::min(size.y * 0.34f, 0.42f);
    // The collider takes the face and its lip: a touch on the lip is a touch on the button.
    auto* collider = o->AddComponent<BoxCollider2D>();
    // Growing by the lip and shifting down by half of it keeps the top edge in place: height 1
    // with a lip of 0.2 gives a collider 1.2 high at offset -0.1, reaching from 0.5 down to -0.7.
    collider->size = Vector2(size.x, size.y + look->lipHeight);
    collider->offset = Vector2(0, -look->lipHeight * 0.5f);
    return o;
}

void MakeButtonLabel(World& world, SimpleButton& button, const Vector2& size, const std::string& label, const LabelStyle& style)
{
    float margin = std::min(size.y * 0.22f, 0.3f);
    LabelStyle s = style;
    // The text must fit between the margins whatever the style asks: a button 1 unit high has
    // margins of 0.22, leaving 0.56, so the font is at most 0.448.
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
    // Repeats the corner formula of MakeButtonFace plus 0.1, the distance the ring stands out on
    // either side, so the curves stay parallel. A change to one formula needs the same change in
    // the other.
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

const GameObject* OverlayCard::cameraObject() const { return camera ? &camera->gameObject() : nullptr; }

void OverlayCard::PartCheck::Need(const char* field, const Object* part, const char* what)
{
    // Problems are collected instead of stopping at the first, so OpenCard can log everything a
    // template lacks in one message.
    if (!part) problems.push_back(std::string(field) + ": not set: the card needs " + what);
}

void OverlayCard::PartCheck::NeedButton(const char* field, const Component* button, const char* what)
{
    if (!button) problems.push_back(std::string(field) + ": not set: the card needs " + what + " (a SimpleButton with a 2D collider)");
    else if (!button->gameObject().GetComponent<Collider2D>())
        problems.push_back(std::string(field) + ": \"" + button->gameObject().name + "\" has no 2D collider, so no tap reaches " + what);
}

void OverlayCard::CheckParts(PartCheck& check) const
{
    check.Need("camera", camera.get(), "the camera that draws it");
    // A `contentWidth` of 0 or less turns fitting off, and then `content` may stay unset.
    if (contentWidth > 0) check.Need("content", content.get(), "the object it shrinks to fit narrow screens");
}

OverlayCard* OverlayCard::OpenCard(World& world, const std::string& name, const Vector3& origin, const std::type_info& type)
{
    const TypeInfo* info = TypeRegistry::Find(std::type_index(type));
    const std::string typeName = info ? info->name : std::string(type.name());
    const std::string file = world.contentDir() + "/" + name + ".json";
    auto& library = world.Sub<TemplateLibrary>();
    GameObject* tmpl = library.Get(name);
    if (!tmpl) {
        Log::Error("[Cards] " + typeName + " cannot be shown: " + library.lastError());
        return nullptr;
    }
    auto cardOn = [&](const GameObject& o) -> OverlayCard* {
        for (auto& c : o.components()) {
            const Component& each = *c;
            // Compares the exact dynamic type: a component of a class derived from the requested
            // one does not match. `type` must name an OverlayCard subclass for the cast to hold.
            if (std::type_index(typeid(each)) == std::type_index(type)) return static_cast<OverlayCard*>(c.get());
        }
        return nullptr;
    };
    const OverlayCard* model = cardOn(*tmpl);
    if (!model) {
        Log::Error("[Cards] " + file + ": the root object has no " + typeName + " component");
        return nullptr;
    }
    PartCheck check;
    // The template itself is checked, before anything is instantiated, so a card with missing
    // parts leaves no half-working copy in the world.
    model->CheckParts(check);
    if (!check.problems.empty()) {
        std::string all;
        for (const std::string& p : check.problems) all += "\n" + file + ": " + typeName + "." + p;
        Log::Error("[Cards] " + typeName + " cannot be shown:" + all);
        return nullptr;
    }
    GameObject* root = Instantiate(*tmpl);
    if (!root) return nullptr;
    root->name = tmpl->name;
    world.DontDestroyOnLoad(*root);
    root->transform().SetPosition(origin);
    OverlayCard* card = cardOn(*root);
    // The camera sees the cards' layer, whatever number content gives it.
    card->camera->cullingMask = 1u << OverlayLayer(world);
    // Fitted at once, so the card has its proper scale before its first LateUpdate.
    card->FitToScreen();
    return card;
}

void OverlayCard::FitToScreen()
{
    if (!content || contentWidth <= 0) return;
    const Screen& screen = world().Sub<Screen>();
    if (screen.width <= 0 || screen.height <= 0) return;
    const float margin = 0.25f;
    const float halfWidth = kOverlayHalfHeight * float(screen.width) / float(screen.height);
    // Content only shrinks: with a half width of 3 and a `contentWidth` of 8, the scale is 2.75 /
    // 4 = 0.6875, and a wide screen stops at 1. The floor of 0.1 keeps the scale positive when the
    // view is narrower than the margin.
    const float scale = std::clamp((halfWidth - margin) / (contentWidth * 0.5f), 0.1f, 1.0f);
    // Checked each frame for a turned or resized screen; a scale set again would mark the card moved.
    if (content->transform().localScale() != Vector3(scale)) content->transform().SetLocalScale(Vector3(scale));
}

void OverlayCard::Start()
{
    if (!TakesPointer()) return;
    world().Sub<Input>().PushOverlay();
    // Remembers that this card pushed, so OnDestroy pops exactly once, and not at all for a card
    // that never started or does not take the pointer.
    overlayPushed_ = true;
}

void OverlayCard::LateUpdate() { FitToScreen(); }

void OverlayCard::OnDestroy()
{
    if (overlayPushed_)
        if (auto* input = world().GetSubsystem<Input>()) input->PopOverlay();
    overlayPushed_ = false;
}

GameObject* OverlayCard::TappedButton() const
{
    auto* input = world().GetSubsystem<Input>();
    Camera* cam = camera.get();
    if (!input || !cam || !input->OverlayPointerDown()) return nullptr;
    Vector2 p = input->OverlayPointerPosition();
    Vector3 at = cam->ScreenToWorldPoint(Vector3(p.x, p.y, 10));
    for (Collider2D* c : Physics2D::OverlapPointAll(world(), Vector2(at.x, at.y))) {
        GameObject& button = c->gameObject();
        // The query covers colliders of the whole world, so hits outside this card or on inactive
        // objects are passed over. The first remaining hit wins.
        if (button.activeInHierarchy() && button.transform().IsChildOf(transform())) return &button;
    }
    return nullptr;
}

bool OverlayCard::PressTappedButton()
{
    GameObject* tapped = TappedButton();
    SimpleButton* button = tapped ? tapped->GetComponent<SimpleButton>() : nullptr;
    // A tap on a collider without a SimpleButton returns false here, though TappedButton still
    // reports that object to callers that handle it themselves.
    if (!button) return false;
    button->OnTouch();
    return true;
}

GH_REFLECT(OverlayCard)
{
    t.Field("camera", &OverlayCard::camera);
    t.Field("content", &OverlayCard::content);
    t.Field("contentWidth", &OverlayCard::contentWidth);
}


} // namespace gh::game
