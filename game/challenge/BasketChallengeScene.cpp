/*
 * Runs the basket challenge from the first press to the saved result. Start prepares the screen,
 * marks the GameManager as being in a challenge and listens to its state; from then on onState
 * opens the gun, starts the spawners and the timer, and settles the result on Fail. Update carries
 * the level's score to the texts and to the timer each frame. The best score read in Start stays
 * unchanged for the whole run, because both Update and the Fail branch compare against it.
 */
#include "game/challenge/BasketChallengeScene.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Cloth.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Screen.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/text/TextRenderer.h"
#include "game/challenge/BasketChallengeLevel.h"
#include "game/challenge/BasketHoop.h"
#include "game/services/CorePlatform.h"
#include "game/core/GameManager.h"
#include "game/play/Enemy.h"
#include "game/play/GravityGunPointer.h"
#include "game/core/LevelContracts.h"
#include "game/art/HandSkin.h"
#include "game/rewards/PlayerItemWidgets.h"
#include "game/services/GameServices.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/UiTouchDispatch.h"

namespace gh::game {

// The quoted names are what content binds to. highscore is not among them: Start reads it from the
// saved preferences.
GH_REFLECT(BasketChallengeScene)
{
    t.Field("UICamera", &BasketChallengeScene::UICamera);
    t.Field("playerGravityPointer", &BasketChallengeScene::playerGravityPointer);
    t.Field("debugInfo", &BasketChallengeScene::debugInfo);
    t.Field("cameraRig", &BasketChallengeScene::cameraRig);
    t.Field("player", &BasketChallengeScene::player);
    t.Field("basketLevel", &BasketChallengeScene::basketLevel);
    t.Field("scoreText", &BasketChallengeScene::scoreText);
    t.Field("scoreTextEnd", &BasketChallengeScene::scoreTextEnd);
    t.Field("netCloth", &BasketChallengeScene::netCloth);
    t.Field("bestText", &BasketChallengeScene::bestText);
    t.Field("bestIcon", &BasketChallengeScene::bestIcon);
    t.Field("mainUI", &BasketChallengeScene::mainUI);
    t.Field("newBest", &BasketChallengeScene::newBest);
    t.Field("gameCenterButton", &BasketChallengeScene::gameCenterButton);
    t.Field("timer", &BasketChallengeScene::timer);
    t.Field("touchPosWorld", &BasketChallengeScene::touchPosWorld);
    t.Method("exitToMain", &BasketChallengeScene::exitToMain);
    t.Method("restartChallenge", &BasketChallengeScene::restartChallenge);
    t.Method("activateUI", &BasketChallengeScene::activateUI);
}

void BasketChallengeScene::Start()
{
    world().Sub<Input>().simulateMouseWithTouches = true;
    Log::Info("MAINSCENE LOAD!");
    int uiLayer = world().layers().NameToLayer("UI");
    // Takes the UI layer out of the main camera's mask: for layer 5, bit 32 is cleared. A negative
    // index means there is no such layer and must not reach the shift, and if the main camera is
    // the UI camera itself, clearing the bit would hide the UI from it.
    if (Camera* main = Camera::main(world()); main && uiLayer >= 0 && main != UICamera.get()) main->cullingMask &= ~(1u << uiLayer);

    ShowIfPresent(gameCenterButton.get(), false);
    PlaceScoreUnderTheTimer();

    PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
    highscore = GameManager::ReadSaved(prefs, kScoreKey);
    if (bestText) bestText->text = std::to_string(highscore);
    // ButtonChallengeMode looks for this same key and drops its hint arrow once it exists, so
    // entering the scene is enough; the run need not be finished.
    prefs.SetInt(kPlayedKey, 1);

    GameManager* gm = GameManager::Instance.get();
    if (gm) {
        // While this is set, GameManager sends none of its numbered level start, complete and fail
        // events.
        gm->isChallenge = true;
        if (gm->handSkin && player)
            if (auto* life = player->GetComponent<PlayerLife>()) life->setSkin(gm->handSkin.get());
        if (gm->hideUI) {
            ShowIfPresent(ScoreGroup(), false);
            if (bestText) ShowIfPresent(&bestText->gameObject(), false);
            ShowIfPresent(bestIcon.get(), false);
            ShowIfPresent(mainUI.get(), false);
        }
        // The listener goes in before SetState so that a change to Start reaches onState. SetState
        // is silent when the state is Start already, and the direct call at the end of this method
        // covers that case.
        gm->OnStateChange.AddListener(this, [this] { onState(); });
        gm->SetState(State::Start);
    } else {
        Log::Error("No GameManager Found!");
    }

    if (UICamera) {
        UICamera->gameObject().SetActive(false);
        UICamera->gameObject().SetActive(true);
    }
    ShowIfPresent(debugInfo.get(), gm && gm->ShowDebugInfo);
    if (gm) {
        gm->RewardedWatchedInLevel = false;
        // onState takes the spawners from gm->level and GameManager::Update reads its enemy
        // counts, so the level has to be in place before play begins.
        gm->level = basketLevel.get();
    }
    if (playerGravityPointer) playerGravityPointer->OnGrab.AddListener(this, [this] { OnGrabEnemy(); });
    // The state was set before the listener of this scene's own objects could hear it.
    onState();
}

void BasketChallengeScene::Update()
{
    if (UICamera) DispatchUiTouch(world(), UICamera.get(), UiTouchLog::Touches, world().Sub<UiTouchFallback>().offer);
    int32_t score = basketLevel ? basketLevel->score : 0;
    std::string shown = std::to_string(score);
    if (scoreText && scoreText->text != shown) scoreText->text = shown;
    if (scoreTextEnd && scoreTextEnd->text != shown) scoreTextEnd->text = shown;
    // Once the old best is passed, the best text follows the score, but highscore does not move.
    // With a best of 7 and a score of 8 the text shows 8, and the Fail branch still finds 8 > 7
    // and saves it.
    if (bestText && score > highscore && bestText->text != shown) bestText->text = shown;
    // The whole score is assigned rather than added, so repeating it every frame does no harm:
    // four points are 4.0 however many frames pass.
    if (timer) timer->extraTime = float(score);
}

void BasketChallengeScene::onState()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    State s = gm->currentState();
    // The gun already works in Start, before the run has begun, and is shut off in the other
    // states.
    if (playerGravityPointer) playerGravityPointer->SetCanShoot(s == State::Start || s == State::Playing);
    if (s == State::Playing) {
        if (gm->level)
            for (CountedSpawner* spawner : gm->level->gameObject().GetComponentsInChildren<CountedSpawner>(true)) spawner->Activate();
        if (timer) timer->Activate();
        // Safe to call again after Start, since the drop is measured from the remembered top.
        PlaceScoreUnderTheTimer();
    }
    if (s == State::Fail) {
        int32_t score = basketLevel ? basketLevel->score : 0;
        Log::Info("this.basketLevel.score:" + std::to_string(score) + "highscore" + std::to_string(highscore));
        PlayerPrefs& prefs = world().Sub<PlayerPrefs>();
        // The count goes up before the event is named: a saved 3 becomes 4, and the event reads
        // Level4_Complete.
        int32_t plays = GameManager::AddCount(GameManager::ReadSaved(prefs, kPlaysKey), 1);
        prefs.SetInt(kPlaysKey, plays);
        world().Sub<GameServices>().analytics().DesignEvent("UI:BasketChallenge:EndlessMode:Level" + std::to_string(plays) + "_Complete");
        // Equalling the best is not a new best: 7 against 7 saves no score and leaves newBest as
        // it was.
        if (score > highscore) {
            prefs.SetInt(kScoreKey, score);
            prefs.Save();
            ShowIfPresent(newBest.get(), true);
        }
        ShowIfPresent(ScoreGroup(), false);
    }
}

