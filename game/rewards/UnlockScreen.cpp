/*
 * Leads the player from the progress shown after a win to a skin offered for a rewarded video.
 * UnlockProgressUI picks the target skin from the level count, animates bar, door and percentage,
 * and, if the skin is due, creates an UnlockScreen and passes it the skin. That screen counts down
 * and closes itself unless the player asks for the video. The reward report stores and puts on the
 * skin, then moves the hand model to a SkinsAfterRewardedUI before the offer hides. GameManager
 * supplies the level, the skin list and the main screen that the offer covers.
 */
#include "game/rewards/UnlockScreen.h"
#include "engine/anim/Tween.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/shapes/ShapeDisc.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/LevelContracts.h"
#include "game/art/HandSkin.h"
#include "game/rewards/SkinDisplay.h"
#include "game/rewards/UnlockHandProgressRV.h"
#include "game/ui/SimpleButton.h"
#include <algorithm>

namespace gh::game {

GH_REFLECT(SkinsAfterRewardedUI)
{
    t.Field("handParent", &SkinsAfterRewardedUI::handParent);
    t.Method("Close", &SkinsAfterRewardedUI::Close);
}

GH_REFLECT(UnlockScreen)
{
    t.Field("handSkin", &UnlockScreen::handSkin);
    t.Field("hand", &UnlockScreen::hand);
    t.Field("handMesh", &UnlockScreen::handMesh);
    t.Field("sleeveMesh", &UnlockScreen::sleeveMesh);
    t.Field("countDownDisc", &UnlockScreen::countDownDisc);
    t.Field("countDownText", &UnlockScreen::countDownText);
    t.Field("countDownSeconds", &UnlockScreen::countDownSeconds);
    t.Field("getButton", &UnlockScreen::getButton);
    t.Field("noThanks", &UnlockScreen::noThanks);
    t.Field("skinsAfterRewardedUI", &UnlockScreen::skinsAfterRewardedUI);
    t.Method("getSkin", &UnlockScreen::getSkin);
    t.Method("onNoThanks", &UnlockScreen::onNoThanks);
}

GH_REFLECT(UnlockProgressUI)
{
    t.Field("hand", &UnlockProgressUI::hand);
    t.Field("handMesh", &UnlockProgressUI::handMesh);
    t.Field("sleeveMesh", &UnlockProgressUI::sleeveMesh);
    t.Field("percentText", &UnlockProgressUI::percentText);
    t.Field("percentBar", &UnlockProgressUI::percentBar);
    t.Field("door", &UnlockProgressUI::door);
    t.Field("doorShadow", &UnlockProgressUI::doorShadow);
    t.Field("target", &UnlockProgressUI::target);
    t.Field("unlockPercent", &UnlockProgressUI::unlockPercent);
    t.Field("unlockStartPercent", &UnlockProgressUI::unlockStartPercent);
    t.Field("willUnlock", &UnlockProgressUI::willUnlock);
    t.Field("unlockScreenPrefab", &UnlockProgressUI::unlockScreenPrefab);
    t.Field("continueButtonWinScreen", &UnlockProgressUI::continueButtonWinScreen);
}

namespace {
// Tweens are killed by this id alone, not by screen, so another tween in the world should not
// reuse it.
constexpr const char* kCountId = "count";

void ShowMainUI(bool on)
{
    GameManager* gm = GameManager::Instance.get();
    if (gm && gm->mainUI) gm->mainUI->gameObject().SetActive(on);
}
} // namespace

// ---- after the grant -----------------------------------------------------------------------------

void SkinsAfterRewardedUI::Close() { world().Destroy(gameObject()); }

// ---- the offer -----------------------------------------------------------------------------------

void UnlockScreen::Start()
{
    started_ = true;
    if (handSkin) {
        if (hand) FindHandParts(*hand, handMesh, sleeveMesh);
        ShowSkin(handSkin.get(), handMesh, sleeveMesh);
    }
    if (getButton) getButton->onMouseDown.AddListener(this, [this] { getSkin(); });
    if (noThanks) noThanks->onMouseDown.AddListener(this, [this] { onNoThanks(); });
    if (countDownDisc) angEnd = countDownDisc->angleEnd;
    countDown();
}

// Hide works through SetActive, so closing the offer for whatever reason brings the main screen
// back by way of OnDisable.
void UnlockScreen::OnEnable() { ShowMainUI(false); }
void UnlockScreen::OnDisable() { ShowMainUI(true); }

void UnlockScreen::OnDestroy()
{
    video_.Release();
    ShowMainUI(true);
    world().Sub<Tweens>().Kill(kCountId);
}

void UnlockScreen::countDown()
{
    if (countDownSeconds <= 0 && !gettingSkin) {
        Invoke("shrink", [this] {
            // The player can still press the get button during the shrink, so gettingSkin is
            // tested once more before hiding.
            Tween::Scale(transform(), 0.65f, 0.25f).SetEase(Ease::InBack).OnComplete([this] {
                if (!gettingSkin) Hide();
            });
        }, 0.05f);
        return;
    }
    if (countDownText) countDownText->text = std::to_string(countDownSeconds);
    // The ring goes from 7.85 down to 1.57, a span of 6.28 or one full turn in radians, at an even
    // pace.
    angEnd = 7.85f;
    Tween::To<float>(*this, 7.85f, 1.57f, 1.25f, [this](float a) {
        angEnd = a;
        if (countDownDisc) countDownDisc->angleEnd = a;
    }).SetEase(Ease::Linear).SetId(kCountId).OnComplete([this] { countDown(); });
    countDownSeconds -= 1;
}

void UnlockScreen::getSkin()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || granted_) return;
    // Set before the video starts, because countDown reads it to decide whether it may close the
    // screen.
    gettingSkin = true;
    if (countDownText) countDownText->gameObject().SetActive(false);
    if (countDownDisc) countDownDisc->gameObject().SetActive(false);
    video_.Show(*this, [this] { gotSkin(); }, {}, false);
}

