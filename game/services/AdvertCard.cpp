#include "game/services/AdvertCard.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/shapes/ShapeDisc.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include "engine/render/text/TextRenderer.h"
#include "game/services/OverlayKit.h"
#include "game/services/ServiceTexts.h"
#include "game/ui/LocaleManager.h"
#include <algorithm>
#include <cmath>
#include <numbers>

namespace gh::game {
namespace {

using namespace overlay;

// Far from every level and screen, so only the overlay camera ever sees the card.
const Vector3 kCardOrigin(5000, 0, 0);
const Vector3 kBannerOrigin(5200, 0, 0);

struct Promotion {
    const char* title;   // text ids
    const char* action;
    Color top, bottom, accent;
};
const Promotion kPromotions[] = {
    {"skins", "play_now", Rgb(255, 122, 89), Rgb(214, 48, 96), Rgb(255, 220, 120)},
    {"basket_challenge", "play_now", Rgb(64, 196, 255), Rgb(38, 92, 214), Rgb(255, 236, 140)},
    {"abilities", "play_now", Rgb(150, 110, 255), Rgb(80, 52, 190), Rgb(140, 255, 230)},
    {"your_base", "play_now", Rgb(96, 214, 120), Rgb(30, 140, 96), Rgb(255, 240, 150)},
};

std::string Fill(std::string text, int seconds) { return FillPlaceholder(std::move(text), "SECONDS", std::to_string(seconds)); }

} // namespace

GH_REFLECT(AdvertCard)
{
    t.Field("countdownSeconds", &AdvertCard::countdownSeconds);
    t.Field("autoClose", &AdvertCard::autoClose);
    t.Field("promotion", &AdvertCard::promotion);
}

GH_REFLECT(AdvertBanner) {}

AdvertCard* AdvertCard::Show(World& world, AdvertKind kind, float countdownSeconds, bool autoClose, int promotion,
                             std::function<std::string(const std::string&)> text)
{
    GameObject* root = world.CreateObject("AdvertCard");
    world.DontDestroyOnLoad(*root);
    root->layer = Layer();
    root->transform().SetPosition(kCardOrigin);
    auto* card = root->AddComponent<AdvertCard>();
    card->kind = kind;
    card->countdownSeconds = countdownSeconds;
    card->autoClose = autoClose;
    card->promotion = promotion;
    card->text = std::move(text);
    card->Build();
    return card;
}

bool AdvertCard::closable() const { return remaining_ <= 0; }

void AdvertCard::Build()
{
    World& w = world();
    Transform& root = transform();
    camera_ = overlay::Camera(w, gameObject(), 100);
    auto tr = [this](const char* id) { return text ? text(id) : std::string(id); };
    const Promotion& promo = kPromotions[size_t(std::abs(promotion)) % std::size(kPromotions)];

    Rect(Child(w, "Backdrop", root, Vector3(0, 0, 0)), 60, 24, 0, Color(0.03f, 0.04f, 0.08f, 0.94f), 1000);
    ShapeRectangle* panel = Rect(Child(w, "Panel", root, Vector3(0, 0.4f, 0)), 9.6f, 14.5f, 0.7f, Color(1), 1001);
    panel->gradient = true;
    panel->gradientStart = Vector2(0, 7);
    panel->gradientEnd = Vector2(0, -7);
    panel->gradientStartColor = promo.top;
    panel->gradientEndColor = promo.bottom;

    Text(Child(w, "Label", root, Vector3(-3.2f, 7.1f, 0)), tr("ad_label"), 0.42f, Color(1, 1, 1, 0.8f), {3, 0.7f}, 1003);

    // The feature's emblem: a glowing disc with a ring, like a coin under a spotlight.
    auto* glow = Child(w, "Glow", root, Vector3(0, 3.2f, 0))->AddComponent<ShapeDisc>();
    glow->radius = 2.6f;
    glow->color = Color(promo.accent.r, promo.accent.g, promo.accent.b, 0.35f);
    glow->sortingOrder = 1002;
    glow->depthTest = false;
    auto* emblem = Child(w, "Emblem", root, Vector3(0, 3.2f, 0))->AddComponent<ShapeDisc>();
    emblem->radius = 1.8f;
    emblem->color = promo.accent;
    emblem->sortingOrder = 1003;
    emblem->depthTest = false;
    auto* emblemRing = Child(w, "EmblemRing", root, Vector3(0, 3.2f, 0))->AddComponent<ShapeDisc>();
    emblemRing->radius = 1.45f;
    emblemRing->thickness = 0.22f;
    emblemRing->color = Color(1, 1, 1, 0.9f);
    emblemRing->sortingOrder = 1004;
    emblemRing->depthTest = false;

    Text(Child(w, "Title", root, Vector3(0, -0.2f, 0)), tr(promo.title), 1.1f, Color(1), {8.6f, 1.8f}, 1003);
    GameObject* action = Child(w, "Action", root, Vector3(0, -2.3f, 0));
    Rect(action, 6, 1.5f, 0.75f, Color(1, 1, 1, 1), 1003);
    Text(Child(w, "ActionText", action->transform(), Vector3(0, 0, 0)), tr(promo.action), 0.7f, promo.bottom, {5.4f, 1.2f}, 1004);

    // Countdown ring with the seconds left, under the panel's action.
    ring_ = Child(w, "Countdown", root, Vector3(0, -4.9f, 0))->AddComponent<ShapeDisc>();
    ring_->radius = 0.7f;
    ring_->thickness = 0.16f;
    ring_->roundCaps = true;
    ring_->color = Color(1, 1, 1, 0.95f);
    ring_->sortingOrder = 1004;
    ring_->depthTest = false;
    countdownText_ = Text(Child(w, "CountdownText", root, Vector3(0, -6.1f, 0)), "", 0.5f, Color(1, 1, 1, 0.9f), {8, 0.8f}, 1004);

    GameObject* close = Child(w, "CloseButton", root, Vector3(0, -8.4f, 0));
    Rect(close, 5, 1.4f, 0.7f, Color(0.1f, 0.1f, 0.14f, 0.92f), 1005);
    closeLabel_ = Text(Child(w, "CloseText", close->transform(), Vector3(0, 0, 0)), tr("ad_close"), 0.6f, Color(1), {4.4f, 1.1f}, 1006);
    closeButton_ = close;
    close->SetActive(false);

    if (kind == AdvertKind::Rewarded) {
        GameObject* skip = Child(w, "SkipButton", root, Vector3(4.0f, 7.1f, 0));
        auto* disc = skip->AddComponent<ShapeDisc>();
        disc->radius = 0.45f;
        disc->color = Color(0, 0, 0, 0.45f);
        disc->sortingOrder = 1005;
        disc->depthTest = false;
        Text(Child(w, "SkipText", skip->transform(), Vector3(0, 0, 0)), "×", 0.7f, Color(1), {0, 0}, 1006);
        skipButton_ = skip;
        rewardText_ = Text(Child(w, "RewardText", root, Vector3(0, -6.1f, 0)), tr("ad_reward_earned"), 0.75f, Rgb(255, 226, 90), {8, 1}, 1006);
        rewardText_->gameObject().SetActive(false);
    }
    remaining_ = countdownSeconds;
    Refresh();
}

void AdvertCard::Start()
{
    world().Sub<Input>().PushOverlay();
    overlayPushed_ = true;
}

void AdvertCard::OnDestroy()
{
    if (overlayPushed_)
        if (auto* input = world().GetSubsystem<Input>()) input->PopOverlay();
    overlayPushed_ = false;
}

void AdvertCard::Refresh()
{
    float total = std::max(0.01f, countdownSeconds);
    float left = std::max(0.0f, remaining_);
    if (ring_) {
        ring_->angleStart = std::numbers::pi_v<float> / 2;
        ring_->angleEnd = ring_->angleStart + 2 * std::numbers::pi_v<float> * (left / total);
        ring_->gameObject().SetActive(left > 0);
    }
    if (countdownText_) {
        int seconds = int(std::ceil(left));
        const char* id = kind == AdvertKind::Rewarded ? "ad_reward_in" : "ad_close_in";
        countdownText_->text = left > 0 ? Fill(text ? text(id) : id, seconds) : "";
    }
    if (closeButton_) closeButton_->SetActive(left <= 0);
    if (rewardText_) rewardText_->gameObject().SetActive(rewardEarned_);
    if (skipButton_) skipButton_->SetActive(!rewardEarned_);
}

const GameObject* AdvertCard::closeButton() const { return closeButton_.get(); }
const GameObject* AdvertCard::cameraObject() const { return camera_.get(); }

bool AdvertCard::Hit(const GameObject* button, float halfWidth, float halfHeight) const
{
    return overlay::PointerOver(world(), camera_.get(), button, halfWidth, halfHeight);
}

void AdvertCard::Update()
{
    if (closed_) return;
    // Adverts run on the real clock: slow motion in the game does not stretch them.
    remaining_ -= time().unscaledDeltaTime;
    if (remaining_ <= 0 && kind == AdvertKind::Rewarded && !rewardEarned_) {
        rewardEarned_ = true;
        if (onRewardEarned) onRewardEarned();
    }
    Refresh();
    auto* input = world().GetSubsystem<Input>();
    bool tapped = input && input->OverlayPointerDown();
    if (tapped && closable() && Hit(closeButton_.get(), 2.5f, 0.7f)) {
        Close();
        return;
    }
    if (tapped && skipButton_ && Hit(skipButton_.get(), 0.6f, 0.6f) && !rewardEarned_) {
        Close();
        return;
    }
    if (autoClose && closable()) Close();
}

void AdvertCard::Close()
{
    if (closed_) return;
    closed_ = true;
    auto done = onClosed;
    world().Destroy(&gameObject());
    if (done) done();
}

AdvertBanner* AdvertBanner::Show(World& world, std::function<std::string(const std::string&)> text)
{
    GameObject* root = world.CreateObject("AdvertBanner");
    world.DontDestroyOnLoad(*root);
    root->layer = Layer();
    root->transform().SetPosition(kBannerOrigin);
    auto* banner = root->AddComponent<AdvertBanner>();
    overlay::Camera(world, *root, 90);
    Transform& t = root->transform();
    // Pinned to the bottom edge: the view is 20 units tall around the camera.
    GameObject* strip = Child(world, "Strip", t, Vector3(0, -kViewHalfHeight + 0.55f, 0));
    ShapeRectangle* r = Rect(strip, 60, 1.1f, 0, Color(1), 900);
    r->gradient = true;
    r->gradientStart = Vector2(-6, 0);
    r->gradientEnd = Vector2(6, 0);
    r->gradientStartColor = Rgb(38, 92, 214);
    r->gradientEndColor = Rgb(150, 110, 255);
    banner->label_ = Text(Child(world, "Label", strip->transform(), Vector3(-4.3f, 0, 0)), text ? text("ad_label") : "ad_label", 0.32f,
                          Color(1, 1, 1, 0.75f), {2.2f, 0.6f}, 901);
    banner->label_->alignment = TextAlignment::Left;
    banner->promo_ = Text(Child(world, "Promo", strip->transform(), Vector3(0.8f, 0, 0)),
                          text ? text("basket_challenge") : "basket_challenge", 0.5f, Color(1), {7.5f, 0.9f}, 901);
    banner->Update();
    return banner;
}

void AdvertBanner::Update()
{
    const Screen& screen = world().Sub<Screen>();
    if (screen.width <= 0 || screen.height <= 0) return;
    const float halfWidth = kViewHalfHeight * float(screen.width) / float(screen.height);
    const float margin = 0.3f, gap = 0.25f;
    if (TextRenderer* l = label_.get()) {
        l->transform().SetLocalPosition({-halfWidth + margin + l->boxSize.x * 0.5f, 0, 0});
        if (TextRenderer* p = promo_.get()) {
            // The promotion is centred on the strip unless the label would be in its way.
            float left = -halfWidth + margin + l->boxSize.x + gap, right = halfWidth - margin;
            float width = std::min(7.5f, std::max(1.0f, right - left));
            float x = std::max(left + width * 0.5f, std::min(0.0f, right - width * 0.5f));
            p->boxSize = {width, p->boxSize.y};
            p->transform().SetLocalPosition({x, 0, 0});
        }
    }
}

} // namespace gh::game

namespace gh::game {
namespace {
// `gravhand --scene AdvertPreview`: the card over an empty sky, for looking at it.
struct AdvertPreviewScene {
    AdvertPreviewScene()
    {
        World::RegisterScene("AdvertPreview", [](World& world, Scene&) {
            GameObject* cam = world.CreateObject("Main Camera");
            cam->tag = "MainCamera";
            cam->AddComponent<gh::Camera>();
            AdvertCard* card = AdvertCard::Show(world, AdvertKind::Rewarded, 5, false, 1,
                                                [&world](const std::string& id) { return ServiceText(world, id); });
            (void)card;
            AdvertBanner::Show(world, [&world](const std::string& id) { return ServiceText(world, id); });
        });
    }
} gAdvertPreviewScene;
} // namespace
} // namespace gh::game
