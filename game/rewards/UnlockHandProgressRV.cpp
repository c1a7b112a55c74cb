/*
 * Shows on the win screen how far the player is toward the next progress skin and, when that skin
 * is due, offers it for a rewarded video. Awake picks the skin and decides from the fraction of
 * GameManager's unlockLevel whether this win fills the ring or completes it. A completed ring
 * leads, through a timed call, to showClaim, which swaps the ring for the spinning hand and the
 * claim button. ClaimSkin then plays the video, and its reward report runs giveSkinReward, which
 * grants the skin and moves on to the next level.
 */
#include "game/rewards/UnlockHandProgressRV.h"
#include "engine/core/Format.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/shapes/ShapeDisc.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/GameManager.h"
#include "game/play/HandModel.h"
#include "game/core/LevelContracts.h"
#include "game/art/HandSkin.h"
#include "game/rewards/SkinDisplay.h"
#include <cmath>

namespace gh::game {

GH_REFLECT(UnlockHandProgressRV)
{
    t.Field("percentText", &UnlockHandProgressRV::percentText);
    t.Field("percentRing", &UnlockHandProgressRV::percentRing);
    t.Field("handModel", &UnlockHandProgressRV::handModel);
    t.Field("sleeveModel", &UnlockHandProgressRV::sleeveModel);
    t.Field("gotIt", &UnlockHandProgressRV::gotIt);
    t.Field("starBurst", &UnlockHandProgressRV::starBurst);
    t.Field("claimBtn", &UnlockHandProgressRV::claimBtn);
    t.Field("skin", &UnlockHandProgressRV::skin);
    t.Field("isClaiming", &UnlockHandProgressRV::isClaiming);
    t.Field("directionalLight", &UnlockHandProgressRV::directionalLight);
    t.Field("animator", &UnlockHandProgressRV::animator);
    t.Field("handRoot", &UnlockHandProgressRV::handRoot);
    t.Method("ClaimSkin", &UnlockHandProgressRV::ClaimSkin);
}

// The value is widened to double before the multiplication, so the product is not first rounded to
// a nearby half: 0.125 gives 12.5 and "12%", while 0.375 gives 37.5 and "38%".
std::string PercentText(float p) { return std::to_string(int(std::nearbyint(double(p) * 100.0))) + "%"; }

HandSkin* UnlockHandProgressRV::ChooseSkin(float unlockLevel, const std::vector<Ref<HandSkin>>& progressSkins,
                                           const std::function<bool(const std::string&)>& owned)
{
    // The 0.05 keeps a counter that has just reached a whole number in the period it completes:
    // 2.02 gives trunc(1.97) = 1, the same index as 1.34 and 1.67, while 2.34 moves on to 2.
    auto b = int64_t(std::trunc(double(unlockLevel) - 0.05));
    auto n = int64_t(progressSkins.size());
    for (int64_t i = 0; i < n; ++i) {
        // The second remainder keeps the index in 0..n-1 even for a negative b, as a C++ remainder
        // takes the sign of its dividend. With n = 3 and b = 4 the order is 1, 2, 0. An empty list
        // does not enter the loop, so there is no division by zero.
        int64_t k = ((i + b) % n + n) % n;
        HandSkin* s = progressSkins[size_t(k)].get();
        if (s && !owned(s->id)) return s;
    }
    return nullptr;
}

void UnlockHandProgressRV::Awake()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->RVProgress) {
        isClaiming = false;
        gameObject().SetActive(false);
        return;
    }
    skin = nullptr;
    isClaiming = false;
    PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
    // A skin counts as owned once its id exists as a key in the store, whatever value is kept
    // under it.
    skin = ChooseSkin(gm->unlockLevel, gm->progressSkins, [&](const std::string& id) { return prefs.HasKey(id); });
    if (!skin) {
        gameObject().SetActive(false);
        return;
    }
    if (handModel) FindHandParts(handModel->gameObject(), handModel, sleeveModel);
    else FindHandParts(gameObject(), handModel, sleeveModel);
    ShowSkin(skin.get(), handModel, sleeveModel);
    if (!handRoot) {
        if (auto* model = gameObject().GetComponentInChildren<HandModel>(true)) handRoot = &model->gameObject();
    }

    float f = gm->unlockLevel - std::trunc(gm->unlockLevel);
    Log::Info("UNLOCKPROGRESSRV:" + FormatFloat(f));
    float target = f, duration = 1;
    // A fraction under 0.05 means the counter has just passed a whole number, so 3.02 is shown as
    // a full ring, not as 2%. The 1.7 seconds before showClaim are the 0.8 delay plus the 0.9 run
    // of the tween below, so these three numbers must change together.
    if (f < 0.05f) {
        Log::Info("UNLOCKSKIN!");
        target = 1;
        isClaiming = true;
        Invoke("showClaim", [this] { showClaim(); }, 1.7f);
        duration = 0.9f;
    }
    // The ring runs just the last quarter up to its target, on a claim from 75% to 100%. The start
    // is shown at once because the tween waits 0.8 seconds.
    float start = target - 0.25f;
    ShowProgress(start);
    Tween::To<float>(*this, start, target, duration, [this](float p) { ShowProgress(p); }).SetDelay(0.8f);
}