// Hands the net the held enemy as the body to give way to. Grabbing anything that is not part of
// an enemy leaves the net's collider as it was.
void BasketChallengeScene::OnGrabEnemy()
{
    Log::Info("GRAB!");
    if (!playerGravityPointer || !playerGravityPointer->target) return;
    GameObject& held = *playerGravityPointer->target;
    if (!held.GetComponentInParent<Enemy>()) return;
    Log::Info("GRABBED ENEMY");
    if (netCloth) NetFollows(*netCloth, held);
}

// The score's digits share an anchored group with their label, so a point's pop swells the number
// alone and the label stays clear of the timer above it.
GameObject* BasketChallengeScene::ScoreGroup() const
{
    // A score text with no anchor above it stands as its own group: it can still be hidden, but
    // PlaceScoreUnderTheTimer then finds nothing to move.
    if (!scoreText) return nullptr;
    auto* anchor = scoreText->gameObject().GetComponentInParent<ScreenAnchor>();
    return anchor ? &anchor->gameObject() : &scoreText->gameObject();
}

// Where the timer takes the top edge, the score and its label step down below it.
void BasketChallengeScene::PlaceScoreUnderTheTimer()
{
    constexpr float kDrop = 0.5f;
    GameObject* group = ScoreGroup();
    auto* anchor = group ? group->GetComponent<ScreenAnchor>() : nullptr;
    if (!anchor) return;
    // The laid-out top is taken once, while scoreTop_ is still negative. Without it each call
    // would drop the group further: from 1.0 to 1.5, then to 2.0. With it, every call gives 1.5.
    // This relies on the laid-out top being zero or more.
    if (scoreTop_ < 0) scoreTop_ = anchor->top;
    anchor->top = TimerUI::AtTheTop(world().Sub<Screen>()) ? scoreTop_ + kDrop : scoreTop_;
    anchor->Apply();
}

// Leaves by way of the GameManager, with an interstitial when adverts are on. With no GameManager
// the scene is loaded directly, so the buttons still work.
void BasketChallengeScene::MoveTo(const char* scene)
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        world().LoadScene(scene);
        return;
    }
    if (gm->showAds) gm->TransitionAndShowInterstitial(scene);
    else gm->TransitionAndLoadScene(scene);
}

void BasketChallengeScene::exitToMain() { MoveTo("Main"); }
// A new run is a fresh load of the scene by name; nothing is reset by hand, and Start reads the
// best score again.
void BasketChallengeScene::restartChallenge() { MoveTo("BasketChallenge"); }

void BasketChallengeScene::activateUI()
{
    if (UICamera) UICamera->gameObject().SetActive(true);
}

} // namespace gh::game