void UnlockScreen::gotSkin()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || granted_ || !handSkin) return;
    // Marked before the grant steps, so a second report of the same video stops at the check
    // above.
    granted_ = true;
    Log::Info("Rewarded AD COMPLETED - SKIN ");
    gm->RewardedWatchedInLevel = true;
    handSkin->locked = false;
    gm->handSkin = handSkin;
    if (auto* life = dynamic_cast<PlayerLife*>(gm->player.get())) life->setSkin(handSkin.get());
    PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
    // The id as a key records ownership, the same key UnlockHandProgressRV looks for when it skips
    // owned skins; "skin" holds the id of the worn one. Save comes after both, so they are written
    // together.
    prefs.SetInt(handSkin->id, 1);
    prefs.SetString("skin", handSkin->id);
    prefs.Save();
    if (skinsAfterRewardedUI)
        if (GameObject* after = Instantiate(*skinsAfterRewardedUI)) {
            auto* ui = after->GetComponentInChildren<SkinsAfterRewardedUI>(true);
            if (hand && ui && ui->handParent) {
                // The hand has to leave this screen before Hide below, or it would be switched off
                // along with it. Position is set in world space and scale relative to the new
                // parent, so both come after SetParent.
                hand->transform().SetParent(&ui->handParent->transform());
                hand->transform().SetPosition(Vector3(0.1f, 0, 0));
                hand->transform().SetLocalScale(Vector3(12, 12, 12));
            }
        }
    Log::Info("getskin");
    world().Sub<Tweens>().Kill(kCountId);
    Hide();
}

void UnlockScreen::onNoThanks()
{
    Hide();
    world().Sub<Tweens>().Kill(kCountId);
}

void UnlockScreen::Hide() { gameObject().SetActive(false); }

// ---- the door progress ---------------------------------------------------------------------------

bool UnlockProgressUI::Choose(int32_t L, const std::vector<Ref<HandSkin>>& sortedSkins)
{
    target = nullptr;
    willUnlock = false;
    if (sortedSkins.empty() || !sortedSkins.back()) return false;
    int32_t last = sortedSkins.back()->unlockLevel;
    // Past the last skin's level the skins still locked take turns, each turn four levels long.
    // With last = 10, two locked skins and L = 15, the index is (5 / 4) % 2 = 1 and the fill is 15
    // % 4 = 3 quarters, or 0.75, starting from 0.55. At L = 16 the skin is due and the fill runs
    // from 0.8 to 1.
    if (L > last) {
        std::vector<HandSkin*> lockedSkins;
        for (auto& s : sortedSkins)
            if (s && s->locked) lockedSkins.push_back(s.get());
        if (lockedSkins.empty()) return false;
        auto c = int64_t(lockedSkins.size());
        target = lockedSkins[size_t(((int64_t(L) - last) / 4) % c)];
        if (L % 4 == 0) {
            willUnlock = true;
            unlockPercent = 1;
        } else {
            unlockPercent = float(L % 4) * 0.25f;
        }
        unlockStartPercent = unlockPercent - 0.2f;
        return true;
    }
    for (size_t j = 0; j < sortedSkins.size(); ++j) {
        HandSkin* s = sortedSkins[j].get();
        if (!s) continue;
        Log::Info("skinloop " + s->id + " level:" + std::to_string(L));
        // The first skin whose level is not yet passed becomes the target, locked or not; Start
        // makes the locked check.
        if (s->unlockLevel < L) continue;
        target = s;
        if (s->unlockLevel == L) willUnlock = true;
        // Progress is measured from the previous skin's level, or from 0 for the first skin. With
        // skins at 4 and 8 and L = 6, the fill is 2 / 4 = 0.5 and starts at 1 / 4 = 0.25, where
        // the win before left it.
        int32_t prev = j == 0 || !sortedSkins[j - 1] ? 0 : sortedSkins[j - 1]->unlockLevel;
        float span = float(s->unlockLevel - prev);
        // Two skins on the same level leave no span to fill: the second is simply due.
        unlockPercent = span > 0 ? float(L - prev) / span : 1.0f;
        unlockStartPercent = span > 0 ? float(L - prev - 1) / span : 0.0f;
        return true;
    }
    return false;
}

