#include "game/screens/level/GameCoreCall.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"

namespace gh::game {

GH_REFLECT(GameCoreCall)
{
    t.Field("call", &GameCoreCall::call);
    t.Method("Call", &GameCoreCall::Call);
}

namespace {
const std::function<void(Object&, const Json&)>* Operation(const std::string& name)
{
    const TypeInfo* info = TypeRegistry::Find(typeid(GameManager));
    return info ? info->FindMethod(name) : nullptr;
}
} // namespace

void GameCoreCall::Start()
{
    // A misspelt operation is a content fault: said once, when the screen first shows.
    if (!Operation(call)) Log::Error("\"" + gameObject().name + "\": the GameManager has no operation \"" + call + "\"");
}

void GameCoreCall::Call()
{
    GameManager* gm = GameManager::Instance.get();
    const auto* op = Operation(call);
    if (!gm || !op) return;
    (*op)(*gm, Json());
}

} // namespace gh::game
