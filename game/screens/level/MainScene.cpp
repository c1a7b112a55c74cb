/*
 * Start builds the scene in a fixed order: cameras, level copy, theme and skin, then the state
 * change, and last the scenery, interface and welcome gift. After that, control arrives by three
 * ways: Update each frame, onState from the game core, and the reflected methods that content can
 * call. The game core holds the shared state (level, coins, bomb price, keys), so most methods
 * fetch it afresh and do without it when it is absent. The chest and bomb paths both end in one
 * method each, whatever triggered them.
 */
#include "game/screens/level/MainScene.h"
#include "game/core/PlayerItem.h"
#include "engine/anim/Tween.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/services/CorePlatform.h"
#include "game/core/GameManager.h"
#include "game/core/LevelOrder.h"
#include "game/core/Level.h"
#include "game/core/LevelContracts.h"
#include "game/core/LevelTheme.h"
#include "game/art/HandSkin.h"
#include "game/rewards/UIWelcomeGift.h"
#include "game/rewards/WinCoinsEffect.h"
#include "game/screens/level/WinScreenUI.h"
#include "game/services/GameServices.h"
#include "game/ui/BackgroundGradient.h"
#include "game/ui/UiTouchDispatch.h"

namespace gh::game {

GH_REFLECT(MainScene)
{
    t.Field("waterPrefab", &MainScene::waterPrefab);
    t.Field("UICamera", &MainScene::UICamera);
    t.Field("playerGravityPointer", &MainScene::playerGravityPointer);
    t.Field("debugInfo", &MainScene::debugInfo);
    t.Field("cameraRig", &MainScene::cameraRig);
    t.Field("player", &MainScene::player);
    t.Field("mainUI", &MainScene::mainUI);
    t.Field("MainLight", &MainScene::MainLight);
    t.Field("BounceLight", &MainScene::BounceLight);
    t.Field("smallBombPrefab", &MainScene::smallBombPrefab);
    t.Field("ChestScreenPrefab", &MainScene::ChestScreenPrefab);
    t.Field("NewUserRewardPrefab", &MainScene::NewUserRewardPrefab);
    t.Field("AmbientLoopSource", &MainScene::AmbientLoopSource);
    t.Field("delayToCheckShadowQuality", &MainScene::delayToCheckShadowQuality);
    t.Method("buyBomb", &MainScene::buyBomb);
    t.Method("getBomb", &MainScene::getBomb);
    t.Method("showChestScreen", &MainScene::showChestScreen);
    t.Method("showNewUserReward", &MainScene::showNewUserReward);
    t.Method("closeNewUserReward", &MainScene::closeNewUserReward);
    t.Method("activateUI", &MainScene::activateUI);
}

// The count starts again in each column: c = 8 gives (0, 2.84, 0) at the top of the first, and c =
// 9 gives (0.5, 0.53, 0) at the foot of the second. The last column also stands 0.5 further along
// z.
Vector3 BombPlace(int c)
{
    if (c > 24) return {1.5f, float(c - 24) * 0.33f + 0.2f, 0.5f};
    if (c > 16) return {1.0f, float(c - 16) * 0.33f + 0.2f, 0};
    if (c > 8) return {0.5f, float(c - 8) * 0.33f + 0.2f, 0};
    return {0, float(c) * 0.33f + 0.2f, 0};
}

// The scene's own player object comes first; the game core's player is the fallback, and the cast
// yields null if that is of another type.
PlayerLife* MainScene::Player() const
{
    if (player)
        if (auto* p = player->GetComponent<PlayerLife>()) return p;
    GameManager* gm = GameManager::Instance.get();
    return gm ? dynamic_cast<PlayerLife*>(gm->player.get()) : nullptr;
}

GameObject* MainScene::ItemSpawn() const
{
    PlayerLife* p = Player();
    return p ? p->itemSpawnPoint() : nullptr;
}

void MainScene::Start()
{
    Input& input = world().Sub<Input>();
    input.simulateMouseWithTouches = true;
    world().time.targetFrameRate = 60;
    Log::Info("MAINSCENE LOAD!");

    // The screen layer is the UI camera's alone, and the screens' 3D hands have a camera of their own
    // drawn over the screens: the 3D view must draw neither.
    if (Camera* main = Camera::main(world()); main && main != UICamera.get())
        for (const char* name : {"UI", "UIModel"})
            if (int layer = world().layers().NameToLayer(name); layer >= 0) main->cullingMask &= ~(1u << layer);
    // The in-world advert units are seen through this scene's camera.
    world().Sub<GameServices>().inWorldAds().SetCamera(Camera::main(world()));

    GameManager* gm = GameManager::Instance.get();
    LevelTheme* theme = nullptr;
    if (gm) {
        gm->isChallenge = false;
        // An override wins even over a level already set. Otherwise a level the core already holds
        // is kept as it is, and only an empty slot is filled by index.
        Level* chosen = gm->overrideLevel ? gm->overrideLevel.get() : nullptr;
        if (!chosen && !gm->level) chosen = gm->LevelForIndex(gm->levelIndex);
        if (chosen) {
            if (Level* copy = Instantiate(*chosen)) {
                Vector3 p = copy->transform().position();
                // Only x is reset, so a template parked off to the side is played at the centre
                // while its height and depth stay as authored.
                copy->transform().SetPosition(Vector3(0, p.y, p.z));
                gm->level = copy;
                // A level that holds one of the player's items makes it the one the item panel offers.
                for (PlayerItem* item : copy->gameObject().GetComponentsInChildren<PlayerItem>(true))
                    if (PlayerItem* record = item->CoreRecord()) gm->playerItem = record;
            }
        } else if (!gm->level) {
            Log::Error("MainScene: no level to play at level index " + std::to_string(gm->levelIndex));
        }
        // The default has to be filled in before the next line reads the theme, because the sound,
        // water, scenery and colours below all depend on it.
        if (gm->level && !gm->level->theme) gm->level->theme = gm->defaultTheme;
        if (gm->level) theme = gm->level->theme.get();
        if (gm->overrideHandSkin) gm->handSkin = gm->overrideHandSkin;
        if (theme && theme->AmbientSound && AmbientLoopSource) {
            AmbientLoopSource->clip = theme->AmbientSound;
            AmbientLoopSource->loop = true;
            AmbientLoopSource->Play();
        }
        if (gm->handSkin)
            if (PlayerLife* p = Player()) p->setSkin(gm->handSkin.get());
        // Subscribed before SetState, so that the change to Start made below can reach onState,
        // with the level and skin already in place.
        gm->OnStateChange.AddListener(this, [this] { onState(); });
        // The core keeps this callback, so it holds a Ref and tests it before use; an empty one
        // answers false.
        gm->openOwedChest = [self = Ref<MainScene>(this)] { return self && self->openOwedChest(); };
        gm->SetState(State::Start);
    }

    if (((theme && theme->water) || (gm && gm->water)) && waterPrefab) Instantiate(*waterPrefab);
    if (theme && theme->EnvironmentPrefab) Instantiate(*theme->EnvironmentPrefab);
    if (theme) ApplyTheme(*theme);

    if (UICamera) {
        // Off and then on makes the activation a real change even if the object was already
        // active, and leaves it active whatever the content had set.
        UICamera->gameObject().SetActive(false);
        UICamera->gameObject().SetActive(true);
    }
    if (gm) {
        if (gm->hideUI && gm->mainUI) gm->mainUI->gameObject().SetActive(false);
        if (debugInfo) debugInfo->SetActive(gm->ShowDebugInfo);
        // The price goes back to its starting value with each load of the scene, so the increases
        // added by getBomb count only within one visit.
        gm->bombPrice = gm->PRICING_BOMB_START;
        gm->RewardedWatchedOnTitle = false;
        // The core reads the distance at its own start; before that there is nothing to restore.
        if (gm->startShadowDistance > 0) world().Sub<RenderSettings>().shadowDistance = gm->startShadowDistance;

        PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
        // The key is written whether or not the gift was shown. A player whose first start fails
        // one of the other tests is therefore not offered it on a later start.
        if (!prefs.HasKey("first") && gm->levelIndex == 0 && gm->newUserReward > 0) showNewUserReward();
        prefs.SetInt("first", 1);
    }
}

void MainScene::ApplyTheme(const LevelTheme& theme)
{
    GameManager* gm = GameManager::Instance.get();
    // The choice between the two colour pairs depends on both the level index and the number of
    // levels.
    bool alternative = gm && UsesAlternativeBackground(gm->levelIndex, int32_t(gm->Levels.size()));
    Color top = alternative ? theme.AlternativebackColorTop : theme.backColorTop;
    Color bottom = alternative ? theme.AlternativebackColorBottom : theme.backColorBottom;
    RenderSettings& sky = world().Sub<RenderSettings>();
    sky.skyTop = top;
    sky.skyBottom = bottom;
    // The sky the cameras clear to, and a gradient shape behind the rig where the scene has one.
    if (cameraRig)
        for (BackgroundGradientPoly* g : cameraRig->GetComponentsInChildren<BackgroundGradientPoly>(true)) g->SetColors(top, bottom);
    // The lights are set as a pair: if either is missing, the other keeps its own colour and
    // intensity too.
    if (MainLight && BounceLight) {
        MainLight->color = theme.MainLightColor;
        MainLight->intensity = theme.MainLightIntensity;
        BounceLight->color = theme.BounceLightColor;
        BounceLight->intensity = theme.BounceLightIntensity;
    }
}

void MainScene::Update()
{
    DispatchTouch();
    CheckShadowQuality();
}

void MainScene::DispatchTouch()
{
    if (UICamera) DispatchUiTouch(world(), UICamera.get(), UiTouchLog::Touches, world().Sub<UiTouchFallback>().offer);
}

void MainScene::CheckShadowQuality()
{
    // The field is a countdown, so its content value sets only the first wait; after that the
    // check runs about every 5 seconds. A changed graphics mode can take that long to show.
    delayToCheckShadowQuality -= time().deltaTime;
    if (delayToCheckShadowQuality > 0) return;
    delayToCheckShadowQuality = 5;
    GameManager* gm = GameManager::Instance.get();
    Light* light = MainLight.get();
    if (!gm || !light) return;
    // In normal mode only a light without shadows is changed, and it gets hard ones; any other
    // shadow setting is left alone.
    if (gm->lowGraphicsMode && light->shadows != LightShadows::None) light->shadows = LightShadows::None;
    else if (!gm->lowGraphicsMode && light->shadows == LightShadows::None) light->shadows = LightShadows::Hard;
}

void MainScene::onState()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    State s = gm->currentState();
    // Shooting is allowed in Start as well as Playing, and every other state turns it off.
    if (playerGravityPointer)
        if (auto* gun = playerGravityPointer->GetComponent<ShootingGun>()) gun->SetCanShoot(s == State::Start || s == State::Playing);
    if (s == State::Playing && gm->level)
        for (CountedSpawner* sp : gm->level->gameObject().GetComponentsInChildren<CountedSpawner>(true)) sp->Activate();
    if (s == State::Win) {
        if (gm->intBeforeWin) {
            Log::Info("IntBeforeWin");
            if (gm->showAds && gm->levelIndex >= gm->interstitialMinLevel) {
                Log::Info("CallShowInter");
                gm->StartCoroutine(gm->ShowInterstitialOnlyDelay(1.5f));
            }
        }
        // Three keys are enough. The name given to Invoke is the handle openOwedChest uses to
        // cancel this delayed opening.
        if (gm->keys > 2) Invoke("showChestScreen", [this] { showChestScreen(); }, 1.7f);
    }
}

