#include "game/rewards/AbilityOffer.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

namespace gh::game {

GH_REFLECT(AbilityUnlockRVTakeOver)
{
    t.Field("OnNoThanks", &AbilityUnlockRVTakeOver::OnNoThanks);
    t.Method("NoThanks", &AbilityUnlockRVTakeOver::NoThanks);
}
GH_REFLECT(AbilityProgressUI) {}

void AbilityUnlockRVTakeOver::NoThanks()
{
    OnNoThanks.Invoke();
    world().Destroy(gameObject());
}

} // namespace gh::game
