/*
 * Runs the bonus screen where keys open chests for coins or a hand skin, and the small key display
 * shown during play. ChestScreen deals the prizes when it starts; a pressed ChestButton asks
 * OpenChest for the next one, then pays it out and animates itself. The key count lives in the
 * GameManager, and the screen's Update watches it to redraw the icons and to offer more keys for a
 * video. Leaving clears the keys and starts the next level.
 */
#include "game/rewards/ChestScreen.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/anim/TweenAnimation.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/shapes/ShapeGroup.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/GameManager.h"
#include "game/art/HandSkin.h"
#include "game/rewards/SkinDisplay.h"
#include "game/rewards/WinCoinsEffect.h"
#include "game/services/GameServices.h"

namespace gh::game {

GH_REFLECT_DERIVED(ChestButton, SimpleButton)
{
    t.Field("OpenChestTween", &ChestButton::OpenChestTween);
    t.Field("HideChestTween", &ChestButton::HideChestTween);
    t.Field("coinReward", &ChestButton::coinReward);
    t.Field("ChestScreen", &ChestButton::ChestScreen);
    t.Field("open", &ChestButton::open);
    t.Field("coinFxPrefab", &ChestButton::coinFxPrefab);
    t.Field("coinFeedback", &ChestButton::coinFeedback);
    t.Field("skinFeedback", &ChestButton::skinFeedback);
    t.Method("onDown", &ChestButton::onDown);
}

GH_REFLECT(ChestScreen)
{
    t.Field("keysLeft", &ChestScreen::keysLeft);
    t.Field("deck", &ChestScreen::deck);
    t.Field("winAmounts", &ChestScreen::winAmounts);
    t.Field("ClaimKeysButton", &ChestScreen::ClaimKeysButton);
    t.Field("NoThanks", &ChestScreen::NoThanks);
    t.Field("openedChests", &ChestScreen::openedChests);
    t.Field("keys", &ChestScreen::keys);
    t.Field("hand", &ChestScreen::hand);
    t.Field("sleeve", &ChestScreen::sleeve);
    t.Field("skinToUnlock", &ChestScreen::skinToUnlock);
    t.Field("HandChest", &ChestScreen::HandChest);
    t.Field("handPreview", &ChestScreen::handPreview);
    t.Method("claimKeys", &ChestScreen::claimKeys);
    t.Method("OnNoThanks", &ChestScreen::OnNoThanks);
}

GH_REFLECT(KeysUI)
{
    t.Field("keysActive", &KeysUI::keysActive);
    t.Field("inner", &KeysUI::inner);
    t.Method("show", &KeysUI::show);
    t.Method("hide", &KeysUI::hide);
}

namespace {
// Icon i is lit while keys is greater than i, so 2 keys light icons 0 and 1 and hide the third.
void ShowIcons(const std::vector<Ref<ShapeGroup>>& icons, int32_t keys)
{
    for (size_t i = 0; i < icons.size(); ++i)
        ShowIfPresent(icons[i], keys > int32_t(i));
}
void Play(const Ref<GameObject>& feedback)
{
    if (feedback)
        if (auto* f = feedback->GetComponent<FeedbackPlayer>()) f->PlayFeedbacks();
}
} // namespace

// ---- one chest -----------------------------------------------------------------------------------

void ChestButton::Start()
{
    SimpleButton::Start();
    GameManager* gm = GameManager::Instance.get();
    if (gm) gm->keys = 3;
    // A fallback for a chest with no screen assigned: the nearest ancestor that has one is taken.
    // The member shares its name with the class, hence the full gh::game:: spelling of the type.
    if (!ChestScreen)
        for (Transform* p = transform().parent(); p && !ChestScreen; p = p->parent())
            if (auto* s = p->gameObject().GetComponent<gh::game::ChestScreen>()) ChestScreen = s;
    // Both tweens are held here until onDown plays them.
    if (OpenChestTween) OpenChestTween->Pause();
    if (HideChestTween) HideChestTween->Pause();
    // An endless sway of 8 degrees, kept in a member so that onDown can stop it.
    rotateTween = Tween::LocalRotate(transform(), Vector3(0, 0, 8), 0.8f)
                      .SetRelative()
                      .SetEase(Ease::InOutQuad)
                      .SetLoops(-1, LoopType::Yoyo);
    onMouseDown.AddListener(this, [this] { onDown(); });
}

void ChestButton::onDown()
{
    if (open || !ChestScreen) return;
    int32_t p = ChestScreen->OpenChest();
    // A negative answer means nothing was opened, for example because no key was left. The chest
    // stays shut and can be pressed again once there are keys.
    if (p < 0) return;
    GameManager* gm = GameManager::Instance.get();
    // The skin prize is a marker and not an amount of coins, so it must be told apart before the
    // coin branch adds p to the balance.
    if (p == gh::game::ChestScreen::kSkinPrize && ChestScreen->skinToUnlock) {
        HandSkin* skin = ChestScreen->skinToUnlock.get();
        if (GameObject* handChest = ChestScreen->HandChest.get()) {
            handChest->SetActive(true);
            handChest->transform().SetPosition(transform().position() + Vector3(0, 0.5f, -0.25f));
            Ref<SkinnedMeshRenderer> h;
            Ref<MeshRenderer> s;
            FindHandParts(*handChest, h, s);
            ShowSkin(skin, h, s);
        }
        skin->locked = false;
        if (gm) {
            gm->unlockSkin(skin);
            gm->Haptic(HapticPreset::Success);
        }
        Play(skinFeedback);
    } else {
        if (coinReward) {
            coinReward->SetActive(true);
            if (auto* text = coinReward->GetComponentInChildren<TextRenderer>(true)) text->text = std::to_string(p);
        }
        if (gm) {
            gm->coins += p;
            // Won coins are stored at once: a quit must not lose them while the spent key is gone.
            gm->Save();
            gm->Haptic(HapticPreset::Soft);
        }
        if (coinFxPrefab)
            if (GameObject* fx = Instantiate(*coinFxPrefab, &transform())) {
                if (auto* burst = fx->GetComponentInChildren<WinCoinsEffect>(true)) burst->scale = 0.8f;
                fx->transform().SetLocalPosition(Vector3(0, 0, 1));
            }
        Play(coinFeedback);
    }
    Log::Info("click");
    // The sway would go on writing the same rotation as the half turn below, so it is stopped
    // first.
    rotateTween.Kill();
    if (OpenChestTween) OpenChestTween->Play();
    if (HideChestTween) HideChestTween->Play();
    Tween::LocalRotate(transform(), Vector3(0, 180, 0), 0.8f).SetEase(Ease::InOutQuad);
    open = true;
}

// ---- the screen ----------------------------------------------------------------------------------

void ChestScreen::Start()
{
    started_ = true;
    GameManager* gm = GameManager::Instance.get();
    if (gm) gm->keys = 3;
    skinToUnlock = nullptr;
    skinPosition_ = 0;
    if (gm)
        for (size_t i = 0; i < gm->chestSkins.size(); ++i)
            if (HandSkin* s = gm->chestSkins[i].get(); s && s->locked) {
                // The first locked skin in list order becomes the prize. Its position is counted
                // from 1, which leaves 0 to mean that no skin is left to win.
                skinToUnlock = s;
                skinPosition_ = int32_t(i) + 1;
                break;
            }
    if (skinToUnlock) {
        if (handPreview) FindHandParts(*handPreview, hand, sleeve);
        ShowSkin(skinToUnlock.get(), hand, sleeve);
    } else if (handPreview) {
        handPreview->SetActive(false);
    }
    for (ChestButton* b : gameObject().GetComponentsInChildren<ChestButton>(true)) b->ChestScreen = this;
    // Dealt only after the skin search, because Deal reads both skinToUnlock and skinPosition_.
    Deal();
    if (NoThanks) NoThanks->onMouseDown.AddListener(this, [this] { OnNoThanks(); });
    GameServices& s = world().Sub<GameServices>();
    if (gm && !gm->isRewardedAdReady()) s.advertising().LoadRewarded();
    s.analytics().DesignEvent("UI:ChestScreen");
}

// Fills the deck in the order of opening, not by place on the screen: whichever chest is pressed
// first gets deck[0]. Each slot gets a random win amount, or 5 if none are authored, and then one
// slot is overwritten with the top prize.
void ChestScreen::Deal()
{
    Random& r = world().Stream("chest");
    deck.assign(size_t(kChests), 0);
    for (int32_t& prize : deck)
        prize = winAmounts.empty() ? 5 : winAmounts[size_t(r.Range(0, int(winAmounts.size())))];
    // When the skin is the first in the list it goes to index 2, so the third chest opened gives
    // it and the three starting keys are enough. Later skins land in a random slot; with no skin
    // left, that slot pays 50 coins.
    if (skinToUnlock) deck[skinPosition_ == 1 ? 2 : size_t(r.Range(0, kChests))] = kSkinPrize;
    else deck[size_t(r.Range(0, kChests))] = 50;
}

void ChestScreen::Update()
{
    GameManager* gm = GameManager::Instance.get();
    // Work is done only when the count differs from the one last drawn, so a change made anywhere
    // is picked up here.
    if (!gm || gm->keys == keys) return;
    keys = gm->keys;
    ShowIcons(keysLeft, keys);
    // The offer needs a chest that is still closed. After the ninth opening openedChests is 9, so
    // running out of keys then shows no buttons.
    bool offer = keys == 0 && openedChests <= 8;
    ShowIfPresent(ClaimKeysButton, offer);
    ShowIfPresent(NoThanks, offer);
}

// Spends one key and returns the next prize in the deck, or -1 without touching anything if there
// is no manager, no key or no chest left.
int32_t ChestScreen::OpenChest()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || gm->keys <= 0 || openedChests > 8) return -1;
    gm->keys -= 1;
    // The spent key is stored at once: a quit must not leave three keys that replay the chest.
    gm->Save();
    // Tested before the count goes up, so 8 means this is the ninth and last chest. The screen
    // then leaves by itself after 2 seconds.
    if (openedChests == 8) Invoke("OnNoThanks", [this] { OnNoThanks(); }, 2.0f);
    // A deck shorter than the chests opened pays 5 instead of reading past its end.
    int32_t prize = deck.size() > size_t(openedChests) ? deck[size_t(openedChests)] : 5;
    openedChests += 1;
    return prize;
}

