// The controller of the basket challenge scene: an endless timed run in which enemies keep coming from
// the level's spawners and every one thrown down through the hoop scores a point and a second more on
// the clock. It keeps the best score, counts the runs, and leaves for the level scene or runs again.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include <cstdint>

namespace gh {
class Camera;
class Cloth;
class TextRenderer;
} // namespace gh

namespace gh::game {

class BasketChallengeLevel;
class GravityGunPointer;
class TimerUI;

class BasketChallengeScene : public Component {
public:
    Ref<Camera> UICamera;
    Ref<GravityGunPointer> playerGravityPointer;
    Ref<GameObject> debugInfo;
    Ref<GameObject> cameraRig;
    Ref<GameObject> player;
    Ref<BasketChallengeLevel> basketLevel;
    Ref<TextRenderer> scoreText;
    Ref<TextRenderer> scoreTextEnd;
    Ref<Cloth> netCloth;
    Ref<TextRenderer> bestText;
    Ref<GameObject> bestIcon;
    Ref<GameObject> mainUI;
    Ref<GameObject> newBest;
    Ref<GameObject> gameCenterButton;
    Ref<TimerUI> timer;
    Vector3 touchPosWorld{0.0f};
    int32_t highscore = 0;

    static constexpr const char* kScoreKey = "basketChallengeScore";
    static constexpr const char* kPlayedKey = "basketChallengePlayed";
    static constexpr const char* kPlaysKey = "basketChallengePlays";

    void Start() override;
    void Update() override;

    void exitToMain();
    void restartChallenge();
    void activateUI();
    void OnGrabEnemy();
    void onState();

private:
    void MoveTo(const char* scene);
    void PlaceScoreUnderTheTimer();
    GameObject* ScoreGroup() const;
    float scoreTop_ = -1; // the score's anchor as laid out for the timer under it
};

} // namespace gh::game