void UnlockProgressUI::Start()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->RVFlow) {
        gameObject().SetActive(false);
        return;
    }
    int32_t L = gm->levelIndex;
    PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
    // A stored start level above zero moves the count's origin: level 12 with a start of 9 counts
    // as 3, and a level before the start counts as 0.
    if (int32_t start = prefs.GetInt("unlockstartlevel", 0); start > 0) L = std::max(0, L - start);
    // The result can be ignored because a false return leaves target null, which the next check
    // covers.
    Choose(L, gm->sortedSkins);
    if (target && target->locked) {
        if (hand) FindHandParts(*hand, handMesh, sleeveMesh);
        ShowSkin(target.get(), handMesh, sleeveMesh);
        // At L = 0 the start comes out below zero, for example -1 / 5 = -0.2 for a first skin at
        // level 5, and would show as a negative percentage.
        unlockStartPercent = std::max(unlockStartPercent, 0.0f);
        animateIn(1, 1.25f);
        if (willUnlock) {
            if (continueButtonWinScreen) continueButtonWinScreen->SetActive(false);
            // The animation ends after 1.25 + 1 = 2.25 seconds, so the offer follows just behind
            // it. The continue button stays hidden until showUnlock brings it back.
            Invoke("showUnlock", [this] { showUnlock(); }, 2.4f);
        }
        return;
    }
    gameObject().SetActive(false);
    // Choose may have set this for a skin that is already unlocked, for which there is no offer.
    willUnlock = false;
}

void UnlockProgressUI::animateIn(float time, float delay)
{
    // Both ends are copied first, because the last tween below writes its running value into
    // unlockStartPercent.
    float s = unlockStartPercent, u = unlockPercent;
    if (percentBar) {
        Transform& t = percentBar->transform();
        Vector3 sc = t.localScale();
        t.SetLocalScale(Vector3(s, sc.y, sc.z));
        Tween::Scale(t, Vector3(u, sc.y, sc.z), time).SetDelay(delay);
    }
    if (percentText) percentText->text = PercentText(s);
    if (door) {
        // A full door stands at 70 degrees. Going from 0.25 to 0.5 turns it from 17.5 to 35, and
        // OutBack swings it slightly past that before it settles.
        Transform& t = door->transform();
        t.SetLocalEulerAngles(Vector3(70 * s, 0, -180));
        Tween::LocalRotate(t, Vector3(70 * u, 0, -180), time).SetDelay(delay).SetEase(Ease::OutBack);
    }
    if (doorShadow) {
        Transform& t = doorShadow->transform();
        // The shadow loses up to a quarter of its height as the door opens: 0.9375 at 0.25 and
        // 0.875 at 0.5.
        t.SetLocalScale(Vector3(1, 1 - 0.25f * s, 1));
        Tween::Scale(t, Vector3(1, 1 - 0.25f * u, 1), time).SetDelay(delay).SetEase(Ease::OutBack);
    }
    Tween::To<float>(*this, s, u, time, [this](float v) {
        unlockStartPercent = v;
        if (percentText) percentText->text = PercentText(v);
    }).SetDelay(delay);
}

void UnlockProgressUI::showUnlock()
{
    // Taken over meanwhile (the ability offer, the chest screen): the offer waits for another win.
    if (!gameObject().activeInHierarchy()) return;
    if (unlockScreenPrefab && !unlockScreen) {
        unlockScreen = Instantiate(*unlockScreenPrefab);
        // The skin must be set before the new screen's Start runs, as Start dresses the hand from
        // it.
        if (unlockScreen) unlockScreen->handSkin = target;
    }
    Log::Info("SHOW UNLOCK SCREEN");
    if (continueButtonWinScreen) continueButtonWinScreen->SetActive(true);
    gameObject().SetActive(false);
}

} // namespace gh::game
