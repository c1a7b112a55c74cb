// The full-screen card the local advert provider shows: a promotion of one of the game's own
// features, a countdown ring, a close button once it may be closed, and, for a rewarded video, the
// "reward earned" state. It lives in the scene that survives loads (an interstitial covers the scene
// change behind it), draws on its own overlay camera above every screen, and takes the pointer from
// the game while it is up.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include <functional>
#include <string>

namespace gh {
class GameObject;
class ShapeDisc;
class ShapeRectangle;
class TextRenderer;
} // namespace gh

namespace gh::game {

enum class AdvertKind { Interstitial, Rewarded };

class AdvertCard : public Component {
public:
    AdvertKind kind = AdvertKind::Interstitial;
    float countdownSeconds = 3;   // real seconds until it may be closed (rewarded: until the reward)
    bool autoClose = false;       // closes itself when the countdown ends (headless runs, scripted play)
    int promotion = 0;            // which feature it shows
    std::function<void()> onRewardEarned;
    std::function<void()> onClosed;
    std::function<std::string(const std::string&)> text; // text by id

    // Builds a card and its camera in the scene that survives loads.
    static AdvertCard* Show(World& world, AdvertKind kind, float countdownSeconds, bool autoClose, int promotion,
                            std::function<std::string(const std::string&)> text);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    float remainingSeconds() const { return remaining_; }
    bool rewardEarned() const { return rewardEarned_; }
    bool closable() const;
    // The player's close (or skip, on a rewarded card before its reward): the same path a tap takes.
    void Close();
    // For tools that tap the card like a player: its close button and the camera that draws it.
    const GameObject* closeButton() const;
    const GameObject* cameraObject() const;

private:
    void Build();
    void Refresh();
    bool Hit(const GameObject* button, float halfWidth, float halfHeight) const;

    float remaining_ = 0;
    bool rewardEarned_ = false;
    bool closed_ = false;
    bool overlayPushed_ = false;
    Ref<GameObject> closeButton_, skipButton_;
    Ref<TextRenderer> countdownText_, closeLabel_, rewardText_;
    Ref<ShapeDisc> ring_;
    Ref<GameObject> camera_;
};

// A strip at the bottom of the screen where a banner advert would be.
class AdvertBanner : public Component {
public:
    static AdvertBanner* Show(World& world, std::function<std::string(const std::string&)> text);
    // Keeps the label at the strip's left end and the promotion in the room beside it on any screen
    // shape (the overlay camera sees a fixed height, so the width changes with the aspect).
    void Update() override;

private:
    Ref<TextRenderer> label_, promo_;
};

} // namespace gh::game
