/*
 * Links a menu scene to the game core when the scene starts and when the pointer goes down.
 * MenuSceneEntry passes its flags and state on once, while ScreenRectButton polls the input each
 * frame and lets Press choose between a scene change and a named operation. Both fetch the
 * GameManager at the moment of use and only log an error without one.
 */
#include "game/core/MenuSceneParts.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/services/CorePlatform.h"
#include "game/core/GameManager.h"

namespace gh::game {

GH_REFLECT(MenuSceneEntry)
{
    t.Field("state", &MenuSceneEntry::state);
    t.Field("baseBuildingScene", &MenuSceneEntry::baseBuildingScene);
    t.Field("challenge", &MenuSceneEntry::challenge);
}

GH_REFLECT(SceneTitle) { t.Field("text", &SceneTitle::text); }

GH_REFLECT(ScreenRectButton)
{
    t.Field("rect", &ScreenRectButton::rect);
    t.Field("call", &ScreenRectButton::call);
    t.Field("arg", &ScreenRectButton::arg);
    t.Field("toScene", &ScreenRectButton::toScene);
    t.Method("Press", &ScreenRectButton::Press);
}

void MenuSceneEntry::Start()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        Log::Error("No GameManager Found!");
        return;
    }
    // The flags are raised before SetState so that they already hold when the state changes; a
    // false here clears nothing.
    if (baseBuildingScene) gm->IsInBaseBuildingScene = true;
    if (challenge) gm->isChallenge = true;
    gm->SetState(state);
}

// Edges count as inside. On a 720 by 1280 screen the default rectangle covers x 36 to 324 and y 64
// to 192.
bool ScreenRectButton::Contains(Vector2 p, Vector2 size) const
{
    if (size.x <= 0 || size.y <= 0) return false;
    float x = p.x / size.x, y = p.y / size.y;
    return x >= rect.x && x <= rect.x + rect.z && y >= rect.y && y <= rect.y + rect.w;
}

void ScreenRectButton::Update()
{
    Input& input = world().Sub<Input>();
    Screen& screen = world().Sub<Screen>();
    if (input.GetMouseButtonDown(0) && Contains(input.mousePosition(), Vector2(float(screen.width), float(screen.height)))) Press();
}

void ScreenRectButton::Press()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        Log::Error("button \"" + gameObject().name + "\": no GameManager to call");
        return;
    }
    // A scene name takes precedence, and `call` is then ignored.
    if (!toScene.empty()) {
        if (gm->showAds) gm->TransitionAndShowInterstitial(toScene);
        else gm->TransitionAndLoadScene(toScene);
        return;
    }
    const TypeInfo* info = TypeRegistry::Find(typeid(GameManager));
    const auto* method = info ? info->FindMethod(call) : nullptr;
    if (!method) {
        Log::Error("button \"" + gameObject().name + "\": the GameManager has no operation \"" + call + "\"");
        return;
    }
    (*method)(*gm, arg.empty() ? Json() : Json(arg));
}

} // namespace gh::game