// The arc shrinks as p grows: its end goes from 7.87 at p = 0 to 1.57 at p = 1, about one full
// turn in radians, while the light turns from -190 to -55 degrees.
void UnlockHandProgressRV::ShowProgress(float p)
{
    if (directionalLight) directionalLight->transform().SetLocalEulerAngles(Vector3(0, 135 * p - 190, 0));
    if (percentText) percentText->text = PercentText(p);
    if (percentRing) percentRing->angleEnd = 7.87f - 6.3f * p;
}

void UnlockHandProgressRV::showClaim()
{
    if (claimBtn) claimBtn->SetActive(true);
    if (starBurst) starBurst->SetActive(true);
    if (percentRing)
        if (Transform* ringParent = percentRing->transform().parent()) ringParent->gameObject().SetActive(false);
    if (percentText) percentText->gameObject().SetActive(false);
    if (handRoot)
        if (Transform* parent = handRoot->transform().parent()) {
            Tween::Scale(*parent, parent->localScale() * 1.5f, 0.25f);
            // A turn about the upright axis: the hand shows all its sides, as on a turntable.
            Tween::LocalRotate(*parent, Vector3(0, 360, 0), 2.0f).SetRelative().SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
        }
    if (starBurst) Tween::PunchScale(starBurst->transform(), Vector3(1.5f), 0.3f, 10, 1);
    if (animator) animator->SetEnabled(true);
    GameManager* gm = GameManager::Instance.get();
    // The flag keeps a repeated call from adding a second listener.
    if (gm && !listening_) {
        listening_ = true;
        // A video closed without its reward still takes the claim away: there is no second try.
        gm->OnRewardedClosed.AddListener(this, [this] { onAdClosed(); });
    }
    InvokeRepeating("changePose", [this] { changePose(); }, 0.8f, 0.8f);
}

void UnlockHandProgressRV::changePose()
{
    static const char* kPoses[] = {"Peace", "Point", "Gun", "Spread"};
    // The hand model's own poses stand in for the four gestures it has no clip for.
    static const char* kModelPoses[] = {"OK", "Point", "ThumbUp", "Idle"};
    // Both tables hold four entries in matching order, so one index serves either route; a new
    // pose needs an entry in both and a wider range.
    int i = world().random.Range(0, 4);
    if (animator && animator->controller) animator->SetTrigger(kPoses[i]);
    else if (handRoot)
        if (auto* model = handRoot->GetComponent<HandModel>()) model->Pose(kModelPoses[i]);
}

void UnlockHandProgressRV::ClaimSkin()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || granted_) return;
    gm->RewardedWatchedInLevel = true;
    video_.onRewarded = [] {
        if (GameManager* core = GameManager::Instance.get()) core->RewardedWatchedInLevel = true;
    };
    video_.Show(*this, [this] { giveSkinReward(); });
}

void UnlockHandProgressRV::onAdClosed()
{
    GameManager* gm = GameManager::Instance.get();
    // A close reported for another placement must leave this button alone.
    if (!gm || gm->lastRewarded != kPlacement) return;
    if (claimBtn) claimBtn->SetActive(false);
    gm->RewardedWatchedInLevel = true;
}

void UnlockHandProgressRV::OnDestroy() { video_.Release(); }

void UnlockHandProgressRV::giveSkinReward()
{
    GameManager* gm = GameManager::Instance.get();
    // A second report of the same video must not grant again or start the next level twice.
    if (!gm || granted_ || !skin) return;
    granted_ = true;
    Log::Info("Rewarded AD COMPLETED - SKIN ");
    gm->RewardedWatchedInLevel = true;
    skin->locked = false;
    gm->unlockSkin(skin.get());
    // The cast gives null when there is no player or it is not a PlayerLife; the unlock above
    // stands either way.
    if (auto* life = dynamic_cast<PlayerLife*>(gm->player.get())) life->setSkin(skin.get());
    if (gotIt) gotIt->SetActive(true);
    if (claimBtn) claimBtn->SetActive(false);
    Invoke("StartNextLevel", [] {
        if (GameManager* core = GameManager::Instance.get()) core->StartNextLevel();
    }, 1.0f);
}

} // namespace gh::game
