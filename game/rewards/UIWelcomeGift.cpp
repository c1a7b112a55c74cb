#include "game/rewards/UIWelcomeGift.h"
#include "engine/reflect/TypeRegistry.h"

namespace gh::game {

GH_REFLECT(UIWelcomeGift)
{
    t.Field("coins", &UIWelcomeGift::coins);
    t.Field("OnClose", &UIWelcomeGift::OnClose);
}

} // namespace gh::game
