/*
 * A claim runs on two timers: Close spawns the celebration, hides the button and schedules
 * AddCoins at 0.6 s and Finish at 1.5 s, so the coins are added and saved before the panel goes
 * away. The claim flag is never cleared, so one instance pays at most once.
 */
#include "game/rewards/UIWelcomeGift.h"
#include "engine/core/World.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/GameManager.h"

namespace gh::game {

GH_REFLECT(UIWelcomeGift)
{
    t.Field("OnClose", &UIWelcomeGift::OnClose);
    t.Field("button", &UIWelcomeGift::button);
    t.Field("AfterRewardedFX", &UIWelcomeGift::AfterRewardedFX);
    t.Field("coinText", &UIWelcomeGift::coinText);
    t.Field("FXRoot", &UIWelcomeGift::FXRoot);
    t.Field("coins", &UIWelcomeGift::coins);
    t.Method("Close", &UIWelcomeGift::Close);
}

void UIWelcomeGift::Start()
{
    if (coinText) coinText->text = std::to_string(coins);
}

void UIWelcomeGift::Close()
{
    // The claim button goes at once, but a second touch in the same frame must not pay twice.
    if (claimed_) return;
    claimed_ = true;
    if (AfterRewardedFX) Instantiate(*AfterRewardedFX, FXRoot ? &FXRoot->transform() : &transform());
    Invoke("addCoins", [this] { AddCoins(); }, 0.6f);
    Invoke("close", [this] { Finish(); }, 1.5f);
    if (button) button->SetActive(false);
}

void UIWelcomeGift::AddCoins()
{
    GameManager* gm = GameManager::Instance.get();
    // Without a game manager nothing is paid or stored, yet Finish still runs and closes the
    // panel.
    if (!gm) return;
    gm->coins += coins;
    PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
    prefs.SetInt("coins", gm->coins);
    prefs.Save();
}

void UIWelcomeGift::Finish()
{
    // Hidden before the event, so listeners find the gift already inactive.
    gameObject().SetActive(false);
    OnClose.Invoke();
}

} // namespace gh::game
