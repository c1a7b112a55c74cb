// The win screen's hand skin progress with its claim: a ring that fills a third per win toward the next
// skin of the progress list, and on the win that completes it a spinning hand with a button to claim
// the skin for a rewarded video. The win screen reads only whether a claim is offered (`isClaiming`).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/rewards/RewardedVideo.h"
#include <functional>
#include <string>
#include <vector>

namespace gh {
class Animator;
class MeshRenderer;
class ShapeDisc;
class SkinnedMeshRenderer;
class TextRenderer;
} // namespace gh

namespace gh::game {

class HandSkin;

class UnlockHandProgressRV : public Component {
public:
    Ref<TextRenderer> percentText;
    Ref<ShapeDisc> percentRing;
    Ref<SkinnedMeshRenderer> handModel;
    Ref<MeshRenderer> sleeveModel;
    Ref<GameObject> gotIt;
    Ref<GameObject> starBurst;
    Ref<GameObject> claimBtn;
    Ref<HandSkin> skin;
    // A skin claim is offered on this win; decided before the win screen starts.
    bool isClaiming = false;
    Ref<GameObject> directionalLight;
    Ref<Animator> animator;
    // Where the hand model lives (the claim scales and spins it); found from `handModel` when empty.
    Ref<GameObject> handRoot;

    static constexpr const char* kPlacement = "UnlockSkinProgression";

    void Awake() override;
    void OnDestroy() override;
    void ClaimSkin();
    void showClaim();
    void changePose();
    void onAdClosed();
    void giveSkinReward();
    // What the widget shows for a progress value p (0..1).
    void ShowProgress(float p);

    // The progress skin of the counter's period: the first not-owned one from index trunc(counter - 0.05)
    // on, wrapping; none when all are owned.
    static HandSkin* ChooseSkin(float unlockLevel, const std::vector<Ref<HandSkin>>& progressSkins,
                                const std::function<bool(const std::string&)>& owned);

private:
    RewardedVideo video_{{kPlacement}, ""};
    bool listening_ = false;
    bool granted_ = false;
};

// The whole number nearest to 100 × p, halves to even, followed by "%".
std::string PercentText(float p);

} // namespace gh::game