bool MainScene::openOwedChest()
{
    if (chestShown_) return false;
    CancelInvoke("showChestScreen");
    showChestScreen();
    // showChestScreen returns nothing, so the flag gives the answer: it stays false when the
    // template is missing or makes no object.
    return chestShown_;
}

void MainScene::showChestScreen()
{
    if (chestShown_) return;
    if (!ChestScreenPrefab) {
        Log::Warning("MainScene: no chest screen to show");
        return;
    }
    if (GameObject* chest = Instantiate(*ChestScreenPrefab)) {
        chestShown_ = true;
        Transform& t = chest->transform();
        // The authored scale is read before the tween starts the screen at a tenth of it; read
        // afterwards, it could be the small value.
        Vector3 own = t.localScale();
        Tween::Scale(t, own, 0.25f).From(own * 0.1f);
    }
    if (auto* win = world().FindObjectOfType<WinScreenUI>()) win->gameObject().SetActive(false);
    if (auto* fx = world().FindObjectOfType<WinFX>()) fx->gameObject().SetActive(false);
}

void MainScene::showNewUserReward()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !NewUserRewardPrefab) return;
    UIWelcomeGift* gift = Instantiate(*NewUserRewardPrefab);
    if (!gift) return;
    gift->coins = gm->newUserReward;
    gift->OnClose.AddListener(this, [this] { closeNewUserReward(); });
    // The main interface is hidden last, after every early return, so it cannot vanish without a
    // gift whose closing brings it back.
    if (mainUI) mainUI->SetActive(false);
}

