// The full-screen card the local advert provider shows (content/templates/cards/advert_card.json): a
// promotion of one of the game's own features, a countdown ring, a close button once it may be
// closed, and, for a rewarded video, a skip button and the "reward earned" state. It lives in the scene
// that survives loads (an interstitial covers the scene change behind it), draws on its own overlay
// camera above every screen, and takes the pointer from the game while it is up.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/ui/UiKit.h"
#include <functional>
#include <string>
#include <vector>

namespace gh {
class ShapeDisc;
class ShapeRectangle;
class TextRenderer;
} // namespace gh

namespace gh::game {

class SimpleButton;

enum class AdvertKind { Interstitial, Rewarded };

// One of the game's own features a card promotes: its text ids and the card's colours for it.
struct AdvertPromotion {
    static constexpr bool kIsRecord = true;
    std::string title;   // text ids
    std::string action;
    Color top{1}, bottom{1}, accent{1}; // the panel's gradient, the emblem
};

class AdvertCard : public OverlayCard {
public:
    AdvertKind kind = AdvertKind::Interstitial;
    float countdownSeconds = 3;   // real seconds until it may be closed (rewarded: until the reward)
    bool autoClose = false;       // closes itself when the countdown ends (headless runs, scripted play)
    int promotion = 0;            // which of `promotions` it shows (any number: it wraps)
    std::vector<AdvertPromotion> promotions;
    std::function<void()> onRewardEarned;
    std::function<void()> onClosed;
    std::function<std::string(const std::string&)> text; // text by id

    // The template's parts. The labels hold text ids, filled from the text table when the card shows.
    Ref<ShapeRectangle> panel;      // coloured by the promotion
    Ref<ShapeDisc> glow, emblem;    // the promotion's emblem
    Ref<TextRenderer> title, actionText, label, countdownText, closeLabel, rewardText;
    Ref<ShapeDisc> countdownRing;
    Ref<SimpleButton> closeButton, skipButton;

    // Copies the card's template into the scene that survives loads; null (logged) when it is broken.
    static AdvertCard* Show(World& world, AdvertKind kind, float countdownSeconds, bool autoClose, int promotion,
                            std::function<std::string(const std::string&)> text);

    void Update() override;

    float remainingSeconds() const { return remaining_; }
    bool rewardEarned() const { return rewardEarned_; }
    bool closable() const;
    // The player's close (or skip, on a rewarded card before its reward): the same path a tap takes.
    void Close();
    void CheckParts(PartCheck& check) const override;

private:
    void Build();
    void Promote(const AdvertPromotion& promo, const std::function<std::string(const std::string&)>& text);
    void Refresh();

    float remaining_ = 0;
    bool rewardEarned_ = false;
    bool closed_ = false;
};

// A strip at the bottom of the screen where a banner advert would be.
class AdvertBanner : public OverlayCard {
public:
    Ref<TextRenderer> label, promo; // text ids in the template, filled from the text table

    static AdvertBanner* Show(World& world, std::function<std::string(const std::string&)> text);
    // The game goes on under a banner.
    bool TakesPointer() const override { return false; }
    // Keeps the label at the strip's left end and the promotion in the room beside it on any screen
    // shape (the overlay camera sees a fixed height, so the width changes with the aspect).
    void Update() override;
    void CheckParts(PartCheck& check) const override;
};

// `gravhand --scene AdvertPreview`: a rewarded advert and the banner alone, for looking at them.
void RegisterAdvertPreviewScene();

} // namespace gh::game