void ChestScreen::claimKeys()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    video_.onRewarded = [] {
        if (GameManager* core = GameManager::Instance.get()) core->RewardedWatchedInLevel = true;
    };
    video_.Show(*this, [this] { getKeys(); }, {}, false);
    gm->Haptic(HapticPreset::HeavyImpact);
}

void ChestScreen::getKeys()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    Log::Info("add keys");
    // Update sees the count go from 0 to 3, lights the icons again and hides the offer.
    gm->keys = 3;
    gm->Save();
    if (!gm->isRewardedAdReady()) world().Sub<GameServices>().advertising().LoadRewarded();
}

void ChestScreen::OnDestroy() { video_.Release(); }

void ChestScreen::OnNoThanks()
{
    // The button and the delayed call after the last chest can both arrive here; only the first
    // may start the next level.
    if (leaving_) return;
    leaving_ = true;
    Log::Info("ON NO THANKS");
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    gm->keys = 0;
    gm->Save();
    gm->StartNextLevel();
}

// ---- the HUD's key display -----------------------------------------------------------------------

void KeysUI::Start()
{
    // Keeps a repeated Start from adding a second listener.
    if (!listening_)
        if (GameManager* gm = GameManager::Instance.get()) {
            listening_ = true;
            gm->OnKeyPickup.AddListener(this, [this] { show(); });
        }
    gameObject().SetActive(false);
}

void KeysUI::show()
{
    gameObject().SetActive(true);
    GameManager* gm = GameManager::Instance.get();
    ShowIcons(keysActive, gm ? gm->keys : 0);
    if (inner) {
        Transform& t = inner->transform();
        // The resting place is read only once. A later pickup may interrupt the slide, and reading
        // the position then would take a point on the way as the new home.
        if (!placeTaken_) {
            innerPlace_ = t.localPosition();
            placeTaken_ = true;
        }
        // An unfinished slide is stopped first, or it would pull against the new starting
        // position.
        world().Sub<Tweens>().Kill(t);
        t.SetLocalPosition(Vector3(-2.5f, innerPlace_.y, innerPlace_.z));
        Tween::LocalMove(t, innerPlace_, 0.5f).SetDelay(0.1f);
    }
    // A new pickup restarts the wait: keys taken at 0 and 2 seconds keep the display up until 4.5.
    CancelInvoke("hide");
    Invoke("hide", [this] { hide(); }, 2.5f);
}

void KeysUI::hide() { gameObject().SetActive(false); }

} // namespace gh::game
