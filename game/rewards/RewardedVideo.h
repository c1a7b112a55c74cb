// Pays a rewarded video's reward once, for its own placement. Every screen that offers a video owns
// one of these, named by the placement(s) it asks for:
//
//     RewardedVideo video_{{"DoubleCoins"}};
//     void Offer()   { video_.Show(*this, [this] { pay(); }); }
//     void OnDestroy() override { video_.Release(); }
//
// The game core relays every video's reward and close reports to all listeners, in either order, and
// sometimes twice. For each Show() this pays at most once, and only when the game core's
// `lastRewarded` is one of its placements: as soon as the reward is reported when the video is not
// marked as showing, else when it closes after the reward. A close without a reward pays nothing, and
// reports for another screen's placement are ignored.
//
// Each reward report for the placement logs `rewardLog` (empty: nothing); `onRewarded` runs at the
// first one (hide the offer, mark the video watched) before any pay.
#pragma once
#include "engine/core/EventList.h"
#include <functional>
#include <string>
#include <vector>

namespace gh {
class Component;
}

namespace gh::game {

class RewardedVideo {
public:
    explicit RewardedVideo(std::vector<std::string> placements, std::string rewardLog = "REWARD COMPLETED - COINS");
    RewardedVideo(const RewardedVideo&) = delete;
    RewardedVideo& operator=(const RewardedVideo&) = delete;

    // Asks the game core for a video for `placement` (empty: the first of this helper's placements).
    // The first call adds the listeners, bound to `owner` (they fall silent once it is destroyed).
    // `marksShowing` false: the reward pays as soon as it is reported, not at the close.
    void Show(Component& owner, std::function<void()> pay, const std::string& placement = {}, bool marksShowing = true);
    // Removes the listeners from the game core (the owner's OnDestroy).
    void Release();

    std::function<void()> onRewarded;

    // The video asked for and not yet closed.
    bool showing() const { return showing_; }
    // The reward of the current request was reported (and not yet paid, or just paid).
    bool rewarded() const { return rewarded_; }
    // A request is outstanding: asked for and not yet paid.
    bool requested() const { return requested_; }
    // The placement of the last request.
    const std::string& placement() const { return placement_; }

private:
    bool Mine() const;
    void OnReward();
    void OnClosed();
    void Pay();

    std::vector<std::string> placements_;
    std::string rewardLog_;
    std::string placement_;
    std::function<void()> pay_;
    bool listening_ = false;
    bool requested_ = false;
    bool showing_ = false;
    bool rewarded_ = false;
    ListenerId rewardListener_ = 0;
    ListenerId closedListener_ = 0;
};

} // namespace gh::game
