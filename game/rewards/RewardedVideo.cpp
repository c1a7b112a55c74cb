/*
 * Turns the game core's broadcast reward and close reports into one payment per request. Show
 * stores the callback and asks for the video, OnReward and OnClosed drop reports for other
 * placements, and whichever of them completes the pair calls Pay. The flags requested_, showing_
 * and rewarded_ carry the state between reports.
 */
#include "game/rewards/RewardedVideo.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include <algorithm>

namespace gh::game {

RewardedVideo::RewardedVideo(std::vector<std::string> placements, std::string rewardLog)
    : placements_(std::move(placements)), rewardLog_(std::move(rewardLog))
{
}

void RewardedVideo::Show(Component& owner, std::function<void()> pay, const std::string& placement, bool marksShowing)
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    placement_ = placement.empty() && !placements_.empty() ? placements_.front() : placement;
    if (std::find(placements_.begin(), placements_.end(), placement_) == placements_.end()) {
        Log::Error("RewardedVideo: placement \"" + placement_ + "\" is not one this offer pays for");
        return;
    }
    if (!listening_) {
        rewardListener_ = gm->OnRewardedReward.AddListener(&owner, [this] { OnReward(); });
        closedListener_ = gm->OnRewardedClosed.AddListener(&owner, [this] { OnClosed(); });
        listening_ = true;
    }
    // The state is set before the call, so a report that arrives during showRewarded already finds
    // it.
    pay_ = std::move(pay);
    requested_ = true;
    rewarded_ = false;
    showing_ = marksShowing;
    gm->showRewarded(placement_);
}

void RewardedVideo::Release()
{
    GameManager* gm = GameManager::Instance.get();
    if (gm && listening_) {
        gm->OnRewardedReward.RemoveListener(rewardListener_);
        gm->OnRewardedClosed.RemoveListener(closedListener_);
    }
    listening_ = false;
}

bool RewardedVideo::Mine() const
{
    GameManager* gm = GameManager::Instance.get();
    return gm && requested_ && gm->lastRewarded == placement_;
}

void RewardedVideo::OnReward()
{
    if (!Mine()) return;
    if (!rewardLog_.empty()) Log::Info(rewardLog_);
    // A repeated report is logged again but goes no further.
    if (rewarded_) return;
    rewarded_ = true;
    if (onRewarded) onRewarded();
    // If the close came first, showing_ is already false and the reward pays here; otherwise
    // OnClosed pays.
    if (!showing_) Pay();
}

void RewardedVideo::OnClosed()
{
    if (!Mine()) return;
    showing_ = false;
    if (rewarded_) Pay();
}

void RewardedVideo::Pay()
{
    // Clearing requested_ makes Mine reject later reports for this request.
    if (!requested_) return;
    requested_ = false;
    showing_ = false;
    // Moved out first: paying may start the next request.
    auto pay = std::move(pay_);
    pay_ = nullptr;
    if (pay) pay();
}

} // namespace gh::game
