/*
 * Opens an advert card or banner strip from its template and runs it until it closes. Show copies
 * the caller's settings into the card, then Build turns the labels' text ids into text, applies
 * one promotion and hooks up the buttons. From then on Update drives everything: it counts
 * remaining_ down, reports the reward once, has Refresh derive what is visible from remaining_,
 * rewardEarned_ and kind, and handles taps. Taps, automatic closing and outside callers all end in
 * Close, which reports the end once. The banner has no such states and just recomputes its layout
 * on each Update.
 */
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
#include "game/services/ServiceTexts.h"
#include "game/ui/LocaleManager.h"
#include "game/ui/SimpleButton.h"
#include <algorithm>
#include <cmath>
#include <numbers>

namespace gh::game {
namespace {

// Far from every level and screen, so only the overlay camera ever sees the card.
const Vector3 kCardOrigin(5000, 0, 0);
// Set 200 units away from the card's origin, so a card and a banner can be up together, as in the
// preview scene, without sharing a place.
const Vector3 kBannerOrigin(5200, 0, 0);

std::string Fill(std::string text, int seconds) { return FillPlaceholder(std::move(text), "SECONDS", std::to_string(seconds)); }

using TextById = std::function<std::string(const std::string&)>;

// A label of the template holds its text id; the card shows the text.
void Translate(TextRenderer* label, const TextById& text)
{
    // The id is overwritten by its text, so this can run only once per label; a second pass would
    // look up the finished text as if it were an id. Without a text function the label keeps
    // showing its id.
    if (label && text) label->text = text(label->text);
}

} // namespace

GH_REFLECT(AdvertPromotion)
{
    t.Field("title", &AdvertPromotion::title);
    t.Field("action", &AdvertPromotion::action);
    t.Field("top", &AdvertPromotion::top);
    t.Field("bottom", &AdvertPromotion::bottom);
    t.Field("accent", &AdvertPromotion::accent);
}

// Show overwrites countdownSeconds, autoClose and promotion after the template is opened, so
// values given for them in the template do not reach a card opened that way.
GH_REFLECT_DERIVED(AdvertCard, OverlayCard)
{
    t.Field("countdownSeconds", &AdvertCard::countdownSeconds);
    t.Field("autoClose", &AdvertCard::autoClose);
    t.Field("promotion", &AdvertCard::promotion);
    t.Field("promotions", &AdvertCard::promotions);
    t.Field("panel", &AdvertCard::panel);
    t.Field("glow", &AdvertCard::glow);
    t.Field("emblem", &AdvertCard::emblem);
    t.Field("title", &AdvertCard::title);
    t.Field("actionText", &AdvertCard::actionText);
    t.Field("label", &AdvertCard::label);
    t.Field("countdownRing", &AdvertCard::countdownRing);
    t.Field("countdownText", &AdvertCard::countdownText);
    t.Field("closeButton", &AdvertCard::closeButton);
    t.Field("closeLabel", &AdvertCard::closeLabel);
    t.Field("skipButton", &AdvertCard::skipButton);
    t.Field("rewardText", &AdvertCard::rewardText);
}

GH_REFLECT_DERIVED(AdvertBanner, OverlayCard)
{
    t.Field("label", &AdvertBanner::label);
    t.Field("promo", &AdvertBanner::promo);
}

// Problems are collected rather than stopping at the first, so one check of a broken template
// lists all of them.
void AdvertCard::CheckParts(PartCheck& check) const
{
    OverlayCard::CheckParts(check);
    if (promotions.empty()) check.problems.push_back("promotions: empty: the card needs at least one feature to promote");
    check.Need("panel", panel.get(), "the panel the promotion colours");
    check.Need("glow", glow.get(), "the emblem's glow");
    check.Need("emblem", emblem.get(), "the emblem");
    check.Need("title", title.get(), "the promotion's title");
    check.Need("actionText", actionText.get(), "the promotion's call to action");
    check.Need("label", label.get(), "the advert label");
    check.Need("countdownRing", countdownRing.get(), "the countdown ring");
    check.Need("countdownText", countdownText.get(), "the countdown text");
    check.NeedButton("closeButton", closeButton.get(), "the close button");
    check.Need("closeLabel", closeLabel.get(), "the close button's label");
    check.NeedButton("skipButton", skipButton.get(), "the rewarded video's skip button");
    check.Need("rewardText", rewardText.get(), "the reward-earned text");
}

// The settings have to be in place before Build, which reads them for the texts, the promotion and
// the countdown. The caller attaches onRewardEarned and onClosed to the returned card; Build calls
// neither, so even a countdown of zero reports its reward only from a later Update.
AdvertCard* AdvertCard::Show(World& world, AdvertKind kind, float countdownSeconds, bool autoClose, int promotion,
                             std::function<std::string(const std::string&)> text)
{
    auto* card = Open<AdvertCard>(world, "templates/cards/advert_card", kCardOrigin);
    if (!card) return nullptr;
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
    auto tr = [this](const std::string& id) { return text ? text(id) : id; };
    Translate(label.get(), text);
    Translate(closeLabel.get(), text);
    Translate(rewardText.get(), text);
    // The number is widened to 64 bits before its sign is dropped, because the lowest int has no
    // positive counterpart in 32 bits. With three promotions, 7 and -1 both pick index 1. The
    // emptiness test also prevents a modulo by zero.
    if (!promotions.empty()) Promote(promotions[size_t(std::llabs(int64_t(promotion))) % promotions.size()], tr);
    // A hidden button takes no tap: the close button shows once the card may close, the skip button
    // until the reward is earned.
    if (closeButton) closeButton->onMouseDown.AddListener(this, [this] { Close(); });
    if (skipButton) skipButton->onMouseDown.AddListener(this, [this] { Close(); });
    remaining_ = countdownSeconds;
    Refresh();
}

void AdvertCard::Promote(const AdvertPromotion& promo, const std::function<std::string(const std::string&)>& tr)
{
    if (panel) {
        panel->gradientStartColor = promo.top;
        panel->gradientEndColor = promo.bottom;
    }
    if (glow) glow->color = Color(promo.accent.r, promo.accent.g, promo.accent.b, 0.35f);
    if (emblem) emblem->color = promo.accent;
    if (title) title->text = tr(promo.title);
    if (actionText) {
        actionText->text = tr(promo.action);
        actionText->color = promo.bottom;
    }
}

void AdvertCard::Refresh()
{
    // The floor keeps the division below valid when the countdown is zero.
    float total = std::max(0.01f, countdownSeconds);
    float left = std::max(0.0f, remaining_);
    if (ShapeDisc* ring = countdownRing.get()) {
        ring->angleStart = std::numbers::pi_v<float> / 2;
        // The start stays fixed and the end moves back towards it as time runs out: with 2 of 5
        // seconds left the ring spans 0.4 of a turn, 144 degrees.
        ring->angleEnd = ring->angleStart + 2 * std::numbers::pi_v<float> * (left / total);
        ring->gameObject().SetActive(left > 0);
    }
    if (countdownText) {
        // Rounded up, so 2.1 seconds left reads 3 and the last fraction of a second still reads 1,
        // not 0.
        int seconds = int(std::ceil(left));
        const char* id = kind == AdvertKind::Rewarded ? "ad_reward_in" : "ad_close_in";
        countdownText->text = left > 0 ? Fill(text ? text(id) : id, seconds) : "";
    }
    if (closeButton) closeButton->gameObject().SetActive(left <= 0);
    if (rewardText) rewardText->gameObject().SetActive(rewardEarned_);
    // A rewarded card swaps skip for close when the reward is earned, while an interstitial offers
    // no button until its countdown ends.
    if (skipButton) skipButton->gameObject().SetActive(kind == AdvertKind::Rewarded && !rewardEarned_);
}

void AdvertCard::Update()
{
    if (closed_) return;
    // Adverts run on the real clock: slow motion in the game does not stretch them.
    remaining_ -= time().unscaledDeltaTime;
    // The flag is set before the callback runs, so the reward is reported once even though
    // remaining_ stays below zero on later frames. Interstitials never get here.
    if (remaining_ <= 0 && kind == AdvertKind::Rewarded && !rewardEarned_) {
        rewardEarned_ = true;
        if (onRewardEarned) onRewardEarned();
    }
    Refresh();
    if (PressTappedButton() && closed_) return;
    if (autoClose && closable()) Close();
}

// Does not ask closable(), so a caller can end the card at any time. Skipping a rewarded card
// early reports onClosed without onRewardEarned, and no reward can follow because Update stops
// once closed_ is set.
void AdvertCard::Close()
{
    if (closed_) return;
    closed_ = true;
    // The handler is copied out before the card is destroyed, so calling it does not depend on the
    // card's own member. It runs last, when closed_ already makes a repeated Close do nothing.
    auto done = onClosed;
    world().Destroy(&gameObject());
    if (done) done();
}

void AdvertBanner::CheckParts(PartCheck& check) const
{
    OverlayCard::CheckParts(check);
    check.Need("label", label.get(), "the advert label");
    check.Need("promo", promo.get(), "the promotion's text");
}

AdvertBanner* AdvertBanner::Show(World& world, std::function<std::string(const std::string&)> text)
{
    auto* banner = Open<AdvertBanner>(world, "templates/cards/advert_banner", kBannerOrigin);
    if (!banner) return nullptr;
    Translate(banner->label.get(), text);
    Translate(banner->promo.get(), text);
    // Lays the strip out at once, so it does not wait for its first frame with the template's
    // positions.
    banner->Update();
    return banner;
}

void AdvertBanner::Update()
{
    const Screen& screen = world().Sub<Screen>();
    // Without a real screen size the aspect would divide by zero, so the last layout stays.
    if (screen.width <= 0 || screen.height <= 0) return;
    const float halfWidth = kOverlayHalfHeight * float(screen.width) / float(screen.height);
    const float margin = 0.3f, gap = 0.25f;
    if (TextRenderer* l = label.get()) {
        l->transform().SetLocalPosition({-halfWidth + margin + l->boxSize.x * 0.5f, 0, 0});
        if (TextRenderer* p = promo.get()) {
            // The promotion is centred on the strip unless the label would be in its way.
            float left = -halfWidth + margin + l->boxSize.x + gap, right = halfWidth - margin;
            // Takes the room beside the label, but at most 7.5 and at least 1 unit, so a very
            // narrow screen cannot give a zero or negative width.
            float width = std::min(7.5f, std::max(1.0f, right - left));
            // With a half width of 8 and a label 2 wide, left is -5.45 and the text is 7.5 wide,
            // so it sits at 0. With a half width of 4, left is -1.45, the width shrinks to 5.15
            // and the centre moves to 1.125.
            float x = std::max(left + width * 0.5f, std::min(0.0f, right - width * 0.5f));
            p->boxSize = {width, p->boxSize.y};
            p->transform().SetLocalPosition({x, 0, 0});
        }
    }
}

} // namespace gh::game

namespace gh::game {
// `gravhand --scene AdvertPreview`: the card over an empty sky, for looking at it.
void RegisterAdvertPreviewScene()
{
    // Only stores the scene's builder under its name; the objects are created when the builder
    // runs. The text functions hold the world by reference, so they must not be used after it is
    // gone.
    WorldSetup::Startup().scenes["AdvertPreview"] = [](World& world, Scene&) {
        GameObject* cam = world.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<gh::Camera>();
        AdvertCard::Show(world, AdvertKind::Rewarded, 5, false, 1, [&world](const std::string& id) { return ServiceText(world, id); });
        AdvertBanner::Show(world, [&world](const std::string& id) { return ServiceText(world, id); });
    };
}
} // namespace gh::game
