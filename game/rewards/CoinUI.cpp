/*
 * Copies the balance at once on start and on enable, and lets Update close later gaps step by
 * step.
 */
#include "game/rewards/CoinUI.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/GameManager.h"

namespace gh::game {

GH_REFLECT(CoinUI)
{
    t.Field("txtCoins", &CoinUI::txtCoins);
    t.Field("coins", &CoinUI::coins);
}

// From 0 to 250 it shows 100, 200, then 210 to 240 by tens, then ones. Falling balances move by at
// most 10. The 64-bit difference cannot overflow.
int32_t CoinUI::StepToward(int32_t shown, int32_t balance)
{
    int64_t diff = int64_t(balance) - shown;
    if (diff > 100) return shown + 100;
    if (diff > 10) return shown + 10;
    if (diff > 0) return shown + 1;
    if (diff < -10) return shown - 10;
    if (diff < 0) return shown - 1;
    return shown;
}

void CoinUI::SyncNow()
{
    if (GameManager* gm = GameManager::Instance.get()) coins = gm->coins;
    Show();
}

void CoinUI::Show()
{
    if (txtCoins) txtCoins->text = std::to_string(coins);
}

void CoinUI::Start() { SyncNow(); }
void CoinUI::OnEnable() { SyncNow(); }

void CoinUI::Update()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || gm->coins == coins) return;
    coins = StepToward(coins, gm->coins);
    Show();
}

} // namespace gh::game