void MainScene::closeNewUserReward()
{
    if (mainUI) mainUI->SetActive(true);
}

void MainScene::activateUI()
{
    if (UICamera) UICamera->gameObject().SetActive(true);
}

// The refusals come before any event or payment. After them there are two ways to a bomb: enough
// coins are charged here and getBomb runs at once, while too few lead to a video that calls
// getBomb as its reward.
void MainScene::buyBomb()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    GameObject* spawn = ItemSpawn();
    if (gm->levelIndex < kBombMinLevelIndex || (spawn && spawn->transform().childCount() > kMaxItemsAtSpawn)) return;
    // Nowhere to put a bomb: nothing is sold rather than coins taken for nothing.
    if (!spawn || !smallBombPrefab) {
        Log::Warning("MainScene: no bomb template or item spawn point; no bomb sold");
        return;
    }
    GameServices& s = world().Sub<GameServices>();
    s.analytics().DesignEvent("UI:Purchase:Bomb");
    gm->Haptic(HapticPreset::LightImpact);
    if (gm->coins < gm->bombPrice) {
        bombVideo.onRewarded = [gm] { gm->RewardedWatchedOnTitle = true; };
        bombVideo.Show(*this, [this] { getBomb(); });
        // Sent as the video is offered, whatever comes of it, so it counts offers and not bombs
        // given.
        s.analyticsSecond().Event("bomb", {{"with_rv", int64_t(1)}, {"coins", int64_t(0)}});
        return;
    }
    // Charged and reported before getBomb raises the price. For example, at a price of 50 and an
    // increase of 25, this bomb costs 50 and the next 75.
    int32_t price = gm->bombPrice;
    gm->coins -= price;
    s.analytics().ResourceEvent(ResourceFlow::Sink, "coins", float(price), "consumable", "Purchase:Bomb");
    s.analyticsSecond().Event("bomb", {{"with_rv", int64_t(0)}, {"coins", int64_t(price)}});
    getBomb();
}

// The template and spawn point are tested again because the video's reward and content can both
// call this without passing through the checks in buyBomb.
void MainScene::getBomb()
{
    Log::Info("BUY BOMB");
    GameManager* gm = GameManager::Instance.get();
    GameObject* spawn = ItemSpawn();
    if (smallBombPrefab && spawn) {
        // The bomb is made as a child first, so the count below includes it: on an empty spawn
        // point c is 1 and the bomb sits at height 0.53.
        if (GameObject* bomb = Instantiate(*smallBombPrefab, &spawn->transform()))
            bomb->transform().SetLocalPosition(BombPlace(spawn->transform().childCount()));
    } else {
        Log::Warning("MainScene: no bomb template or item spawn point; no bomb given");
    }
    world().Sub<PlayerPrefs>().SetInt("boughtBomb", 1);
    if (gm) {
        gm->playerBoughtBomb = true;
        // A bomb from a video raises the price just as a bought one does.
        gm->bombPrice += gm->PRICING_BOMB_INCREASE;
        // The coins paid (or the video watched) are stored with the bomb: a crash must not refund it.
        gm->Save();
    }
}

// The video's reward callback calls back into this component, so it is released along with it.
void MainScene::OnDestroy() { bombVideo.Release(); }

} // namespace gh::game
