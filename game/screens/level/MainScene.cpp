#include "game/screens/level/MainScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/core/GameManager.h"
#include "game/play/GravityGunPointer.h"
#include "game/play/Level.h"
#include "game/play/LevelTheme.h"
#include "game/play/Player.h"
#include "game/rewards/HandSkin.h"

namespace gh::game {

void MainScene::Start()
{
    world().Sub<Input>().simulateMouseWithTouches = true;
    world().time.targetFrameRate = 60;
    Log::Info("MAINSCENE LOAD!");
    GameManager* gm = GameManager::Instance.get();
    LevelTheme* theme = nullptr;
    if (gm) {
        gm->isChallenge = false;
        Level* chosen = gm->overrideLevel ? gm->overrideLevel.get() : nullptr;
        if (!chosen && !gm->level) chosen = gm->LevelForIndex(gm->levelIndex);
        if (chosen) {
            GameObject* copy = Instantiate(chosen->gameObject());
            if (copy) {
                Vector3 p = copy->transform().position();
                copy->transform().SetPosition(Vector3(0, p.y, p.z));
                gm->level = copy->GetComponent<Level>();
            }
        } else if (!gm->level) {
            Log::Error("no level to play at index " + std::to_string(gm->levelIndex));
        }
        if (gm->level && !gm->level->theme) gm->level->theme = gm->defaultTheme;
        if (gm->level) theme = gm->level->theme.get();
        if (gm->overrideHandSkin) gm->handSkin = gm->overrideHandSkin;
        if (gm->handSkin && player) player->setSkin(gm->handSkin.get());
        gm->OnStateChange.AddListener(this, [this] { onState(); });
        gm->SetState(State::Start);
    }
    if (theme && theme->EnvironmentPrefab) Instantiate(*theme->EnvironmentPrefab);
    if (theme) {
        // Later passes through the level list alternate to the second sky.
        bool alternative = false;
        if (gm) {
            int L = int(gm->Levels.size());
            alternative = L > 4 && gm->levelIndex >= L && (gm->levelIndex / (L - 4)) % 2 == 1;
        }
        auto& sky = world().Sub<RenderSettings>();
        sky.skyTop = alternative ? theme->AlternativebackColorTop : theme->backColorTop;
        sky.skyBottom = alternative ? theme->AlternativebackColorBottom : theme->backColorBottom;
        if (MainLight && BounceLight) {
            MainLight->color = theme->MainLightColor;
            MainLight->intensity = theme->MainLightIntensity;
            BounceLight->color = theme->BounceLightColor;
            BounceLight->intensity = theme->BounceLightIntensity;
        }
    }
}

void MainScene::onState()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    State s = gm->currentState();
    if (playerGravityPointer) playerGravityPointer->canShoot = s == State::Start || s == State::Playing;
    stateTime_ = time().time;
}

void MainScene::Update()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || leaving_) return;
    State s = gm->currentState();
    if (s != State::Win && s != State::Fail) return;
    float shown = time().time - stateTime_;
    bool go = autoAdvanceSeconds >= 0 && shown >= autoAdvanceSeconds;
    if (!go && shown >= tapDelaySeconds) go = world().Sub<Input>().GetMouseButtonDown(0);
    if (!go) return;
    leaving_ = true;
    if (s == State::Win) gm->StartNextLevel();
    else gm->RestartLevel();
}

GH_REFLECT(MainScene)
{
    t.Field("playerGravityPointer", &MainScene::playerGravityPointer);
    t.Field("cameraRig", &MainScene::cameraRig);
    t.Field("player", &MainScene::player);
    t.Field("MainLight", &MainScene::MainLight);
    t.Field("BounceLight", &MainScene::BounceLight);
    t.Field("tapDelaySeconds", &MainScene::tapDelaySeconds);
    t.Field("autoAdvanceSeconds", &MainScene::autoAdvanceSeconds);
}

} // namespace gh::game
