/*
 * Both components turn a stored name into a call: Operation looks it up among the reflected
 * methods of the GameManager or the MainScene, and Call runs it with an empty Json argument. Start
 * only checks the name and logs an unknown one. A press with no target or no such method does
 * nothing.
 */
#include "game/screens/level/GameCoreCall.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/screens/level/MainScene.h"

namespace gh::game {

GH_REFLECT(GameCoreCall)
{
    t.Field("call", &GameCoreCall::call);
    t.Method("Call", &GameCoreCall::Call);
}

GH_REFLECT(LevelSceneCall)
{
    t.Field("call", &LevelSceneCall::call);
    t.Method("Call", &LevelSceneCall::Call);
}

namespace {
// Null means either that the type is not registered or that it has no method of that name; callers
// treat both alike.
const std::function<void(Object&, const Json&)>* Operation(const std::string& name, const std::type_info& type = typeid(GameManager))
{
    const TypeInfo* info = TypeRegistry::Find(type);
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

void LevelSceneCall::Start()
{
    if (!Operation(call, typeid(MainScene))) Log::Error("\"" + gameObject().name + "\": the MainScene has no operation \"" + call + "\"");
}

void LevelSceneCall::Call()
{
    // Searched for at each press rather than kept, so no reference to an earlier scene's
    // controller remains.
    MainScene* scene = world().FindObjectOfType<MainScene>();
    const auto* op = Operation(call, typeid(MainScene));
    if (!scene || !op) return;
    (*op)(*scene, Json());
}

} // namespace gh::game
